#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>

namespace frostloom {

// Both start-up probes end the same way, so that the only difference between their timings is
// the window they build. The filter sees the expose before the widget window acts on it and
// lets it through, so the first paint and flush still happen before the event loop returns.
class QuitOnExpose final : public QObject
{
public:
    explicit QuitOnExpose(QWidget &window)
    {
        QWindow *handle = window.windowHandle();
        // Exposed already, the loop is not yet running to be left: it leaves on its first turn.
        if (handle->isExposed())
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        else
            handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            QCoreApplication::exit(0);
        return false;
    }
};

} // namespace frostloom
