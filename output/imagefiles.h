#pragma once

#include <QImage>

#include <optional>
#include <string>
#include <vector>

namespace frostloom {

// One picture and the name to write it under. The name is the system's bytes (see names.h); a
// relative name resolves against the process's current directory at the moment of writing.
struct ImageFile
{
    QImage image;
    std::string fileName;
};

// Writes each picture as a 24-bit Windows BMP file, all of them as one:
// - a regular file (or a new name) is replaced atomically: the picture is written and flushed
//   to disk beside the target first and only then takes its name, so the old file stays whole
//   until the new one is, and a failure leaves no partial file; the old file's permissions are
//   kept, and a symbolic link is followed and kept;
// - a device or a FIFO is written through, opened and written like any program writing to it,
//   never replaced by a regular file;
// - a writable file in a directory that is not writable is written in place, which is not
//   atomic: it is the one way such a file can be written at all;
// - a directory, a symbolic-link loop, a link that leads nowhere, a missing directory, an
//   empty name or a picture that could not be made (a null image, no memory) is an error.
// Every picture is encoded and every replacement prepared before the first target changes, so a
// failure up to there leaves every target as it was. Returns nothing on success, else one line
// that names the file and the system's reason and, when a later step failed, which of the
// targets were already replaced.
std::optional<std::string> WriteBmpFiles(const std::vector<ImageFile> &files);

// A file that two names may share. Two existing names are the same file when they have the same
// device and inode; a name not yet there is known by its resolved directory and its last part.
struct FileIdentity
{
    bool exists = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    std::string directory; // resolved, for a name not yet there
    std::string name;

    bool operator==(const FileIdentity &) const = default;
};

// Where a name leads, or nothing, with the reason, when it cannot be resolved (a link loop, a
// missing directory). Links are followed, as writing follows them.
std::optional<FileIdentity> IdentityOf(const std::string &fileName, std::string *reason = nullptr);

// The names of outputs that go to the same run, each with the label it is known by in messages
// ("--tile").
struct LabelledName
{
    std::string label;
    std::string fileName;
};

struct OutputProblem
{
    enum Kind {
        SameFile,     // two names lead to one file
        Unresolvable, // a link loop, a link to nothing, a missing directory
    };
    Kind kind;
    std::string message; // one line
};

// The first two names that lead to the same file, or the first that cannot be resolved; nothing
// when every name leads to a file of its own.
std::optional<OutputProblem> FindSharedFile(const std::vector<LabelledName> &names);

} // namespace frostloom
