#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace frostloom {

// Internal to the temporaries' registry: the table the writer records its temporaries in
// (temporaryregistry.cpp), which the process's handler for INT, TERM and HUP (POSIX,
// temporarysignals.cpp) or for Ctrl+C and the console's closing (Windows,
// temporarysignals_windows.cpp) reads.

// A chunk of 256 tiles with their previews, the sheet and the palette file, with room to spare.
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
