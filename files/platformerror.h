#pragma once

#include "errors.h"

#include <QString>

namespace frostloom {

// A service of the system refused: a drive, directory, clipboard or file operation. The message
// names what was asked and the system's reason.
class PlatformError : public Error
{
public:
    explicit PlatformError(const QString &message) : Error(message.toStdString()) {}
};

} // namespace frostloom
