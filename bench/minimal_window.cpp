#include "quitonexpose.h"

#include <QApplication>
#include <QWidget>

// The floor for any Qt Widgets program here: what the start-up probe is measured against.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QWidget window;
    window.show();
    const frostloom::QuitOnExpose quit(window);
    return QApplication::exec();
}
