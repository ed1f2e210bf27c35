#pragma once

#include <cstddef>
#include <string>

namespace frostloom {

// The hidden files a process has written beside their targets and not yet renamed or removed,
// kept where a signal handler can read them: a batch stopped by INT, TERM or HUP removes its
// temporaries before it ends, instead of leaving a chunk of them behind.

// Records a temporary by the path it is created under, just before it is created, so that no
// signal falls between its creation and its record. A name too long to keep, or one beyond the
// room for a chunk's temporaries, is not recorded, which costs only its removal at a signal.
void RegisterTemporary(const std::string &path);

// How many temporaries can be recorded at once: a batch commits before its own fill the room.
std::size_t TemporaryRoom();

// Forgets a temporary that took its name or was removed.
void ForgetTemporary(const std::string &path);

// From now on, INT, TERM and HUP remove every recorded temporary, then end the process by the
// same signal, so its status is the one the caller expects of that signal. A signal ignored when
// the process started (a background job's INT) stays ignored.
void RemoveTemporariesOnSignals();

} // namespace frostloom
