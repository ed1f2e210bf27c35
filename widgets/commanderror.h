#pragma once

#include "errors.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace frostloom {

// Shows an error to the user and returns once it has been seen.
using ErrorReporter = std::function<void(QWidget *parent, const QString &message)>;

// A modal message box over the window, captioned with the window's caption.
ErrorReporter MessageBoxReporter();

// Runs one command's steps. An error stops them where it arises, and what was done before stays
// done; the message is returned so that the command can finish its own ending first. Every
// std::exception is caught, the library's and the system's (no memory, a file system error)
// as well as this program's own, so none reaches Qt's event loop.
std::optional<QString> Attempt(const std::function<void()> &steps);

// What the user is told of an error that stopped a command: the core's and the platform's
// messages as they stand, others named as errors, with their bytes shown safely.
QString MessageOf(const std::exception &error);

} // namespace frostloom
