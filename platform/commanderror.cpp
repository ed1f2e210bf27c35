/*
 * Turns a command's failure into one message: Attempt runs the steps and returns the text of what
 * they throw, and MessageBoxReporter shows such text in a critical box titled after its parent
 * window.
 */
#include "commanderror.h"

#include "names.h"

#include <QMessageBox>
#include <QWidget>

#include <exception>
#include <new>

namespace frostloom {

ErrorReporter MessageBoxReporter()
{
    return [](QWidget *parent, const QString &message) {
        QMessageBox::critical(parent, parent != nullptr ? parent->windowTitle() : QString(),
                              message);
    };
}

std::optional<QString> Attempt(const std::function<void()> &steps)
{
    try {
        steps();
        return std::nullopt;
    } catch (const Error &error) {
        return QString::fromStdString(error.what());
    } catch (const std::bad_alloc &) {
        // Caught before std::exception, which bad_alloc derives from, so that it gets its own
        // fixed message.
        return QStringLiteral("Out of memory: the command stopped where it was.");
    } catch (const std::exception &error) {
        // Another library's words may quote a file name in any bytes.
        return QStringLiteral("Error: %1").arg(QString::fromStdString(DisplayName(error.what())));
    }
}

} // namespace frostloom
