#include "displayguard.h"
#include "frmmain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    frostloom::DisplayGuard guard(QStringLiteral("frostloom"));
    QApplication app(argc, argv);
    guard.release();

    frostloom::FrmMain window;
    window.show();
    return QApplication::exec();
}
