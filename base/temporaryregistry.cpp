#include "temporaryregistry.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace frostloom {

namespace {

// A chunk of 256 tiles with their previews, the sheet and the palette file, with room to spare.
constexpr std::size_t kSlots = 1024;

enum SlotState : int {
    kFree,
    kHeld,
};

// The handler may only read memory and call unlink: each slot's path is written while the slot
// is free, and published by its state.
struct Slot
{
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

static_assert(std::atomic<int>::is_always_lock_free);

std::array<Slot, kSlots> g_slots;

extern "C" void RemoveTemporariesAndEnd(int number)
{
    const int savedErrno = errno;
    for (Slot &slot : g_slots) {
        if (slot.state.load(std::memory_order_acquire) == kHeld)
            ::unlink(slot.path);
    }
    errno = savedErrno;
    // The handler was reset to the default as it began (SA_RESETHAND); the signal raised again
    // is delivered once this returns and its mask is lifted, and ends the process.
    ::raise(number);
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
        action.sa_flags = SA_RESETHAND;
        ::sigaction(number, &action, nullptr);
    }
}

} // namespace frostloom
