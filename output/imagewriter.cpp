#include "imagewriter.h"

#include "bytepath.h"
#include "commitsteps.h"
#include "stagesteps.h"
#include "systemcalls.h"
#include "temporaryregistry.h"
#include "temporarysweep.h"
#include "writetarget.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace frostloom {

namespace {

// Every target of the groups, in the order they came.
template <typename Groups> std::vector<ImageTarget *> TargetsOf(const Groups &groups)
{
    std::vector<ImageTarget *> targets;
    for (const auto &group : groups) {
        for (ImageTarget &target : group->targets)
            targets.push_back(&target);
    }
    return targets;
}

// The other half of the descriptors is left to the process: its streams, the directories a
// commit opens, what Qt opens. The temporaries a signal can remove leave room for the group that
// goes past the limit, which is checked after each group.
std::size_t DescriptorLimit()
{
    constexpr std::size_t kLargestGroup = 8;
    const std::size_t recorded = std::max<std::size_t>(TemporaryRoom() - kLargestGroup, 1);
    const std::optional<std::size_t> limit = OpenFileLimit();
    if (!limit)
        return recorded;
    return std::clamp<std::size_t>(*limit / 2, 1, recorded);
}

} // namespace

struct ImageBatch::Group
{
    std::vector<ImageTarget> targets;

    ~Group()
    {
        for (const ImageTarget &target : targets) {
            if (!target.temporary.empty()) {
                static_cast<void>(RemoveFile(target.temporary));
                ForgetTemporary(target.temporary);
            }
        }
    }
};

ImageBatch::ImageBatch() : m_descriptorLimit(DescriptorLimit()) {}
ImageBatch::~ImageBatch() = default;

std::size_t ImageBatch::stagedGroups() const
{
    return m_groups.size();
}

std::uint64_t ImageBatch::stagedBytes() const
{
    std::uint64_t bytes = 0;
    for (const auto &group : m_groups) {
        for (const ImageTarget &target : group->targets)
            bytes += target.size;
    }
    return bytes;
}

bool ImageBatch::atDescriptorLimit() const
{
    return m_descriptors >= m_descriptorLimit;
}

std::optional<std::string> ImageBatch::Stage(const std::vector<ImageFile> &files)
{
    auto group = std::make_unique<Group>();
    group->targets.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        ImageTarget &target = group->targets[i];
        target.file = &files[i];
        target.fileName = files[i].fileName;
        if (auto failure = ResolveTarget(target))
            return failure;
    }
    // Pictures written through are encoded first, so that none is found missing only after
    // another target of the group has changed.
    for (ImageTarget &target : group->targets) {
        if (target.way == WriteWay::WriteThrough) {
            if (auto failure = EncodeInMemory(target))
                return failure;
        }
    }
    std::size_t held = 0;
    for (ImageTarget &target : group->targets) {
        if (target.way != WriteWay::Replace)
            continue;
        // Before the batch's first temporary there, so that none of its own is looked at.
        if (std::string directory = DirectoryOf(target.path); m_swept.insert(directory).second)
            SweepAbandonedTemporaries(directory);
        if (auto failure = WriteTemporary(target))
            return failure;
        held += target.writer.valid() ? 1 : 0;
    }
    // Every picture is encoded by now: a group keeps none of them, nor the caller's memory
    // under them.
    for (ImageTarget &target : group->targets)
        target.file = nullptr;
    m_groups.push_back(std::move(group));
    m_descriptors += held;
    return std::nullopt;
}

ImageBatch::Outcome ImageBatch::Commit()
{
    Outcome outcome;
    // Whatever happens, nothing staged now is staged afterwards: what did not take its name is
    // removed as the groups go.
    const std::vector<std::unique_ptr<Group>> groups = std::move(m_groups);
    m_groups.clear();
    m_descriptors = 0;

    // Every temporary on disk before the first takes its name.
    OpenDirectories directories;
    if ((outcome.failure = FlushTemporaries(TargetsOf(groups), directories)))
        return outcome;
    // From here on targets change; a failure says which already have.
    std::size_t groupsDone = 0;
    std::optional<std::string> failure;
    std::vector<std::string> written; // the failing group's
    std::vector<std::string> renamed; // every name that took a temporary's place
    for (const auto &group : groups) {
        written.clear();
        failure = RenameIntoPlace(group->targets, written);
        renamed.insert(renamed.end(), written.begin(), written.end());
        // Written last, since what they held cannot be put back.
        if (!failure)
            failure = WriteThrough(group->targets, written);
        if (failure)
            break;
        ++groupsDone;
    }
    // A renamed file is in place only once its directory entry is on disk: no group is counted
    // before every directory is flushed, and a flush that fails leaves none counted.
    if (auto flushFailure = FlushDirectories(directories)) {
        std::string text = failure ? *failure + AlreadyReplaced(written) + " " : std::string();
        outcome.failure = text + *flushFailure + DurabilityUnknown(renamed);
        return outcome;
    }
    outcome.groupsInPlace = groupsDone;
    if (failure)
        outcome.failure = *failure + AlreadyReplaced(written);
    return outcome;
}

std::optional<std::string> WriteImageFiles(const std::vector<ImageFile> &files)
{
    ImageBatch batch;
    if (auto failure = batch.Stage(files))
        return failure;
    return batch.Commit().failure;
}

} // namespace frostloom
