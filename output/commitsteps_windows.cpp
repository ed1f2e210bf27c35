#include "commitsteps.h"

#include "commitcalls.h"

#include "filelook.h"
#include "names.h"
#include "temporaryregistry.h"
#include "widenames.h"

#include <io.h>
#include <windows.h>

namespace frostloom {

namespace {

HANDLE HandleOf(const Descriptor &fd)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd.get()));
}

std::optional<std::string> SystemFailure(const std::string &fileName)
{
    return Failure(fileName, SystemReason(static_cast<int>(::GetLastError())));
}

// The temporary takes the target's name. A file that is there is replaced by ReplaceFileW,
// which keeps its attributes, its permissions and its creation time, as the POSIX writer keeps
// a file's mode, owner and ACL; a new name is a rename written through to the disk.
bool ReplaceOrMove(const ImageTarget &target)
{
    const std::wstring temporary = WideName(target.temporary);
    const std::wstring path = WideName(target.path);
    if (target.exists
        && ::ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                          nullptr, nullptr))
        return true;
    return ::MoveFileExW(temporary.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// A file whose directory takes no new file, written as it is.
std::optional<std::string> WriteAsItIs(const ImageTarget &target)
{
    const HANDLE file = ::CreateFileW(WideName(target.path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return SystemFailure(target.fileName);
    std::string_view rest = target.bytes;
    while (!rest.empty()) {
        DWORD written = 0;
        const auto step = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 1U << 30U));
        if (!::WriteFile(file, rest.data(), step, &written, nullptr)) {
            auto failure = SystemFailure(target.fileName);
            ::CloseHandle(file);
            return failure;
        }
        rest.remove_prefix(written);
    }
    if (!::FlushFileBuffers(file)) {
        auto failure = SystemFailure(target.fileName);
        ::CloseHandle(file);
        return failure;
    }
    if (!::CloseHandle(file))
        return SystemFailure(target.fileName);
    return std::nullopt;
}

} // namespace

std::optional<std::string> FlushTemporaries(const std::vector<ImageTarget *> &targets,
                                            OpenDirectories &)
{
    // Windows has no flush of a whole file system a program may ask for, so each file is
    // flushed through the handle that wrote it, which stays open for its lock.
    for (const ImageTarget *target : targets) {
        if (target->way == WriteWay::Replace && !::FlushFileBuffers(HandleOf(target->writer)))
            return SystemFailure(target->fileName);
    }
    return std::nullopt;
}

std::optional<std::string> TakeName(const ImageTarget &target)
{
    if (!ReplaceOrMove(target))
        return SystemFailure(target.fileName);
    return std::nullopt;
}

std::optional<std::string> WriteInPlace(const ImageTarget &target)
{
    return WriteAsItIs(target);
}

std::optional<std::string> FlushDirectories(const OpenDirectories &)
{
    // Each rename was written through (MOVEFILE_WRITE_THROUGH), the directory's entry with it.
    return std::nullopt;
}

} // namespace frostloom
