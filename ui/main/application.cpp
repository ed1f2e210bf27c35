#include "application.h"

#include "displayguard.h"
#include "frmmain.h"
#include "windowfonts.h"

#include <QApplication>

namespace frostloom {

int RunApplication(int argc, char *argv[], const std::function<void(QWidget &window)> &afterShow)
{
    // Desktops match the windows to the installed .desktop file, and so to its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.frostloom.Frostloom"));
    DisplayGuard guard(QStringLiteral("frostloom"));
    QApplication app(argc, argv);
    guard.release();
    // The windows' own font is the program's default too, for its message boxes, and so that
    // no other face is loaded only to be replaced.
    QApplication::setFont(DefaultWindowFont());

    FrmMain window;
    window.show();
    if (afterShow)
        afterShow(window);
    return QApplication::exec();
}

} // namespace frostloom
