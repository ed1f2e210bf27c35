/*
 * Gives the Windows form of Look. It takes attributes by name, and opens the name where attributes
 * alone cannot tell a link's target or a device from a file. Each result is reported as a stat
 * mode of regular file, directory or character device.
 */
#include "filelook.h"

#include "systemcalls.h"
#include "widenames.h"

#include <windows.h>

namespace frostloom {

std::optional<std::string> Look(const std::string &name, struct stat *status, bool *exists)
{
    *exists = false;
    const std::wstring wide = WideName(name);
    WIN32_FILE_ATTRIBUTE_DATA found{};
    if (!::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &found)) {
        const DWORD error = ::GetLastError();
        // Only ERROR_FILE_NOT_FOUND means a name not there; any other error leads to an attempt to
        // open the name.
        if (error == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        // A device has no attributes to give, but opens.
        const HANDLE device =
            ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, 0, nullptr);
        if (device == INVALID_HANDLE_VALUE)
            return SystemReason(static_cast<int>(error));
        ::CloseHandle(device);
        *status = {};
        status->st_mode = S_IFCHR;
        *exists = true;
        return std::nullopt;
    }
    bool disk = true;
    // A plain directory keeps the attributes already read; files and reparse points are opened.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0
        || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // A link is followed, as writing follows it; a device (NUL, CON, a pipe) is told from a
        // file by the handle it opens to.
        const HANDLE file =
            ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            // A target missing at open, though the name itself had attributes, is reported as a
            // link to nothing.
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                return std::string("it is a symbolic link that leads to no file");
            return SystemReason(static_cast<int>(error));
        }
        disk = ::GetFileType(file) == FILE_TYPE_DISK;
        BY_HANDLE_FILE_INFORMATION information{};
        // The handle reaches the link's target, so its attributes replace the link's own. If the
        // call fails, the link's attributes stay.
        if (disk && ::GetFileInformationByHandle(file, &information))
            found.dwFileAttributes = information.dwFileAttributes;
        ::CloseHandle(file);
    }
    *status = {};
    // NUL opens to a handle that is not a disk file, so it is given S_IFCHR; a disk handle gives a
    // directory or a regular file by its attributes.
    status->st_mode = !disk                                                      ? S_IFCHR
                      : (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? S_IFDIR
                                                                                 : S_IFREG;
    *exists = true;
    return std::nullopt;
}

} // namespace frostloom
