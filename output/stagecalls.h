#pragma once

#include "writetarget.h"

#include <optional>
#include <string>

namespace frostloom {

// Internal to the stage steps: what ResolveTarget leaves to the system, POSIX's in
// stagesteps_posix.cpp and Windows's in stagesteps_windows.cpp. For a name that is there and is
// no directory: how it is written (a special file through, a regular file replaced where its
// links lead) and whether the process may write it. Returns the failure's message, naming the
// file.
std::optional<std::string> ResolveExistingTarget(ImageTarget &target);

} // namespace frostloom
