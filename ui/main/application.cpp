#include "application.h"

#include "displayguard.h"
#include "frmmain.h"
#include "windowcontrols.h"
#include "windowfonts.h"

namespace frostloom {

Application::Application(int &argc, char **argv, ErrorReporter reportError)
    : QApplication(argc, argv), m_reportError(std::move(reportError))
{
    setPalette(ClassicPalette());
    setStyleSheet(QString());
}

bool Application::event(QEvent *event)
{
    // A style sheet set while none is, by a platform theme once the event loop runs, makes the
    // application the parent of a style that applies it. Windows already polished keep their
    // own style and look; the sheet is dropped before any is made under it. Not at once: that
    // would swap the style under Qt's loop over the widgets.
    if (event->type() == QEvent::ChildAdded && !m_styleSheetDropPending
        && !styleSheet().isEmpty()) {
        m_styleSheetDropPending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_styleSheetDropPending = false;
                setStyleSheet(QString());
            },
            Qt::QueuedConnection);
    }
    return QApplication::event(event);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Every event passes here, so the guard costs no more than a try block.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        Report(MessageOf(error));
    }
    return true;
}

void Application::Report(const QString &message) noexcept
{
    // Nothing may leave here, not even a report that failed in its turn.
    try {
        QWidget *parent = activeModalWidget();
        m_reportError(parent != nullptr ? parent : activeWindow(), message);
    } catch (...) {
        qWarning("%s", qUtf8Printable(message));
    }
}

int RunApplication(int argc, char *argv[], const std::function<void(QWidget &window)> &afterShow)
{
    // Desktops match the windows to the installed .desktop file, and so to its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.frostloom.Frostloom"));
    DisplayGuard guard(QStringLiteral("frostloom"));
    Application app(argc, argv, MessageBoxReporter());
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
