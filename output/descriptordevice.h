#pragma once

#include <QIODevice>

#include <string>
#include <vector>

namespace frostloom {

// A write-only device over a file descriptor it does not own, gathering small writes into runs
// of 64 KiB and writing those with every byte checked. The first error stays: every later
// write fails too, and errorString() gives the system's words for it.
class DescriptorDevice final : public QIODevice
{
public:
    explicit DescriptorDevice(int fd);
    ~DescriptorDevice() override;

    bool isSequential() const override { return true; }
    // Writes what is gathered; false once any write has failed.
    bool flushAll();
    // 0, or the errno of the first write that failed.
    int error() const { return m_error; }
    // Bytes taken so far, written or gathered.
    qint64 taken() const { return m_taken; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool fail(int error);

    int m_fd;
    int m_error = 0;
    qint64 m_taken = 0;
    std::vector<char> m_pending;
};

} // namespace frostloom
