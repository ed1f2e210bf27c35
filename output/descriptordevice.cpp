/*
 * Buffers writes to a descriptor it does not own. Write gathers small pieces in m_pending, and
 * flushAll sends them through WriteAll. A piece of kRun or more goes out straight after what was
 * already gathered, so bytes keep their order. The first errno is kept in m_error, and every later
 * call fails at once.
 */
#include "descriptordevice.h"

#include "systemcalls.h"

namespace frostloom {

namespace {

constexpr std::size_t kRun = 64 * 1024;

} // namespace

DescriptorDevice::DescriptorDevice(int fd) : m_fd(fd)
{
    m_pending.reserve(kRun);
}

DescriptorDevice::~DescriptorDevice() = default;

bool DescriptorDevice::flushAll()
{
    if (m_error != 0)
        return false;
    const int error = WriteAll(m_fd, {m_pending.data(), m_pending.size()});
    // The gathered bytes are dropped even when the write failed, so a failed flush never sends
    // them twice.
    m_pending.clear();
    return error == 0 || fail(error);
}

bool DescriptorDevice::Write(std::string_view bytes)
{
    if (m_error != 0)
        return false;
    m_taken += bytes.size();
    // With 60 KiB gathered and a piece of 10 KiB, 70 KiB exceeds kRun, so the 60 KiB go first and
    // the 10 KiB are then gathered.
    if (m_pending.size() + bytes.size() > kRun && !flushAll())
        return false;
    if (bytes.size() >= kRun) {
        const int error = WriteAll(m_fd, bytes);
        return error == 0 || fail(error);
    }
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    return true;
}

std::string DescriptorDevice::reason() const
{
    return m_error != 0 ? SystemReason(m_error) : std::string();
}

bool DescriptorDevice::fail(int error)
{
    m_error = error;
    return false;
}

} // namespace frostloom
