// Writes the program's icon as the PNG files of a hicolor icon theme, at build time, so the
// desktop shows the very pictures the windows carry. QImage draws and saves without a display.

#include "windowicon.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <iostream>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::cerr << "usage: frostloom-iconpngs DIRECTORY ICON-NAME\n"
                     "writes DIRECTORY/NxN/apps/ICON-NAME.png for every size of the icon\n";
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);

    QList<QImage> images = frostloom::WindowIconImages();
    images.append(frostloom::LargeIconImage());
    for (const QImage &image : images) {
        const QString size = QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
        const QString directory = root + QLatin1Char('/') + size + QStringLiteral("/apps");
        const QString file = directory + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir().mkpath(directory) || !image.save(file, "PNG")) {
            std::cerr << "frostloom-iconpngs: cannot write " << file.toStdString() << "\n";
            return 1;
        }
    }
    return 0;
}
