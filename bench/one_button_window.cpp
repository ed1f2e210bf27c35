#include "quitonexpose.h"

#include <QApplication>
#include <QPushButton>

// The floor for a window that shows any text: one push button with a caption, so that the font
// configuration, a face, shaping and glyphs are paid for, as every window with a word in it pays.
// The start-up figures are held against this one; the empty window beside it is the least a Qt
// Widgets program costs at all.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    QPushButton window(QStringLiteral("Exit"));
    window.show();
    const frostloom::QuitOnExpose quit(window);
    return QApplication::exec();
}
