#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace frostloom {

// The few system calls both programs make on names and streams, each with its failure checked,
// so no front end writes its own loop around them.

// The system's words for an errno value ("No such file or directory").
std::string SystemReason(int error);

// Writes every byte, going on after a write the system takes only in part or one a signal cut
// short, and waiting for room when fd is non-blocking and full. Returns 0, or the system's error:
// a disk that fills part way is seen at once.
int WriteAll(int fd, std::string_view bytes);

// The path with every link and every "." and ".." resolved, made absolute against the current
// directory; nothing, and the system's error, when some part of it cannot be resolved.
std::optional<std::string> RealPath(const std::string &path, int *error = nullptr);

// A file descriptor that is closed on every way out, so an early return leaks none.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor &&other) noexcept;
    Descriptor &operator=(Descriptor &&other) noexcept;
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

} // namespace frostloom
