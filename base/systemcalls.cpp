/*
 * The POSIX side of the system calls, each reporting failure as an errno value and retrying when a
 * signal cuts a call short. WriteAll loops until every byte is taken, blocking in poll whenever a
 * non-blocking descriptor is full. Descriptor owns what OpenForReading opens, so the descriptor is
 * closed once on every path.
 */
#include "systemcalls.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <utility>

#include <climits>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

namespace frostloom {

namespace {

// Returns 0 once fd takes bytes again, or the system's error. A reader that went away shows
// as POLLERR and the next write reports it in its own words.
int WaitUntilWritable(int fd)
{
    pollfd watched{fd, POLLOUT, 0};
    for (;;) {
        // A timeout of -1 waits without end; any readiness, an error flag included, ends the wait
        // and leaves the next write to report the error.
        if (::poll(&watched, 1, -1) >= 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

} // namespace

std::string SystemReason(int error)
{
    return std::generic_category().message(error);
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t step = ::write(fd, bytes.data(), bytes.size());
        if (step < 0) {
            if (errno == EINTR)
                continue;
            // A descriptor the parent made non-blocking is full while its reader catches up:
            // wait for room rather than end the stream part way.
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                if (const int waitError = WaitUntilWritable(fd); waitError != 0)
                    return waitError;
                continue;
            }
            return errno;
        }
        // A partial write leaves the rest for the next turn: of 10 bytes, if 4 were taken the loop
        // goes on with the last 6.
        bytes.remove_prefix(static_cast<std::size_t>(step));
    }
    return 0;
}

std::optional<std::string> RealPath(const std::string &path, int *error)
{
    // realpath with a null buffer allocates the result, which free releases on every return.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    if (!resolved) {
        if (error != nullptr)
            *error = errno;
        return std::nullopt;
    }
    return std::string(resolved.get());
}

int RemoveFile(const std::string &path)
{
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

bool IsTerminal(int fd)
{
    return ::isatty(fd) == 1;
}

std::size_t NameMaxIn(const std::string &directory)
{
    errno = 0;
    // pathconf returns -1 both for no limit and for a failure; errno, cleared first, tells them
    // apart: still 0 means no limit (npos), set means the directory could not be asked (NAME_MAX).
    const long limit = ::pathconf(directory.c_str(), _PC_NAME_MAX);
    return limit > 0    ? static_cast<std::size_t>(limit)
           : errno == 0 ? std::string::npos
                        : static_cast<std::size_t>(NAME_MAX);
}

std::optional<std::size_t> OpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return static_cast<std::size_t>(limit.rlim_cur);
}

Descriptor OpenForReading(const std::string &path, int *error)
{
    // O_CLOEXEC keeps the descriptor from passing to a program this process starts; error must not
    // be null here, unlike RealPath's.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        *error = errno;
    return fd;
}

long ReadSome(int fd, char *buffer, std::size_t size, int *error)
{
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0)
            return static_cast<long>(got);
        if (errno != EINTR) {
            *error = errno;
            return -1;
        }
    }
}

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int Descriptor::Close()
{
    // The member is cleared before closing, so the destructor never closes the same number again.
    const int fd = std::exchange(m_fd, -1);
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
}

} // namespace frostloom
