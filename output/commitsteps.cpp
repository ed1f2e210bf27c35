#include "commitsteps.h"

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

} // namespace frostloom
