#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// A directory of each test's own for the output layer's suites, and files read, written and
// listed in it through the system's calls.

namespace frostloom {

// Files are read and listed through the system's own calls: a name that is not valid UTF-8 is
// taken as the bytes it is.
inline std::optional<std::string> ReadFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char chunk[4096];
    ssize_t step = 0;
    while ((step = ::read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(step));
    ::close(fd);
    if (step < 0)
        return std::nullopt;
    return bytes;
}

inline bool WriteFile(const std::string &path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return ::close(fd) == 0 && written;
}

inline std::set<std::string> EntriesOf(const std::string &directory)
{
    std::set<std::string> names;
    DIR *dir = ::opendir(directory.c_str());
    if (dir == nullptr)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    ::closedir(dir);
    return names;
}

// Sets or clears an inode flag (immutable, append-only) that binds root as well.
inline bool SetInodeFlag(const std::string &path, int flag, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | flag : flags & ~flag;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

inline int RemoveEntry(const char *path, const struct stat *, int, FTW *)
{
    ::remove(path);
    return 0;
}

// A directory of the test's own, removed with all it holds: its names may be any bytes, which a
// QTemporaryDir could not remove.
class Sandbox
{
public:
    Sandbox()
    {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/frostloom-test-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            m_root = pattern;
    }
    ~Sandbox()
    {
        for (auto undo = m_undo.rbegin(); undo != m_undo.rend(); ++undo)
            (*undo)();
        if (!m_root.empty())
            ::nftw(m_root.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    bool valid() const { return !m_root.empty(); }
    const std::string &root() const { return m_root; }
    std::string operator/(const std::string &name) const { return m_root + "/" + name; }

    // Keeps a file from being written, or a directory from taking a new entry, until the sandbox
    // goes; returns whether it holds. Root passes over permission bits, so for root the entry is
    // made immutable instead.
    bool Lock(const std::string &name)
    {
        const std::string path = *this / name;
        struct stat status
        {
        };
        if (::lstat(path.c_str(), &status) != 0)
            return false;
        const mode_t mode = status.st_mode & 07777;
        if (::geteuid() == 0) {
            if (!SetFlag(name, FS_IMMUTABLE_FL))
                return false;
        } else {
            if (::chmod(path.c_str(), mode & ~0222U) != 0)
                return false;
            m_undo.emplace_back([path, mode] { ::chmod(path.c_str(), mode); });
        }
        if (!S_ISDIR(status.st_mode))
            return ::access(path.c_str(), W_OK) != 0;
        const std::string probe = path + "/probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

    // An inode flag, cleared again before the sandbox goes.
    bool SetFlag(const std::string &name, int flag)
    {
        const std::string path = *this / name;
        if (!SetInodeFlag(path, flag, true))
            return false;
        m_undo.emplace_back([path, flag] { SetInodeFlag(path, flag, false); });
        return true;
    }

private:
    std::string m_root;
    std::vector<std::function<void()>> m_undo;
};

} // namespace frostloom
