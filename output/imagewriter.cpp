#include "imagewriter.h"

#include "commitsteps.h"
#include "stagesteps.h"
#include "temporaryregistry.h"
#include "writetarget.h"

#include <utility>

#include <unistd.h>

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

} // namespace

struct ImageBatch::Group
{
    std::vector<ImageTarget> targets;

    ~Group()
    {
        for (const ImageTarget &target : targets) {
            if (!target.temporary.empty()) {
                ::unlink(target.temporary.c_str());
                ForgetTemporary(target.temporary);
            }
        }
    }
};

ImageBatch::ImageBatch() = default;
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
    // Only a few descriptors are kept open across a batch: more waiting files are flushed with
    // their file system at once.
    std::size_t held = 0;
    for (const auto &staged : m_groups) {
        for (const ImageTarget &target : staged->targets)
            held += target.writer.valid() ? 1 : 0;
    }
    for (ImageTarget &target : group->targets) {
        if (target.way == WriteWay::Replace) {
            if (auto failure = WriteTemporary(target, held < kFlushEachUpTo))
                return failure;
            held += target.writer.valid() ? 1 : 0;
        }
    }
    // Every picture is encoded by now: a group keeps none of them, nor the caller's memory
    // under them.
    for (ImageTarget &target : group->targets)
        target.file = nullptr;
    m_groups.push_back(std::move(group));
    return std::nullopt;
}

ImageBatch::Outcome ImageBatch::Commit()
{
    Outcome outcome;
    // Whatever happens, nothing staged now is staged afterwards: what did not take its name is
    // removed as the groups go.
    const std::vector<std::unique_ptr<Group>> groups = std::move(m_groups);
    m_groups.clear();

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
