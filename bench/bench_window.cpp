#include "frmmain.h"
#include "picturearea.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPushButton>
#include <QWindow>

#include <benchmark/benchmark.h>

using namespace frostloom;

namespace {

// The benchmark library owns main(), so the application is made on first use and lives until
// the process ends; Qt allows only one per process.
QApplication &Application()
{
    static int argc = 1;
    static char name[] = "frostloom-bench";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Seen before the area's own paintEvent runs, but that runs within the same dispatch, so by the
// time processEvents() returns the preview is drawn and the window flushed.
class PaintWatch final : public QObject
{
public:
    explicit PaintWatch(QWidget &widget) { widget.installEventFilter(this); }

    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// A user never sees a tile that is not painted, so an iteration ends only once the repaint the
// click posted has been delivered, the way the application's own event loop delivers it.
bool ProcessUntil(const bool &done)
{
    const QDeadlineTimer deadline(10'000);
    while (!done) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

// Random Ice from the click to the finished preview on screen, with the window's own random
// source and time-of-day seed, as a user gets them.
void BM_RandomIceCommand(benchmark::State &state)
{
    Application();
    FrmMain window;
    window.show();
    bool exposed = false;
    const QDeadlineTimer deadline(10'000);
    while (!(exposed = window.windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    auto *random = window.findChild<QPushButton *>(QStringLiteral("cmdRandom"));
    if (!exposed || random == nullptr) {
        state.SkipWithError("the window was not shown with its Random Ice button");
        return;
    }
    PaintWatch watch(*window.picIce());

    // The first click switches the window from the introduction to the columns; every later
    // one repaints the same controls, and those are what is measured.
    random->click();
    if (!ProcessUntil(watch.painted)) {
        state.SkipWithError("the preview was never painted");
        return;
    }

    for (auto _ : state) {
        watch.painted = false;
        random->click();
        if (!ProcessUntil(watch.painted)) {
            state.SkipWithError("the preview was never painted");
            return;
        }
    }
    benchmark::DoNotOptimize(window.canvases().preview.data());
}

} // namespace

BENCHMARK(BM_RandomIceCommand)->Unit(benchmark::kMicrosecond);
