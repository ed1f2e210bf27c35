#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace frostloom {

// Internal to the output layer: the hidden names the writer stages its files under, and the
// sweep that removes those a killed process left behind.
//
// A temporary is created with O_EXCL and at once locked (flock, exclusive; LockFileEx on the whole
// file on Windows) through the descriptor that writes it; that descriptor stays open until the
// temporary takes its name or is removed, so the lock lasts exactly as long as a live writer may
// still need the file. SIGKILL ends the process and, with it, the lock: a temporary nobody holds is
// one no run will ever rename.

constexpr std::string_view kTemporaryPrefix = ".frostloom-";
constexpr std::size_t kTemporaryRandomLength = 10;

// Whether a name is one the writer makes: the prefix, then exactly kTemporaryRandomLength of
// a-z and 0-9. Nothing else in a directory is ever swept.
bool IsTemporaryName(std::string_view name);

// A temporary younger than this is left alone, whether locked or not: its writer may be between
// the create and the lock. Its last change is the writer's last write, which came after the lock.
constexpr std::chrono::seconds kAbandonedAfter{60};

// Removes from the directory every entry that is abandoned: a temporary's name, a regular file
// (a link is never followed), owned by the effective user, unchanged for kAbandonedAfter, and
// whose lock is taken without waiting. Each is removed through the directory's descriptor, and
// only while it is still the file that was looked at. Nothing is reported: a sweep that cannot
// read the directory, open or lock an entry (a file system without locks) leaves it be.
void SweepAbandonedTemporaries(const std::string &directory);

} // namespace frostloom
