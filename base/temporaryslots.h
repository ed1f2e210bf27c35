#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace frostloom {

// Internal to the temporaries' registry: the table the writer records its temporaries in
// (temporaryregistry.cpp), which the process's handler for INT, TERM and HUP (POSIX,
// temporarysignals.cpp) or for Ctrl+C and the console's closing (Windows,
// temporarysignals_windows.cpp) reads.

// Fixed, since the handler may not allocate: a batch's chunk ends before its temporaries fill it
// (ImageBatch::atDescriptorLimit, through TemporaryRoom), so every temporary of a stopped batch
// is removed.
constexpr std::size_t kSlots = 1024;
// A path's bytes, its terminating zero among them: PATH_MAX where Linux sets it.
constexpr std::size_t kPathRoom = 4096;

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
    char path[kPathRoom]{};
};

static_assert(std::atomic<int>::is_always_lock_free);

extern std::array<Slot, kSlots> g_slots;

} // namespace frostloom
