#pragma once

#include "imagewriter.h"
#include "systemcalls.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <sys/stat.h>

namespace frostloom {

// Internal to the output layer: one file of a group, from the moment its name is resolved until
// it is in place, shared by the staging and the commit steps.

enum class WriteWay {
    Replace,      // a new name, or a regular file: written beside it, then renamed over it
    InPlace,      // a regular file whose directory takes no new file
    WriteThrough, // a device or a FIFO
};

// Up to this many temporaries on one file system are flushed one by one, each through the
// descriptor that wrote it; beyond it, the file system is flushed once, which costs one wait on
// the disk instead of one a file.
constexpr std::size_t kFlushEachUpTo = 8;

struct ImageTarget
{
    const ImageFile *file = nullptr; // the caller's, while the group is being staged
    std::string fileName;            // as given, for messages
    WriteWay way = WriteWay::Replace;
    std::string path; // where the bytes go: the name, or the file a link leads to
    bool exists = false;
    struct stat status
    {
    };
    std::string temporary; // beside path, until it takes its name
    // The descriptor that wrote the temporary, open until the temporary takes its name or is
    // removed: it holds the temporary's lock, the mark of a live writer to a sweeping run, and
    // the temporary is flushed through it, never opened again, which a file its mode or the
    // umask keeps from being opened (0200, 0000) could not be.
    Descriptor writer;
    std::string bytes; // the encoded picture, for a target written through or in place
    std::uint64_t size = 0;
};

} // namespace frostloom
