#pragma once

#include <optional>
#include <string>

#include <sys/stat.h>

namespace frostloom {

// Internal to the output layer: how the writer and the check for shared files look at a name and
// word what they find, so that both say the same of the same name.

// The one line a file that cannot be written is reported in: its name, shown safely, and why.
std::string Failure(const std::string &fileName, const std::string &reason);

// Why a name is no place for a file (a link loop, a link that leads to no file, a part that is
// no directory), or nothing, with *status filled, when it is one: exists tells a file that is
// there (links followed) from a name not there yet. One lstat for a name that is no link.
std::optional<std::string> Look(const std::string &name, struct stat *status, bool *exists);

} // namespace frostloom
