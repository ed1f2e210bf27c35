/*
 * Formats a program's messages as "program: message" lines and writes them to standard error or
 * standard output. Fail is the one place a line reaches standard error. Warn and Print report
 * their own failed write through Fail, so that report is the only line whose write goes unchecked.
 */
#include "console.h"

#include "names.h"
#include "systemcalls.h"

#include <unistd.h>

namespace frostloom {

Console::Console(std::string_view program, std::string_view usageHint)
    : m_program(program), m_usageHint(usageHint)
{
}

int Console::Fail(int status, std::string_view message) const
{
    std::string line = m_program;
    line += ": ";
    line += DisplayName(message);
    line += '\n';
    static_cast<void>(WriteAll(STDERR_FILENO, line));
    return status;
}

int Console::Warn(std::string_view message) const
{
    std::string line = m_program;
    line += ": ";
    line += DisplayName(message);
    line += '\n';
    return Print(STDERR_FILENO, line);
}

int Console::UsageFailure(std::string_view reason) const
{
    std::string message(reason);
    message += " (";
    message += m_usageHint;
    message += ')';
    // The line reads "reason (hint)", for example: unknown option "-x" (see frostloom --help).
    return Fail(kExitUsage, message);
}

int Console::Print(int fd, std::string_view text) const
{
    if (const int error = WriteAll(fd, text); error != 0) {
        std::string message = "cannot write to standard ";
        message += fd == STDERR_FILENO ? "error" : "output";
        message += ": ";
        message += SystemReason(error);
        return Fail(kExitFailure, message);
    }
    return kExitSuccess;
}

} // namespace frostloom
