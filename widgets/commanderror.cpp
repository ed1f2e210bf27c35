/*
 * Turns an exception thrown by a command into words for the user and shows them. Attempt runs the
 * steps and catches any std::exception, MessageOf chooses the wording by the exception's type, and
 * MessageBoxReporter returns the callback that shows the message modally.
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
        // With no parent, the box gets an empty caption.
        QMessageBox::critical(parent, parent != nullptr ? parent->windowTitle() : QString(),
                              message);
    };
}

QString MessageOf(const std::exception &error)
{
    // The program's own Error is tested first, and its text is shown unchanged.
    if (dynamic_cast<const Error *>(&error) != nullptr)
        return QString::fromStdString(error.what());
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return QStringLiteral("Out of memory: the command stopped where it was.");
    // Another library's words may quote a file name in any bytes.
    return QStringLiteral("Error: %1").arg(QString::fromStdString(DisplayName(error.what())));
}

std::optional<QString> Attempt(const std::function<void()> &steps)
{
    try {
        steps();
        return std::nullopt;
    } catch (const std::exception &error) {
        return MessageOf(error);
    }
}

} // namespace frostloom
