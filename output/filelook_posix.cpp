/*
 * Looks at a name with lstat, and with stat again for a link, so links are followed and a link to
 * nothing is told apart.
 */
#include "filelook.h"

#include "systemcalls.h"

#include <cerrno>

namespace frostloom {

std::optional<std::string> Look(const std::string &name, struct stat *status, bool *exists)
{
    *exists = false;
    if (::lstat(name.c_str(), status) != 0) {
        // A missing name is no error, since a new file may go there.
        if (errno == ENOENT)
            return std::nullopt;
        return SystemReason(errno);
    }
    if (S_ISLNK(status->st_mode) && ::stat(name.c_str(), status) != 0) {
        if (errno == ENOENT)
            return std::string("it is a symbolic link that leads to no file");
        return SystemReason(errno);
    }
    *exists = true;
    return std::nullopt;
}

} // namespace frostloom
