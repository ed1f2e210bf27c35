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
template <typename Groups> std::vector<const ImageTarget *> TargetsOf(const Groups &groups)
{
    std::vector<const ImageTarget *> targets;
    for (const auto &group : groups) {
        for (const ImageTarget &target : group->targets)
            targets.push_back(&target);
    }
    return targets;
}

std::vector<std::string> NamesOf(const std::vector<ImageTarget> &targets)
{
    std::vector<std::string> names;
    for (const ImageTarget &target : targets)
        names.push_back(target.fileName);
    return names;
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
    for (ImageTarget &target : group->targets) {
        if (target.way == WriteWay::Replace) {
            if (auto failure = WriteTemporary(target))
                return failure;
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
    for (const auto &group : groups) {
        std::vector<std::string> written;
        auto failure = RenameIntoPlace(group->targets, written);
        // Written last, since what they held cannot be put back.
        if (!failure)
            failure = WriteThrough(group->targets, written);
        if (failure) {
            // What did take its name is flushed as far as it can be before the report.
            static_cast<void>(FlushDirectories(directories));
            outcome.failure = *failure + AlreadyReplaced(written);
            return outcome;
        }
        ++outcome.groupsInPlace;
    }
    if (auto failure = FlushDirectories(directories)) {
        outcome.failure = *failure
                          + AlreadyReplaced(groups.size() == 1 ? NamesOf(groups.front()->targets)
                                                               : std::vector<std::string>());
    }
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
