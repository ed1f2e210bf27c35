/*
 * Checks WriteBmpFile on two canvas sizes, one of them with padded rows, by decoding the file's
 * own bytes and by reading it back through QImage. A parameterised suite then makes the write fail
 * in seven different ways, from an empty name to a file size limit that stops it part way. Each
 * failure must return false and give a one-line message that quotes the path. A snapshot of the
 * directory, names and file contents, must be the same before and after, so neither a half-written
 * file nor a temporary one may stay behind.
 */
#include "bmpwriter.h"
#include "canvasimage.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace frostloom {
namespace {

using testfiles::readBytes;
using testfiles::snapshot;
using testfiles::writeBytes;

// Builds the value from the highest of the four bytes down, so bytes 36 00 00 00 give 0x36 = 54.
std::uint32_t le32(const QByteArray &bytes, qsizetype offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(offset + i));
    return value;
}

std::uint16_t le16(const QByteArray &bytes, qsizetype offset)
{
    // The low byte comes first: 18 00 gives 24, the bit count checked below.
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes.at(offset))
                                      | static_cast<std::uint8_t>(bytes.at(offset + 1)) << 8);
}

// Every component takes many values and red, green and blue differ in most pixels, so a swapped
// channel, a flipped row order or a lost row shows.
template <int W, int H> void fillVaried(PixelCanvas<W, H> &canvas, int salt)
{
    // Each component is cast to uint8_t and so wraps modulo 256; salt shifts only red and blue,
    // which is enough to make canvases with different salts differ.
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
template <int W, int H> void expectBmpOf(const QString &path, const PixelCanvas<W, H> &canvas)
{
    const QByteArray bytes = readBytes(path);
    // Rounds the bytes of one row up to a multiple of four: 10 pixels take 30 bytes and are padded
    // to (30 + 3) / 4 * 4 = 32.
    const qsizetype stride = (W * 3 + 3) / 4 * 4;
    // A 14-byte file header and a 40-byte info header precede the fields read below, at offsets 2
    // to 33.
    ASSERT_GE(bytes.size(), 54);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(le32(bytes, 2), static_cast<std::uint32_t>(bytes.size())); // file size
    EXPECT_EQ(le32(bytes, 18), static_cast<std::uint32_t>(W));
    EXPECT_EQ(le32(bytes, 22), static_cast<std::uint32_t>(H)); // positive: rows bottom-up
    EXPECT_EQ(le16(bytes, 26), 1U);                            // planes
    EXPECT_EQ(le16(bytes, 28), 24U);                           // bits per pixel
    EXPECT_EQ(le32(bytes, 30), 0U);                            // uncompressed
    // The pixels start where the header says rather than at a fixed 54, and all H padded rows must
    // fit inside the file.
    const std::uint32_t pixelOffset = le32(bytes, 10);
    ASSERT_LE(pixelOffset + stride * H, static_cast<std::uint64_t>(bytes.size()));

    int rawMismatches = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Canvas row y sits at file row H - 1 - y, and each stored pixel runs blue, green,
            // red, so red is read from at + 2.
            const qsizetype at = pixelOffset + (H - 1 - y) * stride + x * 3;
            const RgbColor stored =
                RgbColor::fromComponents(static_cast<std::uint8_t>(bytes.at(at + 2)),
                                         static_cast<std::uint8_t>(bytes.at(at + 1)),
                                         static_cast<std::uint8_t>(bytes.at(at)));
            // Every mismatch is counted but only the first three are reported, so a wholly wrong
            // image does not flood the output.
            if (stored != canvas.pixel(x, y) && ++rawMismatches <= 3)
                ADD_FAILURE() << "raw pixel (" << x << ", " << y << ") is " << stored.value();
        }
    }
    EXPECT_EQ(rawMismatches, 0);

    const QImage image(path);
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

// Every entry below the directory, with the contents of the files, so that a changed file and a
// left-over temporary file both show.
TEST(WriteBmpFile, WritesA24BitBmpOfTheCanvas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    TileCanvas tile;
    fillVaried(tile, 0);
    const QString tilePath = dir.filePath(QStringLiteral("tile.bmp"));
    QString message;
    ASSERT_TRUE(WriteBmpFile(CanvasImage(tile), tilePath, &message)) << message.toStdString();
    {
        SCOPED_TRACE("tile");
        expectBmpOf(tilePath, tile);
    }

    // 27 pixels make 81 bytes a row, which BMP pads to 84.
    SwatchCanvas swatch;
    fillVaried(swatch, 11);
    const QString swatchPath = dir.filePath(QStringLiteral("swatch.bmp"));
    ASSERT_TRUE(WriteBmpFile(CanvasImage(swatch), swatchPath, &message)) << message.toStdString();
    {
        SCOPED_TRACE("swatch");
        expectBmpOf(swatchPath, swatch);
    }

    // Hidden entries are listed too, so a temporary file left beside the two written files would
    // fail this check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("swatch.bmp"), QStringLiteral("tile.bmp")}));
}

TEST(WriteBmpFile, ReplacesAnExistingFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("tile.bmp"));
    // Longer than the new file, so that a write over it without truncation leaves a tail.
    ASSERT_TRUE(writeBytes(path, QByteArray(10000, 'x')));

    // Different salts make the two images differ, so any byte of the first image or of the
    // 10000-byte filler that survived shows in the check on the second.
    TileCanvas first;
    fillVaried(first, 1);
    ASSERT_TRUE(WriteBmpFile(CanvasImage(first), path));
    TileCanvas second;
    fillVaried(second, 77);
    ASSERT_TRUE(WriteBmpFile(CanvasImage(second), path));

    expectBmpOf(path, second);
    // Only the replaced file may remain; no copy or temporary file may stay beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("tile.bmp")});
}

// One way to make WriteBmpFile fail; the name becomes the test's name and its printed form.
struct WriteFailureCase
{
    const char *name;
    // Sets up the directory and returns the file to write, or nothing when the case cannot fail
    // here (permissions ignored by root).
    std::function<std::optional<QString>(const QDir &)> prepare;
    // True writes a null QImage instead of the tile.
    bool nullImage = false;
    rlim_t fileSizeLimit = 0; // bytes the write may reach; 0: no limit
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const WriteFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class WriteBmpFileFailure : public testing::TestWithParam<WriteFailureCase>
{
protected:
    // keep.bmp with known contents is part of every snapshot; three cases also target it or use it
    // as a parent directory.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(writeBytes(m_dir.filePath(QStringLiteral("keep.bmp")), "old contents"));
    }

    // A read-only directory would keep QTemporaryDir from cleaning up.
    void TearDown() override
    {
        // Gives the owner write permission back on every subdirectory, which the ReadOnlyDirectory
        // case took away.
        QDirIterator it(m_dir.path(), QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        }
    }

    QTemporaryDir m_dir;
};

TEST_P(WriteBmpFileFailure, ReturnsFalseAndChangesNothing)
{
    const WriteFailureCase &c = GetParam();
    const QDir dir(m_dir.path());
    // A case returns nothing when the system would let the write succeed, and then the test is
    // skipped rather than passed.
    const std::optional<QString> target = c.prepare(dir);
    if (!target)
        GTEST_SKIP() << "writing does not fail here";

    TileCanvas tile;
    fillVaried(tile, 5);
    const QImage image = c.nullImage ? QImage() : CanvasImage(tile);
    // Taken after prepare, so what the case sets up does not count as a change.
    const auto before = snapshot(dir.path());

    QString message;
    {
        // The limit lasts only through this block, so the saved limit is back before the directory
        // is read.
        std::optional<testfiles::FileSizeLimit> limit;
        if (c.fileSizeLimit > 0)
            limit.emplace(c.fileSizeLimit);
        EXPECT_FALSE(WriteBmpFile(image, *target, &message));
    }
    // The target must appear in double quotes, and the message must fit on one line.
    EXPECT_TRUE(message.contains(QLatin1Char('"') + *target + QLatin1Char('"')))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1Char('\n'))) << message.toStdString();

    const auto after = snapshot(dir.path());
    // Names are joined into one string each, so a mismatch shows both whole lists at once;
    // contents are compared name by name after.
    std::string beforeNames;
    for (const auto &entry : before)
        beforeNames += entry.first + ' ';
    std::string afterNames;
    for (const auto &entry : after)
        afterNames += entry.first + ' ';
    EXPECT_EQ(afterNames, beforeNames);
    for (const auto &[name, contents] : before) {
        const auto found = after.find(name);
        if (found != after.end()) {
            EXPECT_TRUE(found->second == contents) << name << " changed";
        }
    }

    // Without the message pointer it must fail the same way rather than crash.
    std::optional<testfiles::FileSizeLimit> limit;
    if (c.fileSizeLimit > 0)
        limit.emplace(c.fileSizeLimit);
    EXPECT_FALSE(WriteBmpFile(image, *target));
}

// Each case's name becomes the test's name, so it must be a valid gtest identifier, as all seven
// are.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteBmpFileFailure,
    testing::Values(
        WriteFailureCase{"EmptyName", [](const QDir &) { return std::optional<QString>(""); }},
        WriteFailureCase{"ExistingDirectory",
                         [](const QDir &dir) -> std::optional<QString> {
                             // A directory holding a file: replacing it with the image would lose
                             // sub/inner.bmp, and the snapshot would show that.
                             if (!dir.mkdir(QStringLiteral("sub"))
                                 || !writeBytes(dir.filePath(QStringLiteral("sub/inner.bmp")),
                                                "inner")) {
                                 return std::nullopt;
                             }
                             return dir.filePath(QStringLiteral("sub"));
                         }},
        WriteFailureCase{"MissingParentDirectory",
                         [](const QDir &dir) -> std::optional<QString> {
                             // missing is never created, so the file has no directory to go in.
                             return dir.filePath(QStringLiteral("missing/tile.bmp"));
                         }},
        WriteFailureCase{"ParentIsAFile",
                         [](const QDir &dir) -> std::optional<QString> {
                             // keep.bmp is a regular file, so it cannot contain tile.bmp.
                             return dir.filePath(QStringLiteral("keep.bmp/tile.bmp"));
                         }},
        WriteFailureCase{"ReadOnlyDirectory",
                         [](const QDir &dir) -> std::optional<QString> {
                             const QString sub = dir.filePath(QStringLiteral("ro"));
                             const QString existing = sub + QStringLiteral("/tile.bmp");
                             if (!dir.mkdir(QStringLiteral("ro")) || !writeBytes(existing, "old"))
                                 return std::nullopt;
                             // Owner and group keep read and search on the directory but lose
                             // write, so no entry in it can be created, renamed or removed;
                             // tile.bmp already exists inside.
                             QFile::setPermissions(sub, QFile::ReadOwner | QFile::ExeOwner
                                                            | QFile::ReadGroup | QFile::ExeGroup);
                             // Root writes anyway; then the case proves nothing.
                             QFile probe(sub + QStringLiteral("/probe"));
                             if (probe.open(QIODevice::WriteOnly)) {
                                 probe.remove();
                                 return std::nullopt;
                             }
                             return existing;
                         }},
        WriteFailureCase{"NullImageOverExistingFile",
                         [](const QDir &dir) -> std::optional<QString> {
                             // The third field makes the image null; keep.bmp must still hold its
                             // old contents afterwards.
                             return dir.filePath(QStringLiteral("keep.bmp"));
                         },
                         true},
        // The system takes part of the file and then refuses the rest, as a full disk does;
        // a buffered write would report success over a truncated file.
        WriteFailureCase{"StoppedPartWay",
                         [](const QDir &dir) -> std::optional<QString> {
                             // 1000 is the file size limit in bytes, applied only around the two
                             // WriteBmpFile calls.
                             return dir.filePath(QStringLiteral("keep.bmp"));
                         },
                         false, 1000}),
    [](const testing::TestParamInfo<WriteFailureCase> &info) { return info.param.name; });

} // namespace
} // namespace frostloom
