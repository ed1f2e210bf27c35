/*
 * Runs a private Xvfb server and the X tools that an end-to-end test drives on it: xdotool for
 * windows and input, import for screenshots and xclip for the clipboard. Desktop::Start must
 * succeed first, since it learns the display number that Environment puts in DISPLAY for every
 * later tool. Xdotool, Screenshot and Clipboard all go through RunTool with that environment, and
 * RunTool holds its process in an OwnedProcess, which has the kernel send the child SIGTERM if the
 * test dies and stops it when it goes out of scope. WaitUntil polls for states the tools cannot
 * wait on themselves.
 */
#include "desktop.h"

#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <thread>

#include <sys/prctl.h>
#include <unistd.h>

namespace frostloom::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// WaitUntil sleeps this long between checks, so its last check may come up to 40 ms after the
// limit.
constexpr std::chrono::milliseconds kPollInterval{40};
// Stop waits this long after SIGTERM, and again after SIGKILL.
constexpr int kStopMilliseconds = 5'000;

// Clamped to 0 once the deadline has passed, because QProcess takes -1 as no time limit at all.
int Remaining(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

} // namespace

// The condition is checked before the deadline is, so a limit of 0 still checks it once, and a
// condition that turns true during the last sleep still counts.
bool WaitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    const Clock::time_point deadline = Clock::now() + limit;
    for (;;) {
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollInterval);
    }
}

OwnedProcess::OwnedProcess() : m_process(std::make_unique<QProcess>())
{
    // Read in the parent before the fork, so that the child can compare its own getppid against
    // it.
    const pid_t parent = getpid();
    m_process->setChildProcessModifier([parent] {
        // Only async-signal-safe calls here: this runs in the child between fork and exec.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl; a parent already gone by
        // then has left the child reparented, so it exits at once.
        if (getppid() != parent)
            _exit(127);
    });
}

OwnedProcess::~OwnedProcess()
{
    Stop();
}

void OwnedProcess::Stop()
{
    // Does nothing on a process never started or already stopped, so a Stop by hand followed by
    // the destructor's Stop is fine.
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_process->terminate();
    // SIGTERM first lets the child exit on its own; SIGKILL only if it is still there after 5
    // seconds.
    if (!m_process->waitForFinished(kStopMilliseconds)) {
        m_process->kill();
        m_process->waitForFinished(kStopMilliseconds);
    }
}

QString FindTool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

ToolResult RunTool(const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &environment, std::chrono::milliseconds limit)
{
    OwnedProcess owned;
    QProcess &process = owned.process();
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolResult result;
    // On a failure to start or a timeout, the ToolResult goes back as default-constructed, and
    // owned's destructor stops the process.
    if (!process.waitForStarted(static_cast<int>(limit.count())))
        return result;
    // With standard input closed, a tool that reads it sees end of file at once rather than
    // waiting out the limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(static_cast<int>(limit.count())))
        return result;
    result.ran = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

Desktop::~Desktop()
{
    m_server.Stop();
}

bool Desktop::Start(const QString &logPath, QString *error)
{
    for (const char *tool : {"Xvfb", "xdotool", "import", "xclip"}) {
        if (FindTool(QLatin1String(tool)).isEmpty()) {
            *error = QStringLiteral("%1 is not installed (the Makefile's PACKAGES list has it)")
                         .arg(QLatin1String(tool));
            return false;
        }
    }
    QProcess &server = m_server.process();
    // If no display number arrives, this log is read back into the error.
    server.setStandardErrorFile(logPath);
    // The server writes its display number to standard output once it takes connections, so
    // it picks a free number itself and nothing has to guess how long it takes to start.
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                  QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1024x768x24")});
    const Clock::time_point deadline = Clock::now() + kPatience;
    QByteArray announced;
    // The number may arrive in pieces, so reading goes on until a newline; "9\n" trimmed gives
    // display ":9".
    while (!announced.contains('\n')) {
        // Remaining shrinks on each pass, so all of the reads share one kPatience budget.
        if (!server.waitForReadyRead(Remaining(deadline))) {
            QFile log(logPath);
            log.open(QIODevice::ReadOnly);
            *error = QStringLiteral("Xvfb gave no display number: %1\n%2")
                         .arg(server.errorString(), QString::fromLocal8Bit(log.readAll()));
            return false;
        }
        announced += server.readAllStandardOutput();
    }
    bool isNumber = false;
    const int number = announced.trimmed().toInt(&isNumber);
    if (!isNumber) {
        *error = QStringLiteral("Xvfb announced no display number but \"%1\"")
                     .arg(QString::fromLocal8Bit(announced));
        return false;
    }
    m_display = QStringLiteral(":%1").arg(number);
    return true;
}

QProcessEnvironment Desktop::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    // Without it, programs started with this environment could pick the host's Wayland session
    // over the Xvfb on DISPLAY.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

ToolResult Desktop::Xdotool(const QStringList &arguments) const
{
    return RunTool(QStringLiteral("xdotool"), arguments, Environment());
}

QStringList Desktop::Windows(const QString &title) const
{
    const ToolResult found = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    // xdotool says 1 when nothing matches; anything else is a failure to ask.
    if (!found.ran || found.exitCode > 1)
        return {};
    // xdotool prints one window id on each line.
    return QString::fromLatin1(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::optional<QRect> Desktop::Geometry(const QString &window) const
{
    const ToolResult shell =
        Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    if (!shell.ok())
        return std::nullopt;
    QRect box;
    int found = 0;
    // Lines look like "WIDTH=640"; keys other than the four are skipped without counting.
    for (const QByteArray &line : shell.out.split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() != 2)
            continue;
        const int value = pair[1].toInt();
        if (pair[0] == "X")
            box.moveLeft(value);
        else if (pair[0] == "Y")
            box.moveTop(value);
        else if (pair[0] == "WIDTH")
            box.setWidth(value);
        else if (pair[0] == "HEIGHT")
            box.setHeight(value);
        else
            continue;
        ++found;
    }
    // A reply that lacks any of X, Y, WIDTH or HEIGHT gives no box rather than a partly filled
    // one.
    if (found != 4)
        return std::nullopt;
    return box;
}

bool Desktop::Focus(const QString &window) const
{
    return Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).ok();
}

bool Desktop::Click(const QString &window, QPoint at) const
{
    // The point is relative to the window's corner; after the pointer arrives, button 1 is clicked
    // there.
    return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                    QStringLiteral("--window"), window, QString::number(at.x()),
                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")})
        .ok();
}

bool Desktop::Key(const QString &keys) const
{
    return Xdotool({QStringLiteral("key"), keys}).ok();
}

bool Desktop::Type(const QString &text) const
{
    return Xdotool({QStringLiteral("type"), text}).ok();
}

QImage Desktop::Screenshot() const
{
    const ToolResult shot =
        RunTool(QStringLiteral("import"),
                {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")},
                Environment());
    if (!shot.ok())
        return {};
    // A failed capture or decode gives a null QImage; RGB32 gives every screenshot the same pixel
    // format for comparison.
    return QImage::fromData(shot.out, "PNG").convertToFormat(QImage::Format_RGB32);
}

std::optional<QByteArray> Desktop::Clipboard() const
{
    const ToolResult paste =
        RunTool(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")},
                Environment());
    if (!paste.ok())
        return std::nullopt;
    // nullopt means xclip failed; an empty array is a clipboard that holds empty text.
    return paste.out;
}

} // namespace frostloom::e2e
