/*
 * Keeps the table of temporaries that the signal handler reads. Registering claims the first free
 * slot, and forgetting frees the first held slot with that path. When every slot is held, the path
 * is dropped.
 */
#include "temporaryregistry.h"

#include "temporaryslots.h"

#include <cstring>

namespace frostloom {

std::array<Slot, kSlots> g_slots;

void RegisterTemporary(const std::string &path)
{
    // The terminating zero needs a byte of its own, so the longest path kept is kPathRoom - 1, or
    // 4095 bytes.
    if (path.size() >= kPathRoom)
        return;
    for (Slot &slot : g_slots) {
        if (slot.state.load(std::memory_order_relaxed) != kFree)
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        // The path was copied while the slot was still free. This release store publishes it, so a
        // handler that reads kHeld sees the whole path.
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

} // namespace frostloom
