#include "stagesteps.h"

#include "stagecalls.h"

#include "bytepath.h"
#include "filelook.h"
#include "systemcalls.h"
#include "temporaryregistry.h"
#include "widenames.h"

#include <utility>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace frostloom {

namespace {

// Where a link ends, so that the file it leads to is the one replaced and the link stays.
std::optional<std::string> FollowLink(const std::string &name, int *error)
{
    const DWORD attributes = ::GetFileAttributesW(WideName(name).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return name;
    return RealPath(name, error);
}

// Whether the file may be written, asked by opening it for writing as replacing it will need.
int CheckWritable(const std::string &path)
{
    const HANDLE file = ::CreateFileW(WideName(path).c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return static_cast<int>(::GetLastError());
    ::CloseHandle(file);
    return 0;
}

} // namespace

std::optional<std::string> ResolveExistingTarget(ImageTarget &target)
{
    const std::string &name = target.fileName;
    if (!S_ISREG(target.status.st_mode))
        return Failure(name,
                       "it is a device or a pipe, which frostloom-gen writes to only on POSIX "
                       "systems");
    int error = 0;
    const auto resolved = FollowLink(name, &error);
    if (!resolved)
        return Failure(name, SystemReason(error));
    target.path = *resolved;
    if (const int writable = CheckWritable(target.path); writable != 0)
        return Failure(name, SystemReason(writable));
    return std::nullopt;
}

std::optional<std::string> WriteTemporary(ImageTarget &target)
{
    const std::string directory = DirectoryOf(target.path);
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && error == ERROR_FILE_EXISTS; ++attempt) {
        target.temporary = TemporaryName(directory, attempt);
        RegisterTemporary(target.temporary);
        // Shared for deletion, so that it can take its name while open, and so that Ctrl+C can
        // remove it; shared for reading, so that a sweeping run can open it to try its lock.
        file = ::CreateFileW(WideName(target.temporary).c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        error = file != INVALID_HANDLE_VALUE ? 0 : ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS)
            error = ERROR_FILE_EXISTS;
        if (error != 0)
            ForgetTemporary(target.temporary);
    }
    if (error != 0) {
        target.temporary.clear();
        // A writable file in a directory that takes no new file can still be written in place.
        if (target.exists && error == ERROR_ACCESS_DENIED) {
            target.way = WriteWay::InPlace;
            return EncodeInMemory(target);
        }
        return Failure(target.fileName, SystemReason(static_cast<int>(error)));
    }
    // Locked before anything is written, and held until the temporary takes its name: the mark
    // that tells a sweeping run it is alive (see temporarysweep.h).
    OVERLAPPED whole{};
    static_cast<void>(::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                                   MAXDWORD, MAXDWORD, &whole));
    Descriptor fd(::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY));
    if (!fd.valid()) {
        ::CloseHandle(file);
        return Failure(target.fileName, SystemReason(ERROR_TOO_MANY_OPEN_FILES));
    }
    // The file replaced keeps its attributes and its permissions: ReplaceFileW carries them
    // over when the temporary takes its name.
    if (auto failure = WriteEncoded(target, fd.get()))
        return failure;
    target.writer = std::move(fd);
    return std::nullopt;
}

} // namespace frostloom
