#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace frostloom {

// The few system calls both programs make on names and streams, each with its failure checked,
// so no front end writes its own loop around them.

// The few system calls both programs make on names and streams have a POSIX implementation
// (systemcalls.cpp) and a Windows one (systemcalls_windows.cpp), where names are the UTF-8
// bytes of the system's UTF-16 names and an error is the system's error code, not an errno value.

// The system's words for an error value ("No such file or directory").
std::string SystemReason(int error);

// Writes every byte, going on after a write the system takes only in part or one a signal cut
// short, and waiting for room when fd is non-blocking and full. Returns 0, or the system's error:
// a disk that fills part way is seen at once.
int WriteAll(int fd, std::string_view bytes);

// The path with every link and every "." and ".." resolved, made absolute against the current
// directory; nothing, and the system's error, when some part of it cannot be resolved.
std::optional<std::string> RealPath(const std::string &path, int *error = nullptr);

// Removes a name; 0 or the system's error.
int RemoveFile(const std::string &path);

// Whether fd is a terminal, where binary data would scramble the screen.
bool IsTerminal(int fd);

// The longest last part of a name the directory takes, std::string::npos when it sets none; a
// directory that cannot be asked (one not there yet) is taken to take the common limit.
std::size_t NameMaxIn(const std::string &directory);

// How many files the process may hold open at once; nothing when it sets no limit.
std::optional<std::size_t> OpenFileLimit();

// A file descriptor that is closed on every way out, so an early return leaks none.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor();

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Returns 0 or the system's error: a close can report the write-back error a network file
    // system kept until then.
    int Close();

private:
    int m_fd = -1;
};

// The file opened for reading; an invalid descriptor and the system's error when it cannot be.
Descriptor OpenForReading(const std::string &path, int *error);

// Up to size bytes read from fd, going on after a read a signal cut short: the count, 0 at the
// end, or -1 with the system's error.
long ReadSome(int fd, char *buffer, std::size_t size, int *error);

} // namespace frostloom
