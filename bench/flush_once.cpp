// The least a batch's writing can cost: every file of a directory written again under a
// temporary name beside its target, one flush of the whole file system, then the renames and
// one flush of the directory. bench/durability.sh sets a batch of frostloom-gen against it.
// Usage: flush-once SOURCE_DIR TARGET_DIR
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int fail(const std::string &what)
{
    std::fprintf(stderr, "flush-once: %s: %s\n", what.c_str(), std::strerror(errno));
    return 1;
}

bool readWhole(const std::string &path, std::string *bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char chunk[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, chunk, sizeof chunk)) > 0)
        bytes->append(chunk, static_cast<std::size_t>(got));
    ::close(fd);
    return got == 0;
}

bool writeWhole(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (step < 0)
            return false;
        done += static_cast<std::size_t>(step);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: flush-once SOURCE_DIR TARGET_DIR\n");
        return 2;
    }
    const std::string source = argv[1];
    const std::string target = argv[2];
    std::vector<std::pair<std::string, std::string>> files; // name, bytes
    DIR *dir = ::opendir(source.c_str());
    if (dir == nullptr)
        return fail(source);
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::string bytes;
        if (!readWhole(source + "/" + entry->d_name, &bytes))
            return fail(source + "/" + entry->d_name);
        files.emplace_back(entry->d_name, std::move(bytes));
    }
    ::closedir(dir);

    for (const auto &[name, bytes] : files) {
        const std::string temporary = target + "/.tmp-" + name;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 || !writeWhole(fd, bytes) || ::close(fd) != 0)
            return fail(temporary);
    }
    const int directory = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || ::syncfs(directory) != 0)
        return fail(target);
    for (const auto &[name, bytes] : files) {
        if (::rename((target + "/.tmp-" + name).c_str(), (target + "/" + name).c_str()) != 0)
            return fail(target + "/" + name);
    }
    if (::fsync(directory) != 0)
        return fail(target);
    ::close(directory);
    return 0;
}
