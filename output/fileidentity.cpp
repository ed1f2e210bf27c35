#include "fileidentity.h"

#include "bytepath.h"
#include "filelook.h"
#include "names.h"
#include "systemcalls.h"

#include <map>
#include <utility>

#include <sys/stat.h>

namespace frostloom {

namespace {

std::optional<FileIdentity> Identify(const std::string &fileName, std::string *reason,
                                     std::map<std::string, std::string> *directories)
{
    const auto fail = [&](const std::string &why) -> std::optional<FileIdentity> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (fileName.empty())
        return fail("the file name is empty");
    struct stat status
    {
    };
    bool exists = false;
    if (auto why = Look(fileName, &status, &exists))
        return fail(*why);
    if (exists) {
        FileIdentity identity;
        identity.exists = true;
        identity.device = static_cast<unsigned long long>(status.st_dev);
        identity.inode = static_cast<unsigned long long>(status.st_ino);
        return identity;
    }
    const std::string directory = DirectoryOf(fileName);
    FileIdentity identity;
    identity.name = LastPartOf(fileName);
    if (directories != nullptr) {
        if (const auto known = directories->find(directory); known != directories->end()) {
            identity.directory = known->second;
            return identity;
        }
    }
    int directoryError = 0;
    auto resolved = RealPath(directory, &directoryError);
    if (!resolved)
        return fail(SystemReason(directoryError));
    identity.directory = std::move(*resolved);
    if (directories != nullptr)
        directories->emplace(directory, identity.directory);
    return identity;
}

} // namespace

std::optional<FileIdentity> IdentityOf(const std::string &fileName, std::string *reason)
{
    return Identify(fileName, reason, nullptr);
}

std::optional<OutputProblem> FindSharedFile(const std::vector<LabelledName> &names)
{
    std::map<std::string, const LabelledName *> seen;
    // Names of one batch share their directory; it is resolved once.
    std::map<std::string, std::string> resolvedDirectories;
    for (const LabelledName &entry : names) {
        std::string reason;
        const auto identity = Identify(entry.fileName, &reason, &resolvedDirectories);
        if (!identity)
            return OutputProblem{OutputProblem::Unresolvable, Failure(entry.fileName, reason)};
        std::string key;
        if (identity->exists) {
            key.append("@").append(std::to_string(identity->device));
            key.append(":").append(std::to_string(identity->inode));
        } else {
            key.append(identity->directory).append(1, '\0').append(identity->name);
        }
        const auto [place, fresh] = seen.emplace(key, &entry);
        if (!fresh) {
            const LabelledName &first = *place->second;
            return OutputProblem{OutputProblem::SameFile,
                                 first.label + " \"" + DisplayName(first.fileName) + "\" and "
                                     + entry.label + " \"" + DisplayName(entry.fileName)
                                     + "\" name the same file"};
        }
    }
    return std::nullopt;
}

} // namespace frostloom
