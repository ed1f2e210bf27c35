/*
 * Tests the palette code. ColumnPalette turns the five column colours into named entries,
 * PaletteFileFormatForName picks a file form from a name's ending, and PaletteFileText writes
 * entries in the GIMP, JASC and hex forms. The file-text test splits the output with Lines and
 * parses colour lines with ReadComponents, so it checks what a loader would read rather than exact
 * spacing.
 */
#include "palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace frostloom {
namespace {

RgbColor Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return RgbColor::fromComponents(r, g, b);
}

// One set of column colours and the entries ColumnPalette must return for it, named in column
// order BG-1 to BG-4, then Ice.
struct OrderCase
{
    const char *name;
    std::array<RgbColor, kColumnCount> colours;
    std::vector<PaletteEntry> palette;
};

void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class ColumnPaletteOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P(ColumnPaletteOrder, KeepsEachColourOnceAtItsFirstColumn)
{
    const OrderCase &c = GetParam();
    EXPECT_EQ(ColumnPalette(c.colours), c.palette);
}

const RgbColor kA = Rgb(1, 2, 3);
const RgbColor kB = Rgb(4, 5, 6);
const RgbColor kC = Rgb(7, 8, 9);
const RgbColor kD = Rgb(250, 0, 0);
const RgbColor kE = Rgb(0, 0, 0);

// A colour already taken keeps its first column's name. In the third case kB stays BG-2 and BG-3
// gets no entry, and Ice's colour kC is already BG-1. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnPaletteOrder,
    testing::Values(
        OrderCase{"AllDifferent",
                  {kA, kB, kC, kD, kE},
                  {{kA, "BG-1"}, {kB, "BG-2"}, {kC, "BG-3"}, {kD, "BG-4"}, {kE, "Ice"}}},
        // The defaults: BG-4 and Ice are one colour.
        OrderCase{"IceAsLastBackground",
                  {kA, kB, kC, kD, kD},
                  {{kA, "BG-1"}, {kB, "BG-2"}, {kC, "BG-3"}, {kD, "BG-4"}}},
        OrderCase{"IceAsFirstBackgroundAndTwoBackgroundsShared",
                  {kC, kB, kB, kD, kC},
                  {{kC, "BG-1"}, {kB, "BG-2"}, {kD, "BG-4"}}},
        OrderCase{"OneColour", {kE, kE, kE, kE, kE}, {{kE, "BG-1"}}}),
    [](const testing::TestParamInfo<OrderCase> &info) { return info.param.name; });

TEST(PaletteFileFormatForName, GoesByTheEndingInAnyCase)
{
    EXPECT_EQ(PaletteFileFormatForName("a.gpl"), PaletteFileFormat::Gimp);
    // Only the last ending counts, so a directory named "dir.hex" does not decide the form.
    EXPECT_EQ(PaletteFileFormatForName("dir.hex/A.PaL"), PaletteFileFormat::Jasc);
    EXPECT_EQ(PaletteFileFormatForName(".Hex"), PaletteFileFormat::Hex);
    for (const char *other : {"a.gpl.txt", "gpl", "a.png", "", "-", "a.gp"})
        EXPECT_EQ(PaletteFileFormatForName(other), std::nullopt) << other;
}

// Splits text at each end marker and requires the text to finish with one; an empty text yields no
// lines.
std::vector<std::string> Lines(const std::string &text, const std::string &end)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size())
        lines.push_back(text.substr(from, at - from));
    EXPECT_EQ(from, text.size()) << "the last line has no end";
    return lines;
}

// The stream skips spaces around the three numbers, and getline then takes the rest of the line as
// it is, so the tab before a GIMP name stays in rest.
RgbColor ReadComponents(const std::string &line, std::string *rest)
{
    std::istringstream in(line);
    int r = -1;
    int g = -1;
    int b = -1;
    in >> r >> g >> b;
    EXPECT_TRUE(in) << line;
    std::getline(in, *rest);
    return Rgb(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
               static_cast<std::uint8_t>(b));
}

// Each form read back as a tool that loads it would: the same colours in the same order.
TEST(PaletteFileText, ReadsBackInEachForm)
{
    const std::vector<PaletteEntry> palette{
        {Rgb(192, 208, 255), "BG-1"}, {Rgb(0, 10, 171), "BG-3"}, {Rgb(0, 0, 0), "Black"}};

    const auto gimp = Lines(PaletteFileText(palette, PaletteFileFormat::Gimp), "\n");
    ASSERT_EQ(gimp.size(), 4 + palette.size());
    EXPECT_EQ(gimp[0], "GIMP Palette");
    EXPECT_TRUE(gimp[1].starts_with("Name: ")) << gimp[1];
    EXPECT_EQ(gimp[2], "Columns: 3");
    EXPECT_EQ(gimp[3], "#");
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::string rest;
        EXPECT_EQ(ReadComponents(gimp[4 + i], &rest), palette[i].colour) << gimp[4 + i];
        EXPECT_EQ(rest, "\t" + palette[i].name);
    }

    const std::string jascText = PaletteFileText(palette, PaletteFileFormat::Jasc);
    // Holds only when the first LF comes right after a CR. With no CR LF at all, npos + 1 wraps to
    // 0 and the check fails.
    EXPECT_EQ(jascText.find("\n"), jascText.find("\r\n") + 1) << "every line ends in CR LF";
    const auto jasc = Lines(jascText, "\r\n");
    ASSERT_EQ(jasc.size(), 3 + palette.size());
    EXPECT_EQ(jasc[0], "JASC-PAL");
    EXPECT_EQ(jasc[1], "0100");
    EXPECT_EQ(jasc[2], "3");
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::string rest;
        EXPECT_EQ(ReadComponents(jasc[3 + i], &rest), palette[i].colour) << jasc[3 + i];
        EXPECT_EQ(rest, "");
    }

    // The hex form is six lower-case digits per colour and nothing else, e.g. 192, 208, 255 as
    // c0d0ff.
    EXPECT_EQ(Lines(PaletteFileText(palette, PaletteFileFormat::Hex), "\n"),
              (std::vector<std::string>{"c0d0ff", "000aab", "000000"}));
}

} // namespace
} // namespace frostloom
