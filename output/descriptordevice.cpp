#include "descriptordevice.h"

#include "systemcalls.h"

#include <QString>

namespace frostloom {

namespace {

constexpr std::size_t kRun = 64 * 1024;

} // namespace

DescriptorDevice::DescriptorDevice(int fd) : m_fd(fd)
{
    m_pending.reserve(kRun);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// What is still gathered is dropped, not written: a caller that never flushed has given up.
DescriptorDevice::~DescriptorDevice() = default;

bool DescriptorDevice::flushAll()
{
    if (m_error != 0)
        return false;
    const int error = WriteAll(m_fd, {m_pending.data(), m_pending.size()});
    m_pending.clear();
    return error == 0 || fail(error);
}

qint64 DescriptorDevice::readData(char *, qint64)
{
    return -1;
}

qint64 DescriptorDevice::writeData(const char *data, qint64 size)
{
    if (m_error != 0)
        return -1;
    const auto bytes = static_cast<std::size_t>(size);
    m_taken += size;
    if (m_pending.size() + bytes > kRun && !flushAll())
        return -1;
    if (bytes >= kRun) {
        const int error = WriteAll(m_fd, {data, bytes});
        return error == 0 ? size : (fail(error), -1);
    }
    m_pending.insert(m_pending.end(), data, data + bytes);
    return size;
}

bool DescriptorDevice::fail(int error)
{
    m_error = error;
    setErrorString(QString::fromStdString(SystemReason(error)));
    return false;
}

} // namespace frostloom
