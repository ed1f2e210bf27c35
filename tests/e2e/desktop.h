#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace frostloom::e2e {

// How long any one thing on the screen may take to happen. Generous, because a sanitizer build
// on a busy machine starts and draws many times slower; a working program answers in well under
// a second, so the limit only decides how long a hang takes to be reported.
inline constexpr std::chrono::milliseconds kPatience{20'000};

// Asks again every few milliseconds until the condition holds or the time is up.
bool WaitUntil(const std::function<bool()> &condition, std::chrono::milliseconds limit = kPatience);

// A process this test started. It is ended when the object goes, and the system ends it too if
// the test dies first (a crash, or ctest's timeout), so no server outlives a run.
class OwnedProcess
{
public:
    OwnedProcess();
    ~OwnedProcess();
    OwnedProcess(const OwnedProcess &) = delete;
    OwnedProcess &operator=(const OwnedProcess &) = delete;

    QProcess &process() { return *m_process; }

    // Ends it with a SIGTERM first, so that a server can take its lock files away.
    void Stop();

private:
    std::unique_ptr<QProcess> m_process;
};

struct ToolResult
{
    bool ran = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    bool ok() const { return ran && exitCode == 0; }
};

// Finds a program on PATH; empty when it is missing.
QString FindTool(const QString &name);

// Runs a short tool to its end, killing it if it hangs.
ToolResult RunTool(const QString &program, const QStringList &arguments,
                   const QProcessEnvironment &environment,
                   std::chrono::milliseconds limit = kPatience);

// An X server of our own, with no window manager, and the X tools pointed at it.
class Desktop
{
public:
    Desktop() = default;
    ~Desktop();
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    // Starts the server on a display number it picks itself. Its log goes to logPath.
    bool Start(const QString &logPath, QString *error);

    QString display() const { return m_display; }
    // The caller's environment with this display in it, so that a sanitizer's settings reach
    // whatever runs on it.
    QProcessEnvironment Environment() const;

    // The shown top-level windows whose caption is exactly title, as X window ids.
    QStringList Windows(const QString &title) const;
    std::optional<QRect> Geometry(const QString &window) const;

    // Without a window manager the keyboard goes nowhere until a window is given the focus.
    bool Focus(const QString &window) const;
    // Moves the pointer to a point of a window's client area and clicks the left button there.
    bool Click(const QString &window, QPoint at) const;
    // Keys to the focused window, in xdotool's names ("Return", "ctrl+a").
    bool Key(const QString &keys) const;
    bool Type(const QString &text) const;

    // The whole screen as a person sees it, or a null image when it cannot be taken.
    QImage Screenshot() const;
    // The clipboard's text, if some program holds the clipboard.
    std::optional<QByteArray> Clipboard() const;

private:
    ToolResult Xdotool(const QStringList &arguments) const;

    OwnedProcess m_server;
    QString m_display;
};

} // namespace frostloom::e2e
