/*
 * The Windows side of the same calls. Names are UTF-8 bytes converted to and from the system's
 * UTF-16, and an error is the value GetLastError gave. Descriptors are the C library's, each
 * mapped to its system handle by HandleOf before a call. WriteAll sends text to a console as
 * UTF-16 through WriteToConsole and anything else as raw bytes in chunks. OpenForReading opens the
 * name with CreateFileW and wraps the handle in a C-library descriptor, which Descriptor then
 * closes.
 */
#include "systemcalls.h"
#include "widenames.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace frostloom {

namespace {

HANDLE HandleOf(int fd)
{
    // An fd the C library does not know gives INVALID_HANDLE_VALUE, which WriteAll checks.
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

// A console shows UTF-16; the bytes of a line go to it converted, so that a name reads as it
// does in the file manager, whatever code page the console has.
bool WriteToConsole(HANDLE console, std::string_view bytes, int *error)
{
    DWORD mode = 0;
    // The return value means "handled". It is false only when the handle is not a console, so
    // WriteAll falls back to WriteFile; otherwise it is true, with *error set to 0 or to the
    // failure.
    if (!::GetConsoleMode(console, &mode))
        return false;
    const std::wstring text = WideName(std::string(bytes));
    std::wstring_view rest = text;
    while (!rest.empty()) {
        DWORD written = 0;
        // At most 16384 UTF-16 units go in each call; written may be fewer, and the rest goes on
        // the next turn.
        const auto step = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 16384));
        if (!::WriteConsoleW(console, rest.data(), step, &written, nullptr)) {
            *error = static_cast<int>(::GetLastError());
            return true;
        }
        rest.remove_prefix(written);
    }
    *error = 0;
    return true;
}

} // namespace

std::wstring WideName(const std::string &name)
{
    if (name.empty())
        return {};
    // The first call, with no buffer, asks for the length in UTF-16 units, and the second fills a
    // string of that length; a size of 0 leaves the result empty.
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(),
                          size);
    return wide;
}

std::string NarrowName(const std::wstring &name)
{
    if (name.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), narrow.data(),
                          size, nullptr, nullptr);
    return narrow;
}

std::string SystemReason(int error)
{
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    // With no text from the system, the number stands alone, as in "error 5".
    if (length == 0 || text == nullptr)
        return "error " + std::to_string(static_cast<unsigned long>(error));
    const std::unique_ptr<wchar_t, decltype(&::LocalFree)> owned(text, &::LocalFree);
    std::string reason = NarrowName(std::wstring(text, length));
    // The system's sentences end in a full stop and a line break; the messages put their own.
    while (!reason.empty()
           && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '
               || reason.back() == '.'))
        reason.pop_back();
    // Trimmed as above, "Access is denied.\r\n" is returned as "Access is denied".
    return reason;
}

int WriteAll(int fd, std::string_view bytes)
{
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    if (int error = 0; WriteToConsole(handle, bytes, &error))
        return error;
    while (!bytes.empty()) {
        DWORD written = 0;
        // Taking at most 1<<30 bytes per call keeps the count within a DWORD for any string
        // length.
        const auto step = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30U));
        if (!::WriteFile(handle, bytes.data(), step, &written, nullptr))
            return static_cast<int>(::GetLastError());
        bytes.remove_prefix(written);
    }
    return 0;
}

std::optional<std::string> RealPath(const std::string &path, int *error)
{
    // No access rights are asked for, only a handle whose name can be read;
    // FILE_FLAG_BACKUP_SEMANTICS lets a directory be opened as well as a file.
    const HANDLE file = ::CreateFileW(WideName(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (error != nullptr)
            *error = static_cast<int>(::GetLastError());
        return std::nullopt;
    }
    std::wstring resolved(32768, L'\0');
    const DWORD length =
        ::GetFinalPathNameByHandleW(file, resolved.data(), static_cast<DWORD>(resolved.size()), 0);
    // Read before CloseHandle, which may set its own error.
    const DWORD lastError = ::GetLastError();
    ::CloseHandle(file);
    // When the buffer is too small, the call returns the size it needs, so a length not below the
    // buffer's size is a failure just as 0 is.
    if (length == 0 || length >= resolved.size()) {
        if (error != nullptr)
            *error = static_cast<int>(lastError);
        return std::nullopt;
    }
    resolved.resize(length);
    // The result starts with the extended prefix: "\\?\C:\x" becomes "C:\x", and
    // "\\?\UNC\host\share" becomes "\\host\share", by keeping the prefix's last backslash and
    // putting one more before it.
    if (resolved.starts_with(L"\\\\?\\UNC\\"))
        resolved = L"\\" + resolved.substr(7);
    else if (resolved.starts_with(L"\\\\?\\"))
        resolved.erase(0, 4);
    return NarrowName(resolved);
}

int RemoveFile(const std::string &path)
{
    return ::DeleteFileW(WideName(path).c_str()) ? 0 : static_cast<int>(::GetLastError());
}

bool IsTerminal(int fd)
{
    DWORD mode = 0;
    const HANDLE handle = HandleOf(fd);
    return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR
           && ::GetConsoleMode(handle, &mode);
}

std::size_t NameMaxIn(const std::string &)
{
    // Windows counts a name's length in UTF-16 units, not in these bytes: a name too long is
    // refused by the call that creates it, in the system's words.
    return std::string::npos;
}

std::optional<std::size_t> OpenFileLimit()
{
    // The C library's table of descriptors, each temporary's handle taking one.
    return 2048;
}

Descriptor::~Descriptor()
{
    if (m_fd >= 0)
        ::_close(m_fd);
}

int Descriptor::Close()
{
    const int fd = std::exchange(m_fd, -1);
    if (fd < 0 || ::_close(fd) == 0)
        return 0;
    // The C library keeps the system's own error beside its errno.
    return static_cast<int>(_doserrno);
}

Descriptor OpenForReading(const std::string &path, int *error)
{
    const HANDLE file = ::CreateFileW(WideName(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = static_cast<int>(::GetLastError());
        return {};
    }
    // On success the descriptor owns the handle, and closing the descriptor closes the handle. On
    // failure the handle is closed here and an invalid descriptor of -1 is returned.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        *error = ERROR_TOO_MANY_OPEN_FILES;
        ::CloseHandle(file);
    }
    return Descriptor(fd);
}

long ReadSome(int fd, char *buffer, std::size_t size, int *error)
{
    const HANDLE handle = HandleOf(fd);
    DWORD got = 0;
    // A read of more than 1<<30 bytes is cut to that, since ReadFile's count is a DWORD; the
    // caller gets the count actually read.
    const auto step = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30U));
    if (!::ReadFile(handle, buffer, step, &got, nullptr)) {
        const DWORD lastError = ::GetLastError();
        // A pipe whose writer has gone is at its end.
        if (lastError == ERROR_BROKEN_PIPE)
            return 0;
        *error = static_cast<int>(lastError);
        return -1;
    }
    return static_cast<long>(got);
}

} // namespace frostloom
