#pragma once

#include "fileidentity.h"

#include <optional>
#include <string>

namespace frostloom {

// Internal to the output layer: what telling two names of one file apart asks of the system,
// for POSIX (fileidentity_posix.cpp) and Windows (fileidentity_windows.cpp); the rules that use
// it are fileidentity.cpp's.

// A directory as names not yet there are known by.
struct DirectoryIdentity
{
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool ignoresCase = false;
};

// The directory's identity, or nothing and the system's error.
std::optional<DirectoryIdentity> IdentifyDirectory(const std::string &directory, int *error);

// Whether the name leads to a file that is there (links followed), and if so its device and
// inode; or why it leads nowhere (a link loop, a link to nothing, a part that is no directory).
std::optional<std::string> IdentifyExisting(const std::string &fileName, FileIdentity *identity);

} // namespace frostloom
