#pragma once

#include "imageencoding.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace frostloom {

// One picture, the name to write it under and the format to write it in. The name is the
// system's bytes (see names.h); a relative name resolves against the process's current directory
// at the moment of writing. A file that is no picture (a palette) gives its bytes instead, and
// is written by the same rules.
struct ImageFile
{
    Picture picture;
    std::string fileName;
    ImageFormat format = ImageFormat::Bmp;
    EncodingOptions encoding = {};
    std::optional<std::string> bytes = std::nullopt; // written as they are, in place of image
};

// Writes groups of pictures, each group as one, with one flush to disk for many files:
// - a regular file (or a new name) is replaced atomically: the picture is written beside the
//   target first and takes its name only once it is on disk, so the old file stays whole until
//   the new one is, and a failure, or the process killed at any moment, leaves no partial file
//   under the name; the old file's permissions, ACL and extended attributes are kept (those
//   the process may not set are passed over), and a symbolic link is followed and kept;
// - a device or a FIFO is written through, opened and written like any program writing to it,
//   never replaced by a regular file;
// - a writable file in a directory that is not writable is written in place, which is not
//   atomic: it is the one way such a file can be written at all;
// - a directory, a symbolic-link loop, a link that leads nowhere, a missing directory, an
//   empty name or a picture that could not be made (a null picture, no memory) is an error.
// Stage encodes a group's pictures beside their targets; Commit flushes everything staged at
// once (one flush per file system where many files wait, each file's own otherwise), then puts
// the groups in place in the order they came, each group's devices and FIFOs after its files,
// since what they held cannot be put back, and flushes each directory once; a group counts as
// in place only after that last flush. Temporaries that never took their names are removed when
// the batch goes. Each temporary is locked while it waits, and the first time a batch writes into
// a directory it sweeps out the temporaries a killed process left there (temporarysweep.h).
class ImageBatch
{
public:
    ImageBatch();
    ~ImageBatch();
    ImageBatch(const ImageBatch &) = delete;
    ImageBatch &operator=(const ImageBatch &) = delete;

    // Every picture is encoded before this returns, so the caller may change or free them
    // then. Nothing on success, else one line that names the file and the system's reason; the
    // group is then dropped whole, and the groups staged before it stay staged.
    std::optional<std::string> Stage(const std::vector<ImageFile> &files);

    struct Outcome
    {
        // Every file of these first groups is in place and on disk, its directory entry too.
        std::size_t groupsInPlace = 0;
        // One line when a step failed: the file, the reason and, where the failing group was
        // already part written, which of its files were; where a directory could not be flushed
        // after the renames, which files are not known to be on disk (no group is counted then).
        std::optional<std::string> failure;
    };
    Outcome Commit();

    std::size_t stagedGroups() const;
    // The bytes the staged groups hold, on disk beside their targets or in memory.
    std::uint64_t stagedBytes() const;
    // Whether the staged files hold as many descriptors as a batch may keep open, half the
    // process's limit (each temporary keeps the one that wrote it until it takes its name), or
    // as many temporaries as a signal can remove (TemporaryRoom). Commit before staging more.
    bool atDescriptorLimit() const;

private:
    struct Group;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::set<std::string> m_swept; // the directories this batch has swept
    std::size_t m_descriptors = 0; // held by the staged groups
    std::size_t m_descriptorLimit;
};

// One group staged and committed: every picture is encoded and flushed before the first target
// changes, so a failure up to there leaves every target as it was. Nothing on success, else one
// line that names the file and the reason and, when a later step failed, which of the targets
// were already replaced.
std::optional<std::string> WriteImageFiles(const std::vector<ImageFile> &files);

} // namespace frostloom
