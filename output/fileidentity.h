#pragma once

#include <optional>
#include <string>
#include <vector>

namespace frostloom {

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
