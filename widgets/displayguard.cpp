/*
 * Buffers Qt's log messages while the application object is being built. A message handler,
 * installed by the constructor, stores each message in a global list. release() puts back the
 * earlier handler and replays the stored messages in their order. A fatal message ends the process
 * at once with one line naming DISPLAY. The state lives in namespace globals because a plain
 * handler function can carry none, so two guards alive together would share it.
 */
#include "displayguard.h"

#include "console.h"

#include <QtGlobal>

#include <cstdlib>
#include <utility>
#include <vector>

namespace frostloom {

namespace {

// The context's strings are static in Qt's own code, so keeping the pointers is safe.
struct HeldMessage
{
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};

QString g_programName;
std::vector<HeldMessage> g_held;
QtMessageHandler g_previous = nullptr;
bool g_holding = false;

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const Console console(g_programName.toStdString(), "see --help");
        // _Exit skips destructors and atexit handlers. Returning would let Qt go on to its own
        // abort after the handler.
        std::_Exit(
            console.Fail(kExitFailure, DisplayGuard::NoDisplayReason(g_programName).toStdString()));
    }
    g_held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

DisplayGuard::DisplayGuard(QString programName)
{
    g_programName = std::move(programName);
    g_previous = qInstallMessageHandler(HoldMessage);
    g_holding = true;
}

DisplayGuard::~DisplayGuard()
{
    release();
}

void DisplayGuard::release()
{
    // Makes the destructor after an explicit release(), or a second call, do nothing.
    if (!g_holding)
        return;
    g_holding = false;
    qInstallMessageHandler(g_previous);
    // exchange empties the list before the replay, so no message is passed on twice.
    for (const HeldMessage &m : std::exchange(g_held, {})) {
        const QMessageLogContext context(m.file, m.line, m.function, m.category);
        // Goes to the handler just restored, as though Qt had sent the message now.
        qt_message_output(m.type, context, m.text);
    }
}

QString DisplayGuard::NoDisplayReason(const QString &programName)
{
    const QByteArray display = qgetenv("DISPLAY");
    const QString where =
        display.isEmpty() ? QStringLiteral("DISPLAY is not set")
                          : QStringLiteral("DISPLAY is %1").arg(QString::fromLocal8Bit(display));
    return QStringLiteral("cannot open a display (%2); run it in a desktop session, or without a "
                          "screen as: xvfb-run -a %1")
        .arg(programName, where);
}

} // namespace frostloom
