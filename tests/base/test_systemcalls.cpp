#include "systemcalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace frostloom {
namespace {

// A parent may hand over a non-blocking stream whose reader is alive but slower than the
// writer: the write waits for room rather than failing with EAGAIN part way.
TEST(WriteAll, WaitsOnANonBlockingPipeWhoseReaderIsSlow)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);
    ASSERT_EQ(::fcntl(writeEnd.get(), F_SETFL, ::fcntl(writeEnd.get(), F_GETFL) | O_NONBLOCK), 0);

    std::string sent(3 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>(i * 7 % 251);

    std::string received;
    std::thread reader([&] {
        char chunk[16 * 1024];
        for (int reads = 0;; ++reads) {
            // Slow enough at the start that the pipe fills many times over.
            if (reads < 20)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const ssize_t got = ::read(readEnd.get(), chunk, sizeof chunk);
            if (got <= 0)
                break;
            received.append(chunk, static_cast<std::size_t>(got));
        }
    });
    const int error = WriteAll(writeEnd.get(), sent);
    writeEnd.Close();
    reader.join();

    EXPECT_EQ(error, 0) << SystemReason(error);
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);
}

// A reader that goes away while the writer waits for room ends the wait: no hang.
TEST(WriteAll, ReportsAReaderThatLeavesWhileTheWriterWaits)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    Descriptor readEnd(ends[0]);
    Descriptor writeEnd(ends[1]);
    // SIGPIPE is ignored by the programs; here it would end the suite.
    const auto previous = ::signal(SIGPIPE, SIG_IGN);
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        char chunk[4096];
        EXPECT_GT(::read(readEnd.get(), chunk, sizeof chunk), 0);
        readEnd.Close();
    });
    const int error = WriteAll(writeEnd.get(), std::string(4 * 1024 * 1024, 'x'));
    reader.join();
    ::signal(SIGPIPE, previous);
    EXPECT_EQ(error, EPIPE) << SystemReason(error);
}

} // namespace
} // namespace frostloom
