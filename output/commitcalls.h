#pragma once

#include "writetarget.h"

#include <optional>
#include <string>

namespace frostloom {

// Internal to the commit steps: the two system calls their shared loops rest on, POSIX's in
// commitsteps_posix.cpp and Windows's in commitsteps_windows.cpp. Each returns the failure's
// message, naming the file.

// The staged temporary takes the target's name.
std::optional<std::string> TakeName(const ImageTarget &target);

// A target that is not replaced (a device, a FIFO, a file whose directory takes no new file)
// written as it is.
std::optional<std::string> WriteInPlace(const ImageTarget &target);

} // namespace frostloom
