#include "processsetup.h"

#include "temporaryregistry.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace frostloom {

namespace {

// A standard stream the caller closed is held by /dev/null opened the wrong way round: using it
// still fails, as it would have, and no file the tool opens can take its number and so receive
// text meant for a terminal.
void HoldClosedStandardStreams()
{
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

// A chunk of a batch keeps each temporary's descriptor open until it takes its name, and ends at
// half the soft limit of open files: raised to the hard limit, as the system lets any process
// do, a chunk is ended by its time and bytes instead, and a batch waits on the disk fewer times.
// frostloom-gen starts no other program that could inherit the raised limit.
void RaiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        static_cast<void>(::setrlimit(RLIMIT_NOFILE, &limit));
    }
}

} // namespace

std::vector<std::string> SetUpProcess(int argc, char *argv[])
{
    HoldClosedStandardStreams();
    // A reader that goes away (a FIFO's, a pipe's) is a write error to report, not a signal
    // that ends the tool before it can say which files are in place.
    std::signal(SIGPIPE, SIG_IGN);
    // A batch stopped from outside leaves none of its hidden temporaries behind.
    RemoveTemporariesOnSignals();
    RaiseOpenFileLimit();
    return std::vector<std::string>(argv + 1, argv + argc);
}

} // namespace frostloom
