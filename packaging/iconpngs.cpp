// Writes the program's icon as the files of a hicolor icon theme, at build time, so the desktop
// shows the very pictures the windows carry: a PNG for every size, and the 32-pixel picture once
// more as SVG for the scalable directory, each pixel a square, so that it scales to any size
// without blurring. QImage draws and saves without a display.

#include "windowicon.h"

#include <QDir>
#include <QImage>
#include <QMap>
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <iostream>

namespace {

// Each colour but the commonest becomes one path of the runs of that colour along the rows; the
// commonest fills the square beneath them. Pixel edges stay sharp at every size.
QByteArray SvgOf(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const int w = pixels.width();
    const int h = pixels.height();
    QMap<QRgb, QByteArray> runs;
    QMap<QRgb, int> counts;
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < w;) {
            int end = x + 1;
            while (end < w && row[end] == row[x])
                ++end;
            runs[row[x]] += QStringLiteral("M%1 %2h%3v1h-%3z").arg(x).arg(y).arg(end - x).toUtf8();
            counts[row[x]] += end - x;
            x = end;
        }
    }
    QRgb commonest = counts.firstKey();
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(commonest))
            commonest = it.key();
    }
    const auto hex = [](QRgb c) {
        return QStringLiteral("#%1").arg(c & 0xFFFFFFU, 6, 16, QLatin1Char('0')).toUtf8();
    };

    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\" shape-rendering=\"crispEdges\">\n")
               .arg(w)
               .arg(h)
               .toUtf8();
    svg += QStringLiteral("<rect width=\"%1\" height=\"%2\" fill=\"").arg(w).arg(h).toUtf8()
           + hex(commonest) + "\"/>\n";
    for (auto it = runs.cbegin(); it != runs.cend(); ++it) {
        if (it.key() != commonest)
            svg += "<path fill=\"" + hex(it.key()) + "\" d=\"" + it.value() + "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}

bool WriteFile(const QString &directory, const QString &file, const QByteArray &bytes)
{
    if (!QDir().mkpath(directory))
        return false;
    QSaveFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::cerr << "usage: frostloom-iconpngs DIRECTORY ICON-NAME\n"
                     "writes DIRECTORY/NxN/apps/ICON-NAME.png for every size of the icon, and\n"
                     "DIRECTORY/scalable/apps/ICON-NAME.svg\n";
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const auto fail = [](const QString &file) {
        std::cerr << "frostloom-iconpngs: cannot write " << file.toStdString() << "\n";
        return 1;
    };

    QList<QImage> images = frostloom::WindowIconImages();
    images.append(frostloom::LargeIconImage());
    for (const QImage &image : images) {
        const QString size = QStringLiteral("%1x%2").arg(image.width()).arg(image.height());
        const QString directory = root + QLatin1Char('/') + size + QStringLiteral("/apps");
        const QString file = directory + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir().mkpath(directory) || !image.save(file, "PNG"))
            return fail(file);
    }

    // The 32-pixel picture is the tile itself, neither cropped nor scaled.
    const auto tile = std::find_if(images.cbegin(), images.cend(),
                                   [](const QImage &image) { return image.width() == 32; });
    const QString scalable = root + QStringLiteral("/scalable/apps");
    const QString svgFile = scalable + QLatin1Char('/') + name + QStringLiteral(".svg");
    if (tile == images.cend() || !WriteFile(scalable, svgFile, SvgOf(*tile)))
        return fail(svgFile);
    return 0;
}
