/*
 * Builds the one-line report for a file that cannot be written.
 */
#include "filelook.h"

#include "names.h"

namespace frostloom {

std::string Failure(const std::string &fileName, const std::string &reason)
{
    return "Cannot write \"" + DisplayName(fileName) + "\": " + reason + ".";
}

} // namespace frostloom
