#include "temporarysweep.h"

#include "bytepath.h"
#include "widenames.h"

#include <vector>

#include <windows.h>

namespace frostloom {

namespace {

constexpr unsigned long long kTicksASecond = 10'000'000; // FILETIME counts 100 ns

unsigned long long Ticks(const FILETIME &time)
{
    return static_cast<unsigned long long>(time.dwHighDateTime) << 32U | time.dwLowDateTime;
}

bool IsPlainFile(DWORD attributes)
{
    return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

// The names that may be temporaries, read in full before any is removed.
std::vector<std::wstring> TemporaryNamesIn(const std::string &directory)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileExW(
        WideName(JoinPath(directory, std::string(kTemporaryPrefix) + "*")).c_str(), FindExInfoBasic,
        &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (IsPlainFile(found.dwFileAttributes) && IsTemporaryName(NarrowName(found.cFileName)))
            names.emplace_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

// Opened without following a link, for deletion, sharing everything a live writer holds it with.
void RemoveIfAbandoned(const std::wstring &path, unsigned long long lastChangeBefore)
{
    const HANDLE file = ::CreateFileW(
        path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    BY_HANDLE_FILE_INFORMATION information{};
    OVERLAPPED whole{};
    // A live writer holds this lock for as long as the temporary is its own; held now, no
    // writer can claim the file, and the file deleted is the one opened, whatever its name
    // has become.
    if (::GetFileInformationByHandle(file, &information)
        && IsPlainFile(information.dwFileAttributes)
        && Ticks(information.ftLastWriteTime) < lastChangeBefore
        && ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                        MAXDWORD, &whole)) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        static_cast<void>(::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                                       sizeof disposition));
    }
    ::CloseHandle(file);
}

} // namespace

void SweepAbandonedTemporaries(const std::string &directory)
{
    const std::vector<std::wstring> names = TemporaryNamesIn(directory);
    if (names.empty())
        return;
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const unsigned long long lastChangeBefore =
        Ticks(now) - static_cast<unsigned long long>(kAbandonedAfter.count()) * kTicksASecond;
    const std::wstring prefix = WideName(JoinPath(directory, ""));
    for (const std::wstring &name : names)
        RemoveIfAbandoned(prefix + name, lastChangeBefore);
}

} // namespace frostloom
