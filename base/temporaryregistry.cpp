#include "temporaryregistry.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <pthread.h>
#include <unistd.h>

namespace frostloom {

namespace {

// Fixed, since the handler may not allocate: a batch's chunk ends before its temporaries fill it
// (ImageBatch::atDescriptorLimit), so every temporary of a stopped batch is removed.
constexpr std::size_t kSlots = 1024;

enum SlotState : int {
    kFree,
    kHeld,
};

// The handler may only read memory and call unlink: each slot's path is written while the slot
// is free, and published by its state. The path starts zeroed too, so that the table is
// initialized at compile time: left to run before main(), its initializer would write to every
// slot's page, 4 MiB of memory for every process that links this, the window among them.
struct Slot
{
    std::atomic<int> state{kFree};
    char path[PATH_MAX]{};
};

static_assert(std::atomic<int>::is_always_lock_free);

std::array<Slot, kSlots> g_slots;

// The thread that writes the temporaries: the handler runs there, where no new temporary can
// be made between its removing and the end. Qt may convert a large picture on threads of its
// own, and a signal sent to the process may come to any of them.
pthread_t g_writer;

extern "C" void RemoveTemporariesAndEnd(int number)
{
    const int savedErrno = errno;
    if (!pthread_equal(pthread_self(), g_writer)) {
        pthread_kill(g_writer, number);
        errno = savedErrno;
        return;
    }
    for (Slot &slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == kHeld)
            ::unlink(slot.path);
    }
    struct sigaction byDefault
    {
    };
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(number, &byDefault, nullptr);
    // The signal raised again waits until this returns and its mask is lifted, then ends the
    // process.
    ::raise(number);
    errno = savedErrno;
}

} // namespace

void RegisterTemporary(const std::string &path)
{
    if (path.size() >= PATH_MAX)
        return;
    for (Slot &slot : g_slots) {
        if (slot.state.load(std::memory_order_relaxed) != kFree)
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(kHeld, std::memory_order_release);
        return;
    }
}

std::size_t TemporaryRoom()
{
    return kSlots;
}

void ForgetTemporary(const std::string &path)
{
    for (Slot &slot : g_slots) {
        if (slot.state.load(std::memory_order_relaxed) == kHeld
            && std::strcmp(slot.path, path.c_str()) == 0) {
            slot.state.store(kFree, std::memory_order_release);
            return;
        }
    }
}

void RemoveTemporariesOnSignals()
{
    g_writer = pthread_self();
    for (const int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous
        {
        };
        if (::sigaction(number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action
        {
        };
        action.sa_handler = RemoveTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        // One handler at a time: a second signal waits until the first has done its removing.
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        sigaddset(&action.sa_mask, SIGHUP);
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace frostloom
