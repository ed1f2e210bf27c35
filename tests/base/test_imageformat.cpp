/*
 * Checks how an output file name maps to an image format. Only the last ending counts, in any
 * letter case. .png gives PNG; .jpg, .jpeg, .gif, .webp, .tif and .tiff draw a refusal that quotes
 * the ending as typed. Names with no ending or another one, such as tile or t.jpgx, give BMP. Two
 * further tests cover FormatNamed and the escaping of a control byte in the refusal.
 */
#include "imageformat.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace frostloom {
namespace {

// What a name gets: a format, or the refusal (nothing).
struct NameEnding
{
    const char *name;
    std::optional<ImageFormat> format;
    // Empty for accepted names. For refused ones it is the ending exactly as spelt, so .JpEg stays
    // .JpEg in the expected message.
    const char *shownEnding = ""; // the ending the refusal names
};

class NameEndings : public testing::TestWithParam<NameEnding>
{
};

TEST_P(NameEndings, GiveTheFormatOrTheRefusal)
{
    const NameEnding &c = GetParam();
    // Asked for every case, so an accepted name must draw no refusal as well as map to its format.
    const std::optional<std::string> refusal = RefusedImageName(c.name);
    if (c.format) {
        EXPECT_EQ(refusal, std::nullopt);
        EXPECT_EQ(FormatForName(c.name), *c.format);
        return;
    }
    ASSERT_TRUE(refusal.has_value());
    std::string expected = "\"";
    expected += c.name;
    expected += "\" ends in ";
    expected += c.shownEnding;
    expected += ", an image format that is not written here: give a name ending in .png for a "
                "PNG file, or any other name for a 24-bit BMP file";
    EXPECT_EQ(*refusal, expected);
}

INSTANTIATE_TEST_SUITE_P(
    ImageFormat, NameEndings,
    testing::Values(
        NameEnding{"t.png", ImageFormat::Png}, NameEnding{"T.PNG", ImageFormat::Png},
        NameEnding{"t.pNg", ImageFormat::Png}, NameEnding{"t.bmp", ImageFormat::Bmp},
        NameEnding{"t.BMP", ImageFormat::Bmp}, NameEnding{"tile", ImageFormat::Bmp},
        NameEnding{"t.jpg.png", ImageFormat::Png}, NameEnding{"t.png.bmp", ImageFormat::Bmp},
        NameEnding{"jpg", ImageFormat::Bmp}, NameEnding{"t.jpgx", ImageFormat::Bmp},
        NameEnding{"t.tif.", ImageFormat::Bmp}, NameEnding{"t-gif", ImageFormat::Bmp},
        NameEnding{"t.jpg", std::nullopt, ".jpg"}, NameEnding{"t.JPG", std::nullopt, ".JPG"},
        NameEnding{"t.jpeg", std::nullopt, ".jpeg"}, NameEnding{"t.JpEg", std::nullopt, ".JpEg"},
        NameEnding{"t.gif", std::nullopt, ".gif"}, NameEnding{"t.GIF", std::nullopt, ".GIF"},
        NameEnding{"t.webp", std::nullopt, ".webp"}, NameEnding{"t.WebP", std::nullopt, ".WebP"},
        NameEnding{"t.tif", std::nullopt, ".tif"}, NameEnding{"t.TIFF", std::nullopt, ".TIFF"},
        NameEnding{"t.png.jpg", std::nullopt, ".jpg"},
        NameEnding{"dir.png/.gif", std::nullopt, ".gif"}));

TEST(ImageFormat, FormatTakesAnyLetterCase)
{
    for (const char *name : {"png", "PNG", "Png", "pNG"})
        EXPECT_EQ(FormatNamed(name), ImageFormat::Png) << name;
    for (const char *name : {"bmp", "BMP", "Bmp"})
        EXPECT_EQ(FormatNamed(name), ImageFormat::Bmp) << name;
    // Only the whole text matches: blanks around it, a prefix, a longer word or a non-ASCII byte
    // all give nothing.
    for (const char *name : {"", "jpg", "png ", " bmp", "pn", "bmpx", "\xD0\xBFng"})
        EXPECT_EQ(FormatNamed(name), std::nullopt) << name;
}

TEST(ImageFormat, TheRefusalShowsOddBytesAsEscapes)
{
    const auto refusal = RefusedImageName("\x1B[2J.jpg");
    ASSERT_TRUE(refusal.has_value());
    // rfind from position 0 can only match at the start, so this requires the message to begin
    // with the escaped name and its ending.
    EXPECT_EQ(refusal->rfind("\"\\x1B[2J.jpg\" ends in .jpg, ", 0), 0U) << *refusal;
}

} // namespace
} // namespace frostloom
