#pragma once

#include "bytesink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace frostloom {

// A sink over a file descriptor it does not own, gathering small writes into runs of 64 KiB and
// writing those with every byte checked. The first error stays: every later write fails too,
// and reason() gives the system's words for it.
class DescriptorDevice final : public ByteSink
{
public:
    explicit DescriptorDevice(int fd);
    // What is still gathered is dropped, not written: a caller that never flushed has given up.
    ~DescriptorDevice() override;

    bool Write(std::string_view bytes) override;
    std::string reason() const override;
    // Writes what is gathered; false once any write has failed.
    bool flushAll();
    // 0, or the errno of the first write that failed.
    int error() const { return m_error; }
    // Bytes taken so far, written or gathered.
    std::uint64_t taken() const { return m_taken; }

private:
    bool fail(int error);

    int m_fd;
    int m_error = 0;
    std::uint64_t m_taken = 0;
    std::vector<char> m_pending;
};

} // namespace frostloom
