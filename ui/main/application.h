#pragma once

#include "commanderror.h"

#include <QApplication>

#include <functional>

class QWidget;

namespace frostloom {

// The program's application object. An exception that escapes whatever handles an event is
// caught here, the last place before Qt's event loop, and shown; the event counts as handled and
// the program goes on. It is the backstop, not the guard: Qt's own frames it unwound through
// may have lost what they held, so every command catches its own failures first.
//
// It gives the program's message boxes the windows' classic colours, and it carries no style
// sheet: Qt lets no widget decline the application's style sheet, and one from the command line
// or a platform theme would redraw controls laid out to the pixel, and darken their surfaces
// under text colours fixed for light ones.
class Application final : public QApplication
{
public:
    Application(int &argc, char **argv, ErrorReporter reportError);

    bool notify(QObject *receiver, QEvent *event) override;

protected:
    bool event(QEvent *event) override;

private:
    void Report(const QString &message) noexcept;

    ErrorReporter m_reportError;
    bool m_styleSheetDropPending = false;
};

// The whole program: the application object, the main window shown, the event loop; returns
// the exit status. afterShow runs once the window has been shown, for a probe that measures
// the start-up of exactly this program.
int RunApplication(int argc, char *argv[],
                   const std::function<void(QWidget &window)> &afterShow = {});

} // namespace frostloom
