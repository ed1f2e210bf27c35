#include "fifoguard.h"
#include "imagewriter.h"
#include "names.h"
#include "sandbox.h"
#include "testpicture.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace frostloom {
namespace {

bool IsLink(const std::string &path)
{
    struct stat status
    {
    };
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::string LinkTarget(const std::string &path)
{
    char target[4096];
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
    return length < 0 ? std::string() : std::string(target, static_cast<std::size_t>(length));
}

// Every entry below root, by relative name, with its kind, mode and contents, so that a changed
// file, a replaced link or device and a left-over temporary file all show.
void Describe(const std::string &root, const std::string &relative,
              std::map<std::string, std::string> &entries)
{
    for (const std::string &name : EntriesOf(relative.empty() ? root : root + "/" + relative)) {
        const std::string key = relative.empty() ? name : relative + "/" + name;
        const std::string path = root + "/" + key;
        struct stat status
        {
        };
        if (::lstat(path.c_str(), &status) != 0) {
            entries[key] = "unreadable";
            continue;
        }
        std::string description = std::to_string(status.st_mode) + " ";
        if (S_ISDIR(status.st_mode))
            Describe(root, key, entries);
        else if (S_ISLNK(status.st_mode))
            description += "-> " + LinkTarget(path);
        else if (S_ISREG(status.st_mode))
            description += ReadFile(path).value_or("unreadable");
        else
            description += std::to_string(status.st_rdev);
        entries[key] = description;
    }
}

std::map<std::string, std::string> Snapshot(const std::string &root)
{
    std::map<std::string, std::string> entries;
    Describe(root, "", entries);
    return entries;
}

// The names that came, went or changed, shown safely: a file's bytes would swamp the message.
std::string Differences(const std::map<std::string, std::string> &before,
                        const std::map<std::string, std::string> &after)
{
    std::string text;
    for (const auto &[name, description] : before) {
        const auto found = after.find(name);
        if (found == after.end())
            text += "gone: " + DisplayName(name) + "\n";
        else if (found->second != description)
            text += "changed: " + DisplayName(name) + "\n";
    }
    for (const auto &[name, description] : after) {
        if (before.count(name) == 0)
            text += "new: " + DisplayName(name) + "\n";
    }
    return text;
}

// Sets the process's umask for the life of the object.
class Umask
{
public:
    explicit Umask(mode_t mask) : m_saved(::umask(mask)) {}
    ~Umask() { ::umask(m_saved); }
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_saved;
};

// Runs the call on a thread of its own that file permissions bind as they bind any user: root
// passes over them, so that thread drops the capabilities that let it (capabilities belong to a
// thread, and the thread ends with the call).
template <typename Call> auto AsPermissionsBind(Call call)
{
    decltype(call()) result{};
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                data[0].effective &= ~(1U << capability);
            ::syscall(SYS_capset, &header, data);
        }
        result = call();
    }).join();
    return result;
}

// The suite compares files as Qt reads pictures from them.
std::optional<QByteArray> ReadFileBytes(const std::string &path)
{
    const auto bytes = ReadFile(path);
    if (!bytes)
        return std::nullopt;
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
}

// Each salt gives other colours, so a picture written under the wrong name shows.
QImage VariedQImage(int width, int height, int salt)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 8 + y + salt) & 0xFF, (y * 8 + 3 * x) & 0xFF, salt & 0xFF));
    }
    return image;
}

Picture VariedImage(int width, int height, int salt)
{
    return TestPicture(VariedQImage(width, height, salt));
}

bool HoldsPicture(const std::optional<QByteArray> &bytes, const Picture &picture)
{
    const QImage image = ImageOf(picture);
    if (!bytes)
        return false;
    const QImage read = QImage::fromData(*bytes, "BMP");
    return !read.isNull()
           && read.convertToFormat(QImage::Format_RGB32)
                  == image.convertToFormat(QImage::Format_RGB32);
}

std::uint32_t le32(const QByteArray &bytes, qsizetype offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(offset + i));
    return value;
}

std::uint16_t le16(const QByteArray &bytes, qsizetype offset)
{
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes.at(offset))
                                      | static_cast<std::uint8_t>(bytes.at(offset + 1)) << 8);
}

// Every component takes many values and red, green and blue differ in most pixels, so a swapped
// channel, a flipped row order or a lost row shows.
template <int W, int H> void FillVaried(PixelCanvas<W, H> &canvas, int salt)
{
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            canvas.Plot(
                x, y,
                RgbColor::fromComponents(static_cast<std::uint8_t>(x * 8 + y + salt),
                                         static_cast<std::uint8_t>(y * 8 + 3 * x),
                                         static_cast<std::uint8_t>(255 - 5 * x - 7 * y + salt)));
        }
    }
}

// Decodes the pixels straight from the bytes as well as through QImage: a reader that forgives a
// malformed header could otherwise hide it.
template <int W, int H>
void ExpectBmpOf(const std::optional<QByteArray> &file, const PixelCanvas<W, H> &canvas)
{
    ASSERT_TRUE(file.has_value());
    const QByteArray &bytes = *file;
    const qsizetype stride = (W * 3 + 3) / 4 * 4;
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(le32(bytes, 2), static_cast<std::uint32_t>(bytes.size())); // file size
    EXPECT_EQ(le32(bytes, 18), static_cast<std::uint32_t>(W));
    EXPECT_EQ(le32(bytes, 22), static_cast<std::uint32_t>(H)); // positive: rows bottom-up
    EXPECT_EQ(le16(bytes, 26), 1U);                            // planes
    EXPECT_EQ(le16(bytes, 28), 24U);                           // bits per pixel
    EXPECT_EQ(le32(bytes, 30), 0U);                            // uncompressed
    const std::uint32_t pixelOffset = le32(bytes, 10);
    ASSERT_LE(pixelOffset + stride * H, static_cast<std::uint64_t>(bytes.size()));

    int rawMismatches = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const qsizetype at = pixelOffset + (H - 1 - y) * stride + x * 3;
            const RgbColor stored =
                RgbColor::fromComponents(static_cast<std::uint8_t>(bytes.at(at + 2)),
                                         static_cast<std::uint8_t>(bytes.at(at + 1)),
                                         static_cast<std::uint8_t>(bytes.at(at)));
            if (stored != canvas.pixel(x, y) && ++rawMismatches <= 3)
                ADD_FAILURE() << "raw pixel (" << x << ", " << y << ") is " << stored.value();
        }
    }
    EXPECT_EQ(rawMismatches, 0);

    const QImage image = QImage::fromData(bytes, "BMP");
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), W);
    ASSERT_EQ(image.height(), H);
    int readMismatches = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const QRgb p = image.pixel(x, y);
            const RgbColor read = RgbColor::fromComponents(static_cast<std::uint8_t>(qRed(p)),
                                                           static_cast<std::uint8_t>(qGreen(p)),
                                                           static_cast<std::uint8_t>(qBlue(p)));
            if (read != canvas.pixel(x, y) && ++readMismatches <= 3)
                ADD_FAILURE() << "read-back pixel (" << x << ", " << y << ") is " << read.value();
        }
    }
    EXPECT_EQ(readMismatches, 0);
}

TEST(WriteImageFiles, WritesEachPictureAsA24BitBmp)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    TileCanvas tile;
    FillVaried(tile, 0);
    // 27 pixels make 81 bytes a row, which BMP pads to 84.
    PixelCanvas<27, 23> swatch;
    FillVaried(swatch, 11);

    const auto failure = WriteImageFiles(
        {{CanvasPicture(tile), box / "tile.bmp"}, {CanvasPicture(swatch), box / "swatch.bmp"}});
    ASSERT_FALSE(failure) << *failure;
    {
        SCOPED_TRACE("tile");
        ExpectBmpOf(ReadFileBytes(box / "tile.bmp"), tile);
    }
    {
        SCOPED_TRACE("swatch");
        ExpectBmpOf(ReadFileBytes(box / "swatch.bmp"), swatch);
    }
    EXPECT_EQ(EntriesOf(box.root()), (std::set<std::string>{"swatch.bmp", "tile.bmp"}));
}

// The golden tile was written by the writer this one replaced: a picture read from it must come
// out byte for byte, header included.
TEST(WriteImageFiles, WritesTheGoldenTileByteForByte)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    const auto golden = ReadFileBytes(FROSTLOOM_GOLDEN_DIR "/seed1-default-tile.bmp");
    ASSERT_TRUE(golden && !golden->isEmpty());
    const QImage image = QImage::fromData(*golden, "BMP");
    ASSERT_FALSE(image.isNull());

    const auto failure = WriteImageFiles({{TestPicture(image), box / "tile.bmp"}});
    ASSERT_FALSE(failure) << *failure;
    const auto written = ReadFileBytes(box / "tile.bmp");
    ASSERT_TRUE(written);
    ASSERT_EQ(written->size(), golden->size());
    qsizetype firstDifference = 0;
    while (firstDifference < written->size()
           && written->at(firstDifference) == golden->at(firstDifference)) {
        ++firstDifference;
    }
    EXPECT_EQ(firstDifference, written->size()) << "first differing byte at this offset";
}

TEST(WriteImageFiles, ReplacesAnExistingFileWhole)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    // Longer than the picture, so that a write over it without truncation leaves a tail.
    ASSERT_TRUE(WriteFile(box / "tile.bmp", std::string(10000, 'x')));
    const Picture image = VariedImage(32, 32, 7);

    const auto failure = WriteImageFiles({{image, box / "tile.bmp"}});
    ASSERT_FALSE(failure) << *failure;
    const auto written = ReadFileBytes(box / "tile.bmp");
    EXPECT_TRUE(HoldsPicture(written, image));
    EXPECT_EQ(written.value_or("").size(), 54 + 32 * 32 * 3);
    EXPECT_EQ(EntriesOf(box.root()), std::set<std::string>{"tile.bmp"});
}

TEST(WriteImageFiles, NamesAreTheSystemsBytes)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    const Picture first = VariedImage(32, 32, 1);
    auto failure = WriteImageFiles({{first, box / "caf\xE9.bmp"}});
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(EntriesOf(box.root()), std::set<std::string>{"caf\xE9.bmp"});
    EXPECT_TRUE(HoldsPicture(ReadFileBytes(box / "caf\xE9.bmp"), first));

    // One byte apart, and neither is valid UTF-8: a conversion through text would make them one.
    const Picture second = VariedImage(32, 32, 2);
    const Picture third = VariedImage(32, 32, 3);
    failure = WriteImageFiles({{second, box / "a\xE9"}, {third, box / "a\xE8"}});
    ASSERT_FALSE(failure) << *failure;
    EXPECT_EQ(EntriesOf(box.root()), (std::set<std::string>{"a\xE8", "a\xE9", "caf\xE9.bmp"}));
    EXPECT_TRUE(HoldsPicture(ReadFileBytes(box / "a\xE9"), second));
    EXPECT_TRUE(HoldsPicture(ReadFileBytes(box / "a\xE8"), third));
}

// A link to a link to a file in another directory, both relative: the links stay as they were
// and the file at the end takes the picture, its mode kept.
TEST(WriteImageFiles, FollowsLinksAndKeepsThem)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    ASSERT_EQ(::mkdir((box / "real").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFile(box / "real/target.bmp", "old"));
    ASSERT_EQ(::chmod((box / "real/target.bmp").c_str(), 0640), 0);
    ASSERT_EQ(::symlink("real/target.bmp", (box / "link.bmp").c_str()), 0);
    ASSERT_EQ(::symlink("link.bmp", (box / "outer.bmp").c_str()), 0);
    const Picture image = VariedImage(32, 32, 4);

    const auto failure = WriteImageFiles({{image, box / "outer.bmp"}});
    ASSERT_FALSE(failure) << *failure;
    EXPECT_TRUE(IsLink(box / "outer.bmp"));
    EXPECT_EQ(LinkTarget(box / "outer.bmp"), "link.bmp");
    EXPECT_TRUE(IsLink(box / "link.bmp"));
    EXPECT_EQ(LinkTarget(box / "link.bmp"), "real/target.bmp");
    EXPECT_TRUE(HoldsPicture(ReadFileBytes(box / "real/target.bmp"), image));
    struct stat status
    {
    };
    ASSERT_EQ(::stat((box / "real/target.bmp").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640U);
    EXPECT_EQ(EntriesOf(box.root()), (std::set<std::string>{"link.bmp", "outer.bmp", "real"}));
    EXPECT_EQ(EntriesOf(box / "real"), std::set<std::string>{"target.bmp"});
}

struct ModeCase
{
    const char *name;
    std::optional<mode_t> existingMode; // none: a new name
    mode_t umask;
    mode_t expected;
};

void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriteImageFilesMode : public testing::TestWithParam<ModeCase>
{
};

TEST_P(WriteImageFilesMode, KeepsTheOldModeOrTakesTheUmask)
{
    const ModeCase &c = GetParam();
    Sandbox box;
    ASSERT_TRUE(box.valid());
    const std::string path = box / "tile.bmp";
    if (c.existingMode) {
        ASSERT_TRUE(WriteFile(path, "old"));
        ASSERT_EQ(::chmod(path.c_str(), *c.existingMode), 0);
    }
    {
        const Umask mask(c.umask);
        const auto failure = AsPermissionsBind([&] {
            return WriteImageFiles({{VariedImage(32, 32, 5), path}});
        });
        ASSERT_FALSE(failure) << *failure;
    }
    struct stat status
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteImageFilesMode,
    testing::Values(ModeCase{"Replaced0640", 0640, 022, 0640},
                    // The umask would narrow a new file; a replaced one keeps what it had.
                    ModeCase{"Replaced0666UnderUmask077", 0666, 077, 0666},
                    ModeCase{"Replaced0600UnderUmask0", 0600, 0, 0600},
                    ModeCase{"NewUnderUmask022", std::nullopt, 022, 0644},
                    ModeCase{"NewUnderUmask077", std::nullopt, 077, 0600},
                    ModeCase{"NewUnderUmask0", std::nullopt, 0, 0666},
                    // Neither the temporary of a write-only file nor one the umask leaves with no
                    // permission at all could be opened again to flush it: it is flushed through
                    // the descriptor that wrote it, and keeps the mode the umask or the old file
                    // gives it.
                    ModeCase{"Replaced0200", 0200, 022, 0200},
                    ModeCase{"NewUnderUmask0777", std::nullopt, 0777, 0}),
    [](const testing::TestParamInfo<ModeCase> &info) { return info.param.name; });

TEST(WriteImageFiles, KeepsTheOwnerOfAReplacedFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    Sandbox box;
    ASSERT_TRUE(box.valid());
    const std::string path = box / "tile.bmp";
    ASSERT_TRUE(WriteFile(path, "old"));
    ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);

    const auto failure = WriteImageFiles({{VariedImage(32, 32, 6), path}});
    ASSERT_FALSE(failure) << *failure;
    struct stat status
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 4242U);
    EXPECT_EQ(status.st_gid, 4343U);
}

// A directory whose path is near the system's limit, entered as the current directory, left and
// removed again: its path is longer than the calls that take a path, and the sandbox's own
// removal, allow, so each step goes through a descriptor of the directory above.
class DeepDirectory
{
public:
    explicit DeepDirectory(const std::string &root, std::size_t pathLength)
        : m_saved(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        std::size_t length = root.size();
        // Parts of at most 200 bytes, the last one as long as it takes to end at pathLength.
        while (fd >= 0 && length + 1 < pathLength) {
            const std::string part(std::min<std::size_t>(200, pathLength - length - 1), 'd');
            if (::mkdirat(fd, part.c_str(), 0755) != 0)
                break;
            m_fds.push_back(fd);
            m_parts.push_back(part);
            fd = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            length += 1 + part.size();
        }
        m_length = length;
        m_entered = fd >= 0 && ::fchdir(fd) == 0;
        if (fd >= 0)
            m_fds.push_back(fd);
    }
    ~DeepDirectory()
    {
        if (m_saved >= 0) {
            const bool back = ::fchdir(m_saved) == 0;
            static_cast<void>(back);
            ::close(m_saved);
        }
        for (std::size_t i = m_fds.size(); i-- > 0;) {
            if (i < m_parts.size())
                ::unlinkat(m_fds[i], m_parts[i].c_str(), AT_REMOVEDIR);
            else
                RemoveFilesIn(m_fds[i]);
            ::close(m_fds[i]);
        }
    }
    DeepDirectory(const DeepDirectory &) = delete;
    DeepDirectory &operator=(const DeepDirectory &) = delete;

    bool entered() const { return m_entered; }
    std::size_t length() const { return m_length; }

private:
    static void RemoveFilesIn(int fd)
    {
        const int listed = ::dup(fd);
        DIR *dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
        if (dir == nullptr)
            return;
        while (const dirent *entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.' || entry->d_name[1] == 'f')
                ::unlinkat(fd, entry->d_name, 0);
        }
        ::closedir(dir);
    }

    int m_saved;
    std::vector<int> m_fds;           // each directory of the chain, the deepest last
    std::vector<std::string> m_parts; // the name of each in the one before
    std::size_t m_length = 0;
    bool m_entered = false;
};

struct DeepCase
{
    const char *name;
    bool replace;
};

void PrintTo(const DeepCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriteImageFilesDeep : public testing::TestWithParam<DeepCase>
{
};

// In a directory whose path is about 4,080 bytes long a file is replaced as a new one is written:
// the names the writer uses are no longer than the one it was given.
TEST_P(WriteImageFilesDeep, WritesInADirectoryNearThePathLimit)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    const DeepDirectory deep(box.root(), 4080);
    ASSERT_TRUE(deep.entered());
    ASSERT_EQ(deep.length(), 4080U);
    if (GetParam().replace) {
        ASSERT_TRUE(WriteFile("tile.bmp", "old"));
    }
    const auto failure = WriteImageFiles({{VariedImage(32, 32, 8), "tile.bmp"}});
    ASSERT_FALSE(failure) << *failure;
    EXPECT_TRUE(HoldsPicture(ReadFileBytes("tile.bmp"), VariedImage(32, 32, 8)));
    EXPECT_EQ(EntriesOf("."), std::set<std::string>{"tile.bmp"});
}

INSTANTIATE_TEST_SUITE_P(, WriteImageFilesDeep,
                         testing::Values(DeepCase{"NewFile", false}, DeepCase{"Replaced", true}),
                         [](const testing::TestParamInfo<DeepCase> &info) {
                             return info.param.name;
                         });

struct AttributeCase
{
    const char *name;
    const char *attribute; // the extended attribute that holds what is set
    // Sets it on the file; false, with the reason, where this system cannot.
    bool (*set)(const std::string &path, std::string *reason);
};

class WriteImageFilesAttributes : public testing::TestWithParam<AttributeCase>
{
};

// A replaced file keeps its extended attributes and its ACL, and with the ACL its mode: a group
// entry that was dropped would leave the group bits wider than the old file had them.
TEST_P(WriteImageFilesAttributes, KeepsWhatTheOldFileHad)
{
    const AttributeCase &c = GetParam();
    Sandbox box;
    ASSERT_TRUE(box.valid());
    const std::string path = box / "tile.bmp";
    ASSERT_TRUE(WriteFile(path, "old"));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::string reason;
    if (!c.set(path, &reason))
        GTEST_SKIP() << reason;
    const auto valueOf = [&](std::string *value) {
        const ssize_t size = ::getxattr(path.c_str(), c.attribute, nullptr, 0);
        if (size < 0)
            return false;
        value->resize(static_cast<std::size_t>(size));
        return ::getxattr(path.c_str(), c.attribute, value->data(), value->size()) == size;
    };
    std::string before;
    ASSERT_TRUE(valueOf(&before));
    struct stat old
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &old), 0);

    const auto failure = WriteImageFiles({{VariedImage(32, 32, 7), path}});
    ASSERT_FALSE(failure) << *failure;
    EXPECT_TRUE(HoldsPicture(ReadFileBytes(path), VariedImage(32, 32, 7)));
    std::string after;
    ASSERT_TRUE(valueOf(&after)) << c.attribute << " was dropped";
    EXPECT_EQ(after, before);
    struct stat status
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, old.st_mode & 07777);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteImageFilesAttributes,
    testing::Values(
        AttributeCase{"UserAttribute", "user.frostloom.note",
                      [](const std::string &path, std::string *reason) {
                          if (::setxattr(path.c_str(), "user.frostloom.note", "kept", 4, 0) == 0)
                              return true;
                          *reason = std::string("no user attributes here: ") + std::strerror(errno);
                          return false;
                      }},
        AttributeCase{"Acl", "system.posix_acl_access",
                      [](const std::string &path, std::string *reason) {
                          const std::string command =
                              "setfacl -m u:nobody:rw '" + path + "' 2>/dev/null";
                          if (std::system(command.c_str()) == 0)
                              return true;
                          *reason = "setfacl (from acl) is needed, on a file system "
                                    "with ACLs";
                          return false;
                      }}),
    [](const testing::TestParamInfo<AttributeCase> &info) { return info.param.name; });

TEST(WriteImageFiles, WritesInPlaceWhereTheDirectoryTakesNoNewFile)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    ASSERT_EQ(::mkdir((box / "locked").c_str(), 0755), 0);
    const std::string path = box / "locked/tile.bmp";
    ASSERT_TRUE(WriteFile(path, std::string(10000, 'x')));
    struct stat before
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    if (!box.Lock("locked"))
        GTEST_SKIP() << "the directory cannot be kept from taking new files here";
    const Picture image = VariedImage(32, 32, 8);

    const auto failure = WriteImageFiles({{image, path}});
    ASSERT_FALSE(failure) << *failure;
    const auto written = ReadFileBytes(path);
    EXPECT_TRUE(HoldsPicture(written, image));
    EXPECT_EQ(written.value_or("").size(), 54 + 32 * 32 * 3) << "the old file's tail remains";
    struct stat after
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(EntriesOf(box / "locked"), std::set<std::string>{"tile.bmp"});
}

TEST(WriteImageFiles, WritesThroughAFifoAndLeavesItAFifo)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    const std::string pipe = box / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The read end is open before the write, as a reader waiting on the pipe would be; the picture
    // fits in the pipe's buffer, so the writer never waits, and a writer that wrongly replaced the
    // pipe leaves this end to read nothing rather than hang.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    const Picture image = VariedImage(32, 32, 9);

    const auto failure = WriteImageFiles({{image, box / "plain.bmp"}, {image, pipe}});
    QByteArray piped;
    char chunk[4096];
    ssize_t step = 0;
    while ((step = ::read(reader, chunk, sizeof chunk)) > 0)
        piped.append(chunk, step);
    const int readError = step < 0 ? errno : 0;
    ::close(reader);

    ASSERT_FALSE(failure) << *failure;
    EXPECT_NE(readError, EAGAIN) << "the writer left the pipe open";
    EXPECT_EQ(piped, ReadFileBytes(box / "plain.bmp").value_or("none"));
    EXPECT_TRUE(HoldsPicture(piped, image));
    struct stat status
    {
    };
    ASSERT_EQ(::lstat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(EntriesOf(box.root()), (std::set<std::string>{"pipe", "plain.bmp"}));
}

TEST(WriteImageFiles, AFifoWithoutAReaderIsRefusedWithoutWaiting)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    const std::string pipe = box / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const Picture image = VariedImage(32, 32, 9);

    FifoGuard guard(pipe);
    const auto failure = WriteImageFiles({{image, pipe}});
    guard.Release();

    EXPECT_FALSE(guard.Read()) << "the writer waited for a reader";
    ASSERT_TRUE(failure);
    // Compared piece by piece: g++ 12 warns falsely about a whole string built to compare.
    EXPECT_TRUE(failure->starts_with("Cannot write \"" + pipe)) << *failure;
    EXPECT_TRUE(failure->ends_with(pipe + "\": no program is reading from this FIFO.")) << *failure;
    struct stat status
    {
    };
    ASSERT_EQ(::lstat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(EntriesOf(box.root()), std::set<std::string>{"pipe"});
}

// A device node of the test's own, in the sandbox: a writer that replaced it instead of writing
// through would harm nothing outside. Nothing when the system makes or opens no such node here.
std::optional<std::string> PrivateCharDevice(const Sandbox &box, const std::string &name,
                                             unsigned major, unsigned minor)
{
    const std::string path = box / name;
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) != 0)
        return std::nullopt;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    ::close(fd);
    return path;
}

bool IsCharDevice(const std::string &path, unsigned major, unsigned minor)
{
    struct stat status
    {
    };
    return ::lstat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode)
           && status.st_rdev == makedev(major, minor);
}

TEST(WriteImageFiles, WritesThroughACharacterDeviceAndLeavesItOne)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    const auto null = PrivateCharDevice(box, "null", 1, 3);
    if (!null)
        GTEST_SKIP() << "cannot make a device node here (needs root): " << std::strerror(errno);
    ASSERT_EQ(::symlink("null", (box / "null-link").c_str()), 0);

    for (const std::string name : {"null", "null-link"}) {
        SCOPED_TRACE(name);
        const auto failure = WriteImageFiles({{VariedImage(32, 32, 10), box / name}});
        EXPECT_FALSE(failure) << *failure;
        EXPECT_TRUE(IsCharDevice(*null, 1, 3));
        EXPECT_TRUE(IsLink(box / "null-link"));
        EXPECT_EQ(EntriesOf(box.root()), (std::set<std::string>{"null", "null-link"}));
    }
}

struct LateFailureCase
{
    const char *name;
    // Sets up the sandbox and returns the name whose writing fails after the others were put in
    // place, or nothing when the case cannot be made here.
    std::function<std::optional<std::string>(Sandbox &)> prepare;
    int error;
};

void PrintTo(const LateFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriteImageFilesLateFailure : public testing::TestWithParam<LateFailureCase>
{
};

// Past the point where the first file takes its new picture, a failure cannot undo what was
// done: the message must say which files already hold their new picture.
TEST_P(WriteImageFilesLateFailure, SaysWhichFilesWereAlreadyWritten)
{
    const LateFailureCase &c = GetParam();
    Sandbox box;
    ASSERT_TRUE(box.valid());
    const std::optional<std::string> bad = c.prepare(box);
    if (!bad)
        GTEST_SKIP() << "needs root, to make a device node or an append-only file";
    const auto before = Snapshot(box.root());
    const Picture image = VariedImage(32, 32, 11);

    const auto failure = WriteImageFiles({{image, box / "fresh.bmp"}, {image, *bad}});
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("\"" + *bad + "\""), std::string::npos) << *failure;
    EXPECT_NE(failure->find(std::strerror(c.error)), std::string::npos) << *failure;
    const auto already = failure->find("Already written");
    ASSERT_NE(already, std::string::npos) << *failure;
    EXPECT_NE(failure->find("\"" + box / "fresh.bmp" + "\"", already), std::string::npos)
        << *failure;
    EXPECT_EQ(failure->find('\n'), std::string::npos) << *failure;
    EXPECT_TRUE(HoldsPicture(ReadFileBytes(box / "fresh.bmp"), image));
    auto expected = before;
    expected["fresh.bmp"] = Snapshot(box.root())["fresh.bmp"];
    EXPECT_EQ(Differences(expected, Snapshot(box.root())), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteImageFilesLateFailure,
    testing::Values(
        // Written through last, after every rename.
        LateFailureCase{"DeviceThatTakesNoByte",
                        [](Sandbox &box) { return PrivateCharDevice(box, "full", 1, 7); }, ENOSPC},
        // Writable, so it passes every check, but no rename may take its name.
        LateFailureCase{"FileThatCannotBeReplaced",
                        [](Sandbox &box) -> std::optional<std::string> {
                            if (!WriteFile(box / "kept.bmp", "old")
                                || !box.SetFlag("kept.bmp", FS_APPEND_FL)) {
                                return std::nullopt;
                            }
                            return box / "kept.bmp";
                        },
                        EPERM}),
    [](const testing::TestParamInfo<LateFailureCase> &info) { return info.param.name; });

struct FailureCase
{
    const char *name;
    // Sets up the sandbox and returns the name that cannot be written, or nothing when the case
    // cannot be made here.
    std::function<std::optional<std::string>(Sandbox &)> prepare;
    bool nullImage = false;
    rlim_t fileSizeLimit = 0; // the most a write may reach; 0: no limit
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each bad name goes last in a batch with an existing file and a new name before it, which are
// ready to be put in place by the time the bad one fails: every target must stay as it was and
// no temporary file may remain.
class WriteImageFilesFailure : public testing::TestWithParam<FailureCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_box.valid());
        ASSERT_TRUE(WriteFile(m_box / "keep.bmp", "old contents"));
    }

    Sandbox m_box;
};

TEST_P(WriteImageFilesFailure, NamesTheFileAndChangesNothing)
{
    const FailureCase &c = GetParam();
    const std::optional<std::string> bad = c.prepare(m_box);
    if (!bad)
        GTEST_SKIP() << "the system would not lock the entry against this user";
    // Larger than the limit, where the two good pictures are not.
    const Picture badImage = c.nullImage           ? Picture()
                             : c.fileSizeLimit > 0 ? VariedImage(64, 64, 12)
                                                   : VariedImage(32, 32, 12);
    const std::vector<ImageFile> files{{VariedImage(32, 32, 13), m_box / "keep.bmp"},
                                       {VariedImage(32, 32, 14), m_box / "fresh.bmp"},
                                       {badImage, *bad}};
    const auto before = Snapshot(m_box.root());

    std::optional<std::string> failure;
    {
        std::optional<testfiles::FileSizeLimit> limit;
        if (c.fileSizeLimit > 0)
            limit.emplace(c.fileSizeLimit);
        failure = WriteImageFiles(files);
    }
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("\"" + DisplayName(*bad) + "\""), std::string::npos) << *failure;
    EXPECT_EQ(DisplayName(*failure), *failure) << "the message shows raw bytes";
    EXPECT_EQ(failure->find("Already written"), std::string::npos) << *failure;
    EXPECT_EQ(Differences(before, Snapshot(m_box.root())), "");
}

std::optional<std::string> Linked(Sandbox &box, const char *target, const char *name)
{
    if (::symlink(target, (box / name).c_str()) != 0)
        return std::nullopt;
    return box / name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteImageFilesFailure,
    testing::Values(FailureCase{"EmptyName",
                                [](Sandbox &) { return std::optional<std::string>(""); }},
                    FailureCase{"Directory",
                                [](Sandbox &box) -> std::optional<std::string> {
                                    if (::mkdir((box / "sub").c_str(), 0755) != 0
                                        || !WriteFile(box / "sub/inner.bmp", "inner")) {
                                        return std::nullopt;
                                    }
                                    return box / "sub";
                                }},
                    FailureCase{"LinkToDirectory",
                                [](Sandbox &box) -> std::optional<std::string> {
                                    if (::mkdir((box / "sub").c_str(), 0755) != 0)
                                        return std::nullopt;
                                    return Linked(box, "sub", "sub-link");
                                }},
                    FailureCase{"MissingDirectory",
                                [](Sandbox &box) -> std::optional<std::string> {
                                    return box / "missing/tile.bmp";
                                }},
                    // The message shows the bytes escaped, never raw.
                    FailureCase{"MissingDirectoryOfOddBytes",
                                [](Sandbox &box) -> std::optional<std::string> {
                                    return box / "gone\xE9\x1B[2J/tile.bmp";
                                }},
                    FailureCase{"ParentIsAFile",
                                [](Sandbox &box) -> std::optional<std::string> {
                                    return box / "keep.bmp/tile.bmp";
                                }},
                    FailureCase{
                        "NameEndsInASlash",
                        [](Sandbox &box) -> std::optional<std::string> { return box / "new/"; }},
                    FailureCase{"LinkLoop",
                                [](Sandbox &box) -> std::optional<std::string> {
                                    Linked(box, "loop-b", "loop-a");
                                    return Linked(box, "loop-a", "loop-b");
                                }},
                    FailureCase{"LinkToItself",
                                [](Sandbox &box) { return Linked(box, "self.bmp", "self.bmp"); }},
                    FailureCase{"LoopInTheDirectoryPart",
                                [](Sandbox &box) -> std::optional<std::string> {
                                    if (!Linked(box, "loop-dir", "loop-dir"))
                                        return std::nullopt;
                                    return box / "loop-dir/tile.bmp";
                                }},
                    // Writing through would create the file the link names.
                    FailureCase{
                        "LinkToNothing",
                        [](Sandbox &box) { return Linked(box, "nowhere.bmp", "dangling.bmp"); }},
                    FailureCase{
                        "LinkIntoAMissingDirectory",
                        [](Sandbox &box) { return Linked(box, "missing/nowhere.bmp", "far.bmp"); }},
                    FailureCase{"NullImageOverAnExistingFile",
                                [](Sandbox &box) -> std::optional<std::string> {
                                    if (!WriteFile(box / "old.bmp", "old picture"))
                                        return std::nullopt;
                                    return box / "old.bmp";
                                },
                                true},
                    FailureCase{"NullImageUnderANewName",
                                [](Sandbox &box) -> std::optional<std::string> {
                                    return box / "never.bmp";
                                },
                                true},
                    FailureCase{"FileThatTakesNoWrite",
                                [](Sandbox &box) -> std::optional<std::string> {
                                    if (!WriteFile(box / "fixed.bmp", "fixed")
                                        || !box.Lock("fixed.bmp"))
                                        return std::nullopt;
                                    return box / "fixed.bmp";
                                }},
                    FailureCase{"NewNameInADirectoryThatTakesNoFile",
                                [](Sandbox &box) -> std::optional<std::string> {
                                    if (::mkdir((box / "locked").c_str(), 0755) != 0
                                        || !box.Lock("locked"))
                                        return std::nullopt;
                                    return box / "locked/tile.bmp";
                                }},
                    // The system takes part of the file and then refuses the rest, as a full disk
                    // does.
                    FailureCase{"StoppedPartWay",
                                [](Sandbox &box) -> std::
                                                     optional<std::string> {
                                                         if (!WriteFile(box / "big.bmp", "old big"))
                                                             return std::nullopt;
                                                         return box / "big.bmp";
                                                     },
                                false, 4000}),
    [](const testing::TestParamInfo<FailureCase> &info) { return info.param.name; });

// A batch's groups take their names in order once staged and committed, whether their
// temporaries are flushed one by one or with the file system at once.
TEST(ImageBatch, PutsEveryStagedGroupInPlace)
{
    for (const int groups : {1, 3, 12}) {
        SCOPED_TRACE(groups);
        Sandbox box;
        ASSERT_TRUE(box.valid());
        ImageBatch batch;
        std::set<std::string> expected;
        for (int g = 0; g < groups; ++g) {
            // Built up step by step: g++ 12 sees a false overlap in "t" + number + ".bmp" here.
            std::string tile = "t";
            tile += std::to_string(g);
            tile += ".bmp";
            std::string preview = "p";
            preview += std::to_string(g);
            preview += ".png";
            ASSERT_FALSE(batch.Stage({{VariedImage(32, 32, g), box / tile},
                                      {VariedImage(64, 64, g), box / preview, ImageFormat::Png}}));
            expected.insert({tile, preview});
        }
        EXPECT_EQ(batch.stagedGroups(), static_cast<std::size_t>(groups));
        EXPECT_GT(batch.stagedBytes(), static_cast<std::uint64_t>(groups) * 3126);
        // Nothing takes its name before the commit.
        for (const std::string &name : EntriesOf(box.root()))
            EXPECT_EQ(name.rfind(".frostloom-", 0), 0U) << name;

        const ImageBatch::Outcome outcome = batch.Commit();
        ASSERT_FALSE(outcome.failure) << *outcome.failure;
        EXPECT_EQ(outcome.groupsInPlace, static_cast<std::size_t>(groups));
        EXPECT_EQ(batch.stagedGroups(), 0U);
        EXPECT_EQ(EntriesOf(box.root()), expected) << "a temporary was left behind";
        for (int g = 0; g < groups; ++g) {
            EXPECT_TRUE(HoldsPicture(ReadFileBytes(box / ("t" + std::to_string(g) + ".bmp")),
                                     VariedImage(32, 32, g)));
            const auto png = ReadFileBytes(box / ("p" + std::to_string(g) + ".png"));
            ASSERT_TRUE(png);
            EXPECT_EQ(QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGB32),
                      VariedQImage(64, 64, g));
        }
    }
}

// A group that cannot be staged is dropped whole; those before it stay staged and are put in
// place, and a batch given up before its commit leaves nothing behind.
TEST(ImageBatch, AFailedGroupLeavesTheOthers)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    ASSERT_EQ(::mkdir((box / "dir").c_str(), 0755), 0);
    {
        ImageBatch batch;
        ASSERT_FALSE(batch.Stage({{VariedImage(32, 32, 1), box / "t1.bmp"}}));
        const auto failure = batch.Stage(
            {{VariedImage(32, 32, 2), box / "t2.bmp"}, {VariedImage(8, 8, 2), box / "dir"}});
        ASSERT_TRUE(failure);
        EXPECT_NE(failure->find("it is a directory"), std::string::npos) << *failure;
        EXPECT_EQ(batch.stagedGroups(), 1U);
        const ImageBatch::Outcome outcome = batch.Commit();
        EXPECT_FALSE(outcome.failure);
        EXPECT_EQ(outcome.groupsInPlace, 1U);
    }
    EXPECT_EQ(EntriesOf(box.root()), (std::set<std::string>{"dir", "t1.bmp"}));
    {
        ImageBatch batch;
        ASSERT_FALSE(batch.Stage({{VariedImage(32, 32, 3), box / "t3.bmp"}}));
    }
    EXPECT_EQ(EntriesOf(box.root()), (std::set<std::string>{"dir", "t1.bmp"}))
        << "a batch given up left a file";
}

// A rename that fails part way through a commit stops it there: the groups before are in place
// and counted, the failing one says which of its files already are, the rest never appear.
TEST(ImageBatch, ACommitStoppedPartWayCountsTheGroupsInPlace)
{
    Sandbox box;
    ASSERT_TRUE(box.valid());
    ASSERT_TRUE(WriteFile(box / "kept.bmp", "old"));
    ImageBatch batch;
    ASSERT_FALSE(batch.Stage({{VariedImage(32, 32, 1), box / "t1.bmp"}}));
    ASSERT_FALSE(batch.Stage(
        {{VariedImage(32, 32, 2), box / "t2.bmp"}, {VariedImage(32, 32, 2), box / "kept.bmp"}}));
    ASSERT_FALSE(batch.Stage({{VariedImage(32, 32, 3), box / "t3.bmp"}}));
    // Writable still, but no rename may take its name.
    if (!box.SetFlag("kept.bmp", FS_APPEND_FL))
        GTEST_SKIP() << "needs root, to make an append-only file";

    const ImageBatch::Outcome outcome = batch.Commit();
    EXPECT_EQ(outcome.groupsInPlace, 1U);
    ASSERT_TRUE(outcome.failure);
    EXPECT_NE(outcome.failure->find("\"" + box / "kept.bmp" + "\": Operation not permitted"),
              std::string::npos)
        << *outcome.failure;
    EXPECT_NE(outcome.failure->find("Already written: \"" + box / "t2.bmp" + "\""),
              std::string::npos)
        << *outcome.failure;
    EXPECT_EQ(ReadFileBytes(box / "kept.bmp"), QByteArray("old"));
    EXPECT_EQ(EntriesOf(box.root()), (std::set<std::string>{"kept.bmp", "t1.bmp", "t2.bmp"}));
}

} // namespace
} // namespace frostloom
