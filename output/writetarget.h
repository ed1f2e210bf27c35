#pragma once

#include "imagewriter.h"

#include <QByteArray>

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
    QByteArray bytes;      // the encoded picture, for a target written through or in place
    std::uint64_t size = 0;
};

} // namespace frostloom
