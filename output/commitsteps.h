#pragma once

#include "systemcalls.h"
#include "writetarget.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace frostloom {

// Internal to the output layer: the steps that put staged groups in place. Each returns nothing,
// or one line that names what failed and the system's reason.

// The directories the temporaries lie in, each opened once, to be flushed once their files have
// taken their names.
using OpenDirectories = std::map<std::string, Descriptor>;

// Every temporary of the targets that replace a file on disk before the first takes its name:
// where many wait on one file system, that file system is flushed once, else each file on its
// own, through the descriptor that wrote it. The directory of each is opened into directories.
// Targets written another way are passed over.
std::optional<std::string> FlushTemporaries(const std::vector<ImageTarget *> &targets,
                                            OpenDirectories &directories);

// Each temporary of a group renamed over its target, in order, and only then its descriptor
// closed, which lets its lock go; each name that took its picture is added to written, so that
// a failure can say which did.
std::optional<std::string> RenameIntoPlace(std::vector<ImageTarget> &targets,
                                           std::vector<std::string> &written);

// Each device, FIFO and file written in place of a group opened and written as it is, like any
// program writing to it; each name written is added to written.
std::optional<std::string> WriteThrough(const std::vector<ImageTarget> &targets,
                                        std::vector<std::string> &written);

// Each directory flushed once, so that the renames in it last.
std::optional<std::string> FlushDirectories(const OpenDirectories &directories);

// The call that flushes a directory, fsync unless a test puts a failing one in its place: a disk
// that fails beneath the file system cannot be staged otherwise. Returns the call it replaces.
using DirectoryFlushCall = int (*)(int fd);
DirectoryFlushCall ReplaceDirectoryFlushForTests(DirectoryFlushCall call);

// What a failure adds once targets have changed: the names already written, or nothing.
std::string AlreadyReplaced(const std::vector<std::string> &names);

// What a failing directory flush adds: the names renamed whose entries may not be on disk (the
// first few, and how many more), or nothing.
std::string DurabilityUnknown(const std::vector<std::string> &names);

} // namespace frostloom
