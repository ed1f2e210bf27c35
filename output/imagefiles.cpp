#include "imagefiles.h"

namespace frostloom {

std::optional<std::string> WriteBmpFiles(const std::vector<ImageFile> &)
{
    return std::string("not yet");
}

std::optional<FileIdentity> IdentityOf(const std::string &, std::string *)
{
    return std::nullopt;
}

std::optional<std::string> FindSharedFile(const std::vector<LabelledName> &)
{
    return std::nullopt;
}

} // namespace frostloom
