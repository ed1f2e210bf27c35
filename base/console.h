#pragma once

#include <string>
#include <string_view>

namespace frostloom {

// The exit statuses both programs end with.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1; // the command line was sound, the work failed
inline constexpr int kExitUsage = 2;   // the command line was not

// A program's lines to its standard streams: every byte checked, messages one line each,
// prefixed with the program's name.
class Console
{
public:
    // usageHint follows every usage error ("see --help").
    Console(std::string_view program, std::string_view usageHint);

    // Writes "program: message" to standard error, the message shown through DisplayName so
    // that no byte of a name or an input can reach a terminal as a control sequence, and
    // returns status. If standard error itself fails there is no one left to tell.
    int Fail(int status, std::string_view message) const;
    // "program: message" to standard error, shown as Fail shows it, for a run that goes on:
    // kExitSuccess, or kExitFailure once a failed write was reported.
    int Warn(std::string_view message) const;
    // A usage error, with the hint after it; returns kExitUsage.
    int UsageFailure(std::string_view reason) const;

    // Writes the text unbuffered to the descriptor, standard output or error, so that a full
    // disk or a closed pipe is seen at the line it hits: kExitSuccess, or kExitFailure once that
    // was reported.
    int Print(int fd, std::string_view text) const;

private:
    std::string m_program;
    std::string m_usageHint;
};

} // namespace frostloom
