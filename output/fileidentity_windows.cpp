#include "fileidentity.h"
#include "filelook.h"
#include "identitycalls.h"
#include "systemcalls.h"
#include "widenames.h"

#include <io.h>
#include <windows.h>

namespace frostloom {

namespace {

// A file is known by its volume's serial number and its index on that volume.
bool IdentifyHandle(HANDLE file, unsigned long long *device, unsigned long long *inode,
                    DWORD *attributes)
{
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(file, &information))
        return false;
    *device = information.dwVolumeSerialNumber;
    *inode = static_cast<unsigned long long>(information.nFileIndexHigh) << 32U
             | information.nFileIndexLow;
    *attributes = information.dwFileAttributes;
    return true;
}

HANDLE OpenToIdentify(const std::string &name)
{
    return ::CreateFileW(WideName(name).c_str(), 0,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

std::optional<DirectoryIdentity> IdentifyDirectory(const std::string &directory, int *error)
{
    const HANDLE file = OpenToIdentify(directory);
    DirectoryIdentity identity;
    DWORD attributes = 0;
    if (file == INVALID_HANDLE_VALUE
        || !IdentifyHandle(file, &identity.device, &identity.inode, &attributes)) {
        *error = static_cast<int>(::GetLastError());
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        return std::nullopt;
    }
    ::CloseHandle(file);
    // Windows's own file systems, NTFS, FAT and exFAT, all take names that differ only in case
    // for one name, and so do the shares it mounts.
    identity.ignoresCase = true;
    return identity;
}

std::optional<std::string> IdentifyExisting(const std::string &fileName, FileIdentity *identity)
{
    struct stat status
    {
    };
    if (auto why = Look(fileName, &status, &identity->exists))
        return why;
    if (!identity->exists)
        return std::nullopt;
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
        // A device has no index on a volume; it is known by its name, and the writer refuses it.
        identity->name = CaseFolded(fileName);
        return std::nullopt;
    }
    const HANDLE file = OpenToIdentify(fileName);
    DWORD attributes = 0;
    if (file == INVALID_HANDLE_VALUE
        || !IdentifyHandle(file, &identity->device, &identity->inode, &attributes)) {
        const auto error = static_cast<int>(::GetLastError());
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
        return SystemReason(error);
    }
    ::CloseHandle(file);
    return std::nullopt;
}

std::optional<FileIdentity> IdentityOfStream(int fd)
{
    const auto stream = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (stream == INVALID_HANDLE_VALUE || ::GetFileType(stream) != FILE_TYPE_DISK)
        return std::nullopt;
    FileIdentity identity;
    DWORD attributes = 0;
    if (!IdentifyHandle(stream, &identity.device, &identity.inode, &attributes)
        || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    identity.exists = true;
    return identity;
}

} // namespace frostloom
