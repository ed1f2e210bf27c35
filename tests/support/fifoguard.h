#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace frostloom {

// Stands by a FIFO that nobody reads while a test writes to it. A writer that wrongly waits for
// a reader would hang the test; past the grace the guard becomes that reader and reads all there
// is, so the test ends and fails on what it checks instead of hanging. A writer that does not
// wait releases the guard at once, and it never touches the FIFO.
class FifoGuard
{
public:
    explicit FifoGuard(std::string path, std::chrono::seconds grace = std::chrono::seconds(10))
        : m_path(std::move(path)), m_thread([this, grace] { Stand(grace); })
    {
    }
    ~FifoGuard() { Release(); }
    FifoGuard(const FifoGuard &) = delete;
    FifoGuard &operator=(const FifoGuard &) = delete;

    void Release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Whether the guard had to read, so a writer waited for it.
    bool Read() const { return m_read; }

private:
    void Stand(std::chrono::seconds grace)
    {
        std::unique_lock lock(m_mutex);
        if (m_wake.wait_for(lock, grace, [this] { return m_released; }))
            return;
        m_read = true;
        // Opening without waiting lets a writer stuck in open() go on; reading then waits for it.
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        char chunk[4096];
        while (::read(fd, chunk, sizeof chunk) > 0) {
        }
        ::close(fd);
    }

    std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    bool m_read = false;
    std::thread m_thread;
};

} // namespace frostloom
