#include "commitsteps.h"

#include "commitcalls.h"
#include "filelook.h"
#include "temporaryregistry.h"

#include "names.h"

namespace frostloom {

namespace {

// Names a message lists before it only counts the rest.
constexpr std::size_t kNamesListed = 8;

} // namespace

std::string DurabilityUnknown(const std::vector<std::string> &names)
{
    if (names.empty())
        return {};
    std::string text = " Not known to be on disk: ";
    for (std::size_t i = 0; i < names.size() && i < kNamesListed; ++i)
        text += (i == 0 ? "\"" : ", \"") + DisplayName(names[i]) + "\"";
    if (names.size() > kNamesListed)
        text += " and " + std::to_string(names.size() - kNamesListed) + " more";
    return text + ".";
}

std::string AlreadyReplaced(const std::vector<std::string> &names)
{
    if (names.empty())
        return {};
    std::string text = " Already written: ";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "\"" : ", \"") + DisplayName(names[i]) + "\"";
    return text + ".";
}

std::optional<std::string> RenameIntoPlace(std::vector<ImageTarget> &targets,
                                           std::vector<std::string> &written)
{
    for (ImageTarget &target : targets) {
        if (target.way != WriteWay::Replace)
            continue;
        if (auto failure = TakeName(target))
            return failure;
        ForgetTemporary(target.temporary);
        target.temporary.clear();
        written.push_back(target.fileName);
        // Its data is on disk already; a network file system may still keep an error until the
        // last close, and that is a failure of the file now in place.
        if (const int error = target.writer.Close(); error != 0)
            return Failure(target.fileName, SystemReason(error));
    }
    return std::nullopt;
}

std::optional<std::string> WriteThrough(const std::vector<ImageTarget> &targets,
                                        std::vector<std::string> &written)
{
    for (const ImageTarget &target : targets) {
        if (target.way == WriteWay::Replace)
            continue;
        if (auto failure = WriteInPlace(target))
            return failure;
        written.push_back(target.fileName);
    }
    return std::nullopt;
}

} // namespace frostloom
