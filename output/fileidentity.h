#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frostloom {

// A file that two names may share. Two existing names are the same file when they have the same
// device and inode; a name not yet there is known by its directory's device and inode and its
// last part, so a bind mount or a linked directory leads to the same identity, and on a file
// system that ignores case the last part is compared case-folded.
struct FileIdentity
{
    bool exists = false;
    unsigned long long device = 0; // the file's, or its directory's for a name not yet there
    unsigned long long inode = 0;
    std::string name; // a name not yet there: its last part, case-folded where case is ignored

    bool operator==(const FileIdentity &) const = default;
};

// Where a name leads, or nothing, with the reason, when it cannot be resolved (a link loop, a
// missing directory). Links are followed, as writing follows them.
std::optional<FileIdentity> IdentityOf(const std::string &fileName, std::string *reason = nullptr);

// Where an open stream leads when it is a regular file, as IdentityOf gives a name that leads
// there; nothing for a pipe, a terminal or a device.
std::optional<FileIdentity> IdentityOfStream(int fd);

// Whether names that differ only in case name one file on a file system, from its statfs magic
// and, for a FUSE file system, the type its mount lists ("fuse.exfat"). FAT, exFAT, HFS+ and
// SMB shares are taken to ignore case; a "fuseblk" mount, which does not say what it serves and
// most often serves exFAT, is too: refusing two names that differ only in case costs less there
// than losing a file.
bool IgnoresCase(unsigned long magic, std::string_view mountType);

// The name as a file system that ignores case compares it: valid UTF-8 case-folded, a name that
// is not UTF-8 with its ASCII letters folded alone.
std::string CaseFolded(const std::string &name);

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
