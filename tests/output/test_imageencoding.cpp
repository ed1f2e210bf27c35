/*
 * Tests for the image encoder, driven through Encoded(), which runs EncodeImage into a MemorySink
 * and returns the bytes, or an empty array and the reason on failure. Bitmaps are checked byte for
 * byte against Qt's own writer or a golden file. PNGs are checked by reading their header bytes
 * and chunks and by decoding them back with QImage. Further tests cover the failure paths: a null
 * picture, a full device, a vanished pipe reader and too many colours for a palette. The rest
 * cover choosing the format from a file name, indexed output in both formats and PNG text chunks.
 */
#include "descriptordevice.h"
#include "imageencoding.h"
#include "testpicture.h"

#include "testfiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace frostloom {
namespace {

// On failure the reason is copied out only when the caller asked for it, and the result is an
// empty array; on success the caller's string is left untouched.
QByteArray Encoded(const QImage &image, ImageFormat format, std::string *reason = nullptr,
                   const EncodingOptions &options = {})
{
    MemorySink sink;
    std::string why;
    if (!EncodeImage(TestPicture(image), format, sink, &why, options)) {
        if (reason != nullptr)
            *reason = why;
        return {};
    }
    // The sink's bytes are copied into a QByteArray so tests can compare with Qt's readers and
    // writers.
    return QByteArray(sink.bytes().data(), static_cast<qsizetype>(sink.bytes().size()));
}

// Every colour a different one, so that a swapped channel, a row upside down or a pixel off by
// one shows.
QImage Varied(int width, int height, QImage::Format format)
{
    // Each channel comes from its own formula of x and y; for example, pixel (1, 0) is red 37,
    // green 3, blue 1.
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb((x * 37 + y) & 0xFF, (y * 91 + x * 3) & 0xFF, (x ^ y) & 0xFF));
    }
    return image;
}

// One picture shape for the parameterised suite; name becomes the test's suffix.
struct SizeCase
{
    const char *name;
    int width;
    int height;
    QImage::Format format;
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.name;
}

// Empty fixture that only binds the parameter type for TEST_P.
class Encoding : public testing::TestWithParam<SizeCase>
{
};

// Bitmaps have always been Qt's writer's bytes, header and padding included; the row-at-a-time
// encoder must give the very same files.
TEST_P(Encoding, BmpIsQtsWritersBytes)
{
    const SizeCase &c = GetParam();
    const QImage image = Varied(c.width, c.height, c.format);
    QByteArray expected;
    QBuffer buffer(&expected);
    buffer.open(QIODevice::WriteOnly);
    // Qt's writer is given a 24-bit copy, so its file is the reference whatever format the case
    // starts from.
    ASSERT_TRUE(QImageWriter(&buffer, "bmp").write(image.convertToFormat(QImage::Format_RGB888)));

    const QByteArray actual = Encoded(image, ImageFormat::Bmp);
    // Sizes are asserted first, so the byte loop below never reads past either array.
    ASSERT_EQ(actual.size(), expected.size());
    qsizetype firstDifference = 0;
    while (firstDifference < actual.size() && actual[firstDifference] == expected[firstDifference])
        ++firstDifference;
    EXPECT_EQ(firstDifference, actual.size()) << "first differing byte at this offset";
}

// A PNG is 8-bit RGB without alpha, and reads back to the very pixels.
TEST_P(Encoding, PngIsExactRgb)
{
    const SizeCase &c = GetParam();
    const QImage image = Varied(c.width, c.height, c.format);
    const QByteArray png = Encoded(image, ImageFormat::Png);
    // The signature and IHDR's length, type, width and height take 24 bytes, so 26 are needed to
    // read the depth and colour type.
    ASSERT_GT(png.size(), 26);
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    // IHDR: bit depth at byte 24, colour type at 25 (2 is RGB).
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);
    // Both sides go through RGB32 before comparing, so the ARGB case's opaque alpha and the source
    // format play no part.
    const QImage back = QImage::fromData(png, "PNG");
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
              image.convertToFormat(QImage::Format_RGB32));
}

// The lambda gives each instance its case name; the widest case has 69,000 bytes a row at 3 bytes
// a pixel.
INSTANTIATE_TEST_SUITE_P(
    Sizes, Encoding,
    testing::Values(SizeCase{"OnePixel", 1, 1, QImage::Format_RGB32},
                    // 3 pixels make 9 bytes a row, padded to 12.
                    SizeCase{"PaddedRows", 3, 2, QImage::Format_RGB888},
                    SizeCase{"Tile", 32, 32, QImage::Format_RGB32},
                    // Wider than one run of rows: a row goes out on its own.
                    SizeCase{"RowsLongerThanARun", 23000, 3, QImage::Format_RGB888},
                    // Alpha is dropped, as the window's pictures never carry any.
                    SizeCase{"WithAlpha", 5, 4, QImage::Format_ARGB32},
                    SizeCase{"Sheet", 768, 256, QImage::Format_RGB888}),
    [](const testing::TestParamInfo<SizeCase> &info) { return info.param.name; });

// Reads four bytes as a big-endian number; for example, 00 00 0F 61 gives 3937.
std::uint32_t BigEndian(const QByteArray &bytes, qsizetype at)
{
    std::uint32_t value = 0;
    for (qsizetype i = 0; i < 4; ++i)
        value = value << 8U | static_cast<std::uint8_t>(bytes.at(at + i));
    return value;
}

// Returns the shorter size when one array is a prefix of the other, so a bare truncation still
// shows as a difference.
qsizetype FirstDifference(const QByteArray &a, const QByteArray &b)
{
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    return at;
}

struct ResolutionCase
{
    const char *name;
    int dotsPerMeterX;
    int dotsPerMeterY;
};

void PrintTo(const ResolutionCase &c, std::ostream *os)
{
    *os << c.name;
}

class Resolution : public testing::TestWithParam<ResolutionCase>
{
};

// The window's picture carries the screen's resolution, frostloom-gen's Qt's default: the file
// must say the same for both, so that one tile is one file from either program.
TEST_P(Resolution, TheFileSaysOneHundredDotsAnInchWhateverThePictureCarries)
{
    const ResolutionCase &c = GetParam();
    const QByteArray golden =
        testfiles::readBytes(QStringLiteral(FROSTLOOM_GOLDEN_DIR "/seed1-default-tile.bmp"));
    // An empty read means the golden file could not be loaded, and nothing else in the test would
    // mean anything.
    ASSERT_FALSE(golden.isEmpty());
    QImage image = QImage::fromData(golden, "BMP");
    ASSERT_FALSE(image.isNull());
    // The reference copy is set to 3937 dots a metre, which is 100 a inch (3937 × 0.0254 ≈ 100).
    QImage atOneHundred = image;
    atOneHundred.setDotsPerMeterX(3937);
    atOneHundred.setDotsPerMeterY(3937);
    // Only the picture being encoded takes the case's resolution; the bitmap must still match the
    // golden file.
    image.setDotsPerMeterX(c.dotsPerMeterX);
    image.setDotsPerMeterY(c.dotsPerMeterY);

    const QByteArray bmp = Encoded(image, ImageFormat::Bmp);
    ASSERT_EQ(bmp.size(), golden.size());
    EXPECT_EQ(FirstDifference(bmp, golden), bmp.size()) << "first differing byte at this offset";

    // Qt's PNG writer fills the pHYs chunk from the picture; it must say the same.
    const QByteArray png = Encoded(image, ImageFormat::Png);
    // The reference PNG comes from the same encoder, so this asserts only that the output does not
    // depend on the picture's resolution.
    const QByteArray expected = Encoded(atOneHundred, ImageFormat::Png);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(FirstDifference(png, expected), expected.size())
        << "first differing byte at this offset";
    EXPECT_EQ(png.size(), expected.size());
    // pHYs: pixels per unit across and down, then the unit, 1 for the metre.
    const qsizetype phys = png.indexOf("pHYs");
    ASSERT_GE(phys, 0);
    // Thirteen bytes past the type are needed so the unit byte at +12 can be read.
    ASSERT_GE(png.size(), phys + 13);
    EXPECT_EQ(BigEndian(png, phys + 4), 3937U);
    EXPECT_EQ(BigEndian(png, phys + 8), 3937U);
    EXPECT_EQ(png[phys + 12], 1);
}

// The uneven case shows the across and down values are replaced separately, not one copied to the
// other.
INSTANTIATE_TEST_SUITE_P(Pictures, Resolution,
                         testing::Values(ResolutionCase{"Screen96Dpi", 3780, 3780},
                                         ResolutionCase{"OneHundredDpi", 3937, 3937},
                                         ResolutionCase{"Print300Dpi", 11811, 11811},
                                         ResolutionCase{"UnevenAcrossAndDown", 3780, 7559}),
                         [](const testing::TestParamInfo<ResolutionCase> &info) {
                             return info.param.name;
                         });

TEST(Encoding, ANullPictureIsNoFile)
{
    // The same check runs for both formats: no bytes, and a reason that says the picture could not
    // be made.
    for (const ImageFormat format : {ImageFormat::Bmp, ImageFormat::Png}) {
        std::string reason;
        EXPECT_TRUE(Encoded(QImage(), format, &reason).isEmpty());
        EXPECT_NE(reason.find("could not be made"), std::string::npos) << reason;
    }
}

// A full disk is seen, in the system's words, whichever encoder writes.
TEST(Encoding, AFullDeviceFailsWithTheSystemsReason)
{
    // Every write to this device fails with ENOSPC, so the error appears whenever the encoder's
    // bytes first reach it.
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    for (const ImageFormat format : {ImageFormat::Bmp, ImageFormat::Png}) {
        SCOPED_TRACE(std::string(FormatName(format)));
        // Each format gets a fresh device over the same descriptor, so no error carries over from
        // the previous format.
        DescriptorDevice device(fd);
        std::string reason;
        const bool encoded = EncodeImage(TestPicture(Varied(300, 300, QImage::Format_RGB32)),
                                         format, device, &reason);
        // The error may come from the encoder or only at the final flush, depending on buffering,
        // so either failing is accepted.
        EXPECT_FALSE(encoded && device.flushAll());
        EXPECT_EQ(device.error(), ENOSPC);
        // A second flush must still fail: the device keeps its error once it has one.
        EXPECT_FALSE(device.flushAll()) << "an error must stay";
    }
    ::close(fd);
}

// A reader that goes away part way through a PNG is reported in the tool's words alone: nothing
// of libpng's own reaches standard error.
TEST(Encoding, APngWhoseReaderLeavesFailsWithoutAWordOnStandardError)
{
    QImage noise(512, 512, QImage::Format_RGB32);
    // A fixed seed keeps the noise the same on every run.
    std::uint32_t state = 1;
    for (int y = 0; y < noise.height(); ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            state = state * 1664525U + 1013904223U;
            // The top byte is opaque alpha and the colour takes the state's upper 24 bits.
            row[x] = 0xFF000000U | (state >> 8U);
        }
    }
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ::close(ends[0]);
    FILE *captured = std::tmpfile();
    ASSERT_NE(captured, nullptr);
    // Standard error is pointed at a temporary file for the encoding, and the saved descriptor
    // restores it afterwards.
    const int savedError = ::dup(STDERR_FILENO);
    ::dup2(::fileno(captured), STDERR_FILENO);
    // With SIGPIPE ignored, a write to the pipe returns EPIPE instead of ending the test process.
    const auto previous = ::signal(SIGPIPE, SIG_IGN);

    DescriptorDevice device(ends[1]);
    std::string reason;
    const bool encoded = EncodeImage(TestPicture(noise), ImageFormat::Png, device, &reason);

    ::signal(SIGPIPE, previous);
    // Anything still buffered in stderr is flushed into the captured file before the descriptor is
    // put back.
    std::fflush(stderr);
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    ::close(ends[1]);
    EXPECT_FALSE(encoded);
    // The reason is the system's text for EPIPE and nothing else, so no libpng message was folded
    // in either.
    EXPECT_EQ(reason, "Broken pipe");
    EXPECT_EQ(device.error(), EPIPE);
    // The file's size at its end is how much was printed; zero means nothing was.
    std::fseek(captured, 0, SEEK_END);
    EXPECT_EQ(std::ftell(captured), 0L) << "something was printed to standard error";
    std::fclose(captured);
}

struct NameCase
{
    const char *name;
    ImageFormat format;
};

TEST(Encoding, TheNamesEndingTellsTheFormat)
{
    // Only a name ending in ".png", in any case, selects PNG, even a bare ".png"; the last
    // extension decides, and everything else, the empty name included, falls back to BMP.
    for (const auto &[name, format] :
         {NameCase{"t.png", ImageFormat::Png}, NameCase{"T.PNG", ImageFormat::Png},
          NameCase{"dir/t.Png", ImageFormat::Png}, NameCase{".png", ImageFormat::Png},
          NameCase{"t.bmp", ImageFormat::Bmp}, NameCase{"png", ImageFormat::Bmp},
          NameCase{"t.png.bmp", ImageFormat::Bmp}, NameCase{"t.pn", ImageFormat::Bmp},
          NameCase{"t.\xD0\xBFng", ImageFormat::Bmp}, NameCase{"", ImageFormat::Bmp}}) {
        EXPECT_EQ(FormatForName(name), format) << name;
    }
}

// Narrows to bytes; every caller here passes values from 0 to 255.
RgbColor Rgb(int r, int g, int b)
{
    return RgbColor::fromComponents(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                    static_cast<std::uint8_t>(b));
}

// qRgb makes the colour fully opaque, matching what Qt reads back from an RGB or indexed file.
QRgb QtRgb(RgbColor colour)
{
    return qRgb(colour.red(), colour.green(), colour.blue());
}

// An indexed-encoding case: the picture to draw, the palette asked for, the palette the file must
// hold, and the bitmap's expected bits per pixel.
struct IndexedCase
{
    const char *name;
    int width;
    int height;
    std::vector<RgbColor> leading; // the palette asked for
    std::vector<RgbColor> drawn;   // the picture's pixels cycle through these
    QImage::Format format;
    std::vector<RgbColor> palette; // the file's, in order
    int bmpBits;
};

void PrintTo(const IndexedCase &c, std::ostream *os)
{
    *os << c.name;
}

class IndexedEncoding : public testing::TestWithParam<IndexedCase>
{
};

// An indexed file has the very pixels of the 24-bit one, with the palette in the order asked
// for and any further colour after it.
TEST_P(IndexedEncoding, DecodesToTheRgbPixelsWithThePaletteInOrder)
{
    const IndexedCase &c = GetParam();
    QImage image(c.width, c.height, c.format);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            // Pixel colours cycle through drawn by (7x + 3y + xy) mod its size; for example, with
            // three colours, pixel (1, 1) gives 11 mod 3 = 2.
            const auto at = static_cast<std::size_t>(x * 7 + y * 3 + x * y) % c.drawn.size();
            image.setPixel(x, y, QtRgb(c.drawn[at]));
        }
    }
    // The expected colour table in file order, compared with what Qt reads back.
    QList<QRgb> table;
    for (const RgbColor colour : c.palette)
        table.push_back(QtRgb(colour));
    // Indexed output with the case's leading palette and no texts.
    const EncodingOptions indexed{true, c.leading, {}};

    for (const ImageFormat format : {ImageFormat::Bmp, ImageFormat::Png}) {
        SCOPED_TRACE(std::string(FormatName(format)));
        std::string reason;
        const QByteArray file = Encoded(image, format, &reason, indexed);
        ASSERT_FALSE(file.isEmpty()) << reason;
        if (format == ImageFormat::Bmp) {
            // In the bitmap info header, byte 28 holds the bits per pixel and offset 46 the
            // little-endian count of colours used.
            EXPECT_EQ(file[28], c.bmpBits);
            EXPECT_EQ(qFromLittleEndian<std::uint32_t>(file.constData() + 46), table.size())
                << "colours used";
        } else {
            // Colour type 3 is the palette type in a PNG header.
            EXPECT_EQ(file[24], 8);
            EXPECT_EQ(file[25], 3) << "colour type";
        }
        const QImage back = QImage::fromData(file, FormatName(format).data());
        ASSERT_EQ(back.size(), image.size());
        EXPECT_EQ(back.format(), QImage::Format_Indexed8);
        EXPECT_EQ(back.colorTable(), table);
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
                  image.convertToFormat(QImage::Format_RGB32));
        // A second encoding must give identical bytes, so the palette order does not depend on
        // anything that varies between runs.
        EXPECT_EQ(Encoded(image, format, nullptr, indexed), file) << "the same bytes again";
    }
}

const RgbColor kBg1 = Rgb(192, 208, 255);
const RgbColor kBg2 = Rgb(208, 220, 255);
const RgbColor kIce = Rgb(240, 244, 255);
const RgbColor kBlack = Rgb(0, 0, 0);

// Colour i is (i × step, 255 − i, i); blue alone keeps the entries distinct, and Ramp(16, 9) ends
// with (135, 240, 15).
std::vector<RgbColor> Ramp(int count, int step)
{
    std::vector<RgbColor> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back(Rgb(i * step, 255 - i, i));
    return colours;
}

// The first four cases need at most four bits. Seventeen needs eight, because all 16 ramp entries
// asked for are written even when only kBg1 is drawn, with kBg1 after them.
INSTANTIATE_TEST_SUITE_P(
    Pictures, IndexedEncoding,
    testing::Values(IndexedCase{"Tile",
                                32,
                                32,
                                {kBg1, kBg2, kIce},
                                {kIce, kBg2, kBg1},
                                QImage::Format_RGB32,
                                {kBg1, kBg2, kIce},
                                4},
                    // Five pixels a row are two and a half bytes at 4 bits, padded to four.
                    IndexedCase{"OddWidth",
                                5,
                                3,
                                {kBg1, kBg2, kIce},
                                {kBg1, kIce},
                                QImage::Format_RGB888,
                                {kBg1, kBg2, kIce},
                                4},
                    // A colour the palette does not name (a sheet's black cells) comes after it.
                    IndexedCase{"FurtherColourLast",
                                9,
                                4,
                                {kIce, kBg1},
                                {kBg1, kBlack, kIce},
                                QImage::Format_RGB888,
                                {kIce, kBg1, kBlack},
                                4},
                    // Qt's writer takes a palette of black, (1, 1, 1), ... for grey.
                    IndexedCase{"PaletteThatLooksGrey",
                                6,
                                6,
                                {kBlack, Rgb(1, 1, 1), Rgb(2, 2, 2)},
                                {Rgb(2, 2, 2), kBlack},
                                QImage::Format_RGB32,
                                {kBlack, Rgb(1, 1, 1), Rgb(2, 2, 2)},
                                4},
                    IndexedCase{"SixteenColours", 16, 2, Ramp(16, 9), Ramp(16, 9),
                                QImage::Format_RGB32, Ramp(16, 9), 4},
                    IndexedCase{"SeventeenColours",
                                17,
                                3,
                                Ramp(16, 9),
                                {kBg1},
                                QImage::Format_RGB32,
                                [] {
                                    // The expected palette is the 16 ramp colours followed by the
                                    // one further colour drawn.
                                    auto palette = Ramp(16, 9);
                                    palette.push_back(kBg1);
                                    return palette;
                                }(),
                                8},
                    IndexedCase{"AllTheColoursAPaletteHolds", 256, 1, Ramp(256, 1), Ramp(256, 1),
                                QImage::Format_RGB888, Ramp(256, 1), 8}),
    [](const testing::TestParamInfo<IndexedCase> &info) { return info.param.name; });

TEST(IndexedEncoding, MoreColoursThanAPaletteHoldsAreAnError)
{
    // The test relies on the 1600 pixels of this picture holding more than 256 distinct colours,
    // with no leading palette asked for.
    const QImage image = Varied(40, 40, QImage::Format_RGB32);
    for (const ImageFormat format : {ImageFormat::Bmp, ImageFormat::Png}) {
        std::string reason;
        EXPECT_TRUE(Encoded(image, format, &reason, {true, {}, {}}).isEmpty());
        EXPECT_NE(reason.find("more than 256 colours"), std::string::npos) << reason;
    }
}

// The chunks of a PNG file after the signature: type and data.
std::vector<std::pair<QByteArray, QByteArray>> Chunks(const QByteArray &png)
{
    std::vector<std::pair<QByteArray, QByteArray>> chunks;
    // Each chunk is a four-byte length, a four-byte type, its data and a four-byte CRC, hence the
    // step of 12 plus length; CRCs are not checked, and the loop stops when fewer than 12 bytes
    // remain.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const auto length = static_cast<qsizetype>(BigEndian(png, at));
        chunks.emplace_back(png.mid(at + 4, 4), png.mid(at + 8, length));
        at += 12 + length;
    }
    return chunks;
}

// Texts go in uncompressed, tEXt where they are ASCII and iTXt where they are not, right after
// the header, and read back as they were given; a bitmap has no place for them.
TEST(PngTexts, AreWrittenAsTheyAreAndReadBack)
{
    // Long enough that Qt's own writer would compress it, which the expected uncompressed chunk
    // rules out.
    const std::string ascii =
        "frostloom-gen --seed 1 --tile 'a long name that Qt would compress.png'";
    const std::string utf8 = "frostloom-gen --seed 1 --tile 'gl\xC3\xA4tte.png'";
    for (const bool indexed : {false, true}) {
        SCOPED_TRACE(indexed ? "indexed" : "rgb");
        const QImage image = Varied(8, 8, QImage::Format_RGB888);
        // PictureTexts with a second argument adds a Comment entry after Software; a further Title
        // entry is pushed after them.
        EncodingOptions options{indexed, {}, PictureTexts("frostloom-gen 0.1.0", ascii)};
        options.texts.push_back({"Title", utf8});
        const QByteArray png = Encoded(image, ImageFormat::Png, nullptr, options);
        const auto chunks = Chunks(png);
        // Header plus three text chunks at least; the image data and end chunks follow.
        ASSERT_GE(chunks.size(), 4U);
        EXPECT_EQ(chunks[0].first, "IHDR");
        EXPECT_EQ(chunks[1], std::make_pair(QByteArray("tEXt"),
                                            QByteArray("Software\0frostloom-gen 0.1.0", 28)));
        EXPECT_EQ(chunks[2],
                  std::make_pair(QByteArray("tEXt"), QByteArray("Comment") + '\0' + ascii.c_str()));
        EXPECT_EQ(chunks[3],
                  std::make_pair(QByteArray("iTXt"),
                                 QByteArray("Title") + '\0' + QByteArray(4, '\0') + utf8.c_str()));
        const QImage back = QImage::fromData(png, "PNG");
        EXPECT_EQ(back.text(QStringLiteral("Software")), QStringLiteral("frostloom-gen 0.1.0"));
        EXPECT_EQ(back.text(QStringLiteral("Comment")).toStdString(), ascii);
        EXPECT_EQ(back.text(QStringLiteral("Title")).toStdString(), utf8);
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
                  image.convertToFormat(QImage::Format_RGB32));
        // A bitmap must come out the same with or without texts.
        EXPECT_EQ(Encoded(image, ImageFormat::Bmp, nullptr, options),
                  Encoded(image, ImageFormat::Bmp, nullptr, {indexed, {}, {}}));
    }
    // With only the software name, the sole entry is Software.
    EXPECT_EQ(PictureTexts("frostloom 0.1.0"),
              (std::vector<PngText>{{"Software", "frostloom 0.1.0"}}));
}

} // namespace
} // namespace frostloom
