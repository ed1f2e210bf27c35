/*
 * GoogleTest cases for turning a colour column's texts into numbers. ReadEntryNumber takes the
 * leading number of a text; RoundToInt16 and RoundToInt32 round halves to even and throw
 * OverflowError outside their ranges. ReadColumnPercent, ReadColumnColor and ReadColumnSetting are
 * checked to produce a clamped RgbColor and an int16 percent, with overflow messages that name the
 * entry, the column's caption and the text. Further cases pin the defaults and captions of the
 * columns, the packing of RgbColor and how PixelCanvas::FillBox orders and clips corners.
 */
#include "canvas.h"
#include "colorcolumn.h"
#include "errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

using namespace frostloom;

namespace {

// One text and the number ReadEntryNumber must return for it.
struct ReadCase
{
    const char *text;
    double number;
};

// Makes GoogleTest name each parameter by its quoted text in test output.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class ReadEntry : public ::testing::TestWithParam<ReadCase>
{
};

} // namespace

TEST_P(ReadEntry, ReadsTheNumberTheTextBeginsWith)
{
    const double read = ReadEntryNumber(GetParam().text);
    EXPECT_EQ(read, GetParam().number);
    // A non-zero negative result must carry the sign bit, and a zero result never may.
    EXPECT_EQ(std::signbit(read), std::signbit(GetParam().number) && read != 0.0);
}

// Leading spaces and tabs are skipped but a newline is not; only decimal digits with one optional
// point count, and a sign must touch them, so 1e3, 0x1F and 1,5 stop at the first character not
// read.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadEntry,
    ::testing::Values(ReadCase{"", 0}, ReadCase{"abc", 0}, ReadCase{"12abc", 12},
                      ReadCase{"1,5", 1}, ReadCase{"192", 192}, ReadCase{"007", 7},
                      ReadCase{"2.5", 2.5}, ReadCase{"1.2.3", 1.2}, ReadCase{"5.", 5},
                      ReadCase{".5", 0.5}, ReadCase{"-.5", -0.5}, ReadCase{"+5", 5},
                      ReadCase{"-99", -99}, ReadCase{"  7", 7}, ReadCase{"\t 7", 7},
                      ReadCase{"\n7", 0}, ReadCase{"-", 0}, ReadCase{"+", 0}, ReadCase{".", 0},
                      ReadCase{"-.", 0}, ReadCase{"- 5", 0}, ReadCase{"--5", 0}, ReadCase{"1 2", 1},
                      ReadCase{"1e3", 1}, ReadCase{"0x1F", 0}, ReadCase{"32767.4", 32767.4},
                      ReadCase{"9 9", 9},
                      // Far too small for a double: it is nothing, not an error.
                      ReadCase{"0.00000000000000000000000000000000000000000000000000000000000000"
                               "0000000000000000000000000000000000000000000000000000000000000000"
                               "0000000000000000000000000000000000000000000000000000000000000000"
                               "0000000000000000000000000000000000000000000000000000000000000000"
                               "0000000000000000000000000000000000000000000000000000000000000000"
                               "00000000000000000000000000000000000000000000000000000001",
                               0}));

TEST(ReadEntryNumber, ANumberBeyondADoubleIsAnOverflow)
{
    // A 1 followed by 400 zeros is far beyond the largest double.
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_THROW(ReadEntryNumber(huge), OverflowError);
    EXPECT_THROW(ReadEntryNumber("-" + huge), OverflowError);
    try {
        // With an EntryRef, the message names column index 2 by its caption BG-3 and shortens the
        // number instead of printing it in full.
        ReadEntryNumber(huge + "abc", EntryRef{2, Entry::Percent});
        FAIL();
    } catch (const OverflowError &e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("Overflow: the percent of column \"BG-3\" (1000", 0), 0u)
            << message;
        EXPECT_LT(message.size(), 100u) << "the whole number is not repeated";
    }
}

namespace {

struct RoundCase
{
    double x;
    std::optional<int> whole; // nullopt: overflow
};

void PrintTo(const RoundCase &c, std::ostream *os)
{
    *os << c.x;
}

class Round16 : public ::testing::TestWithParam<RoundCase>
{
};

} // namespace

TEST_P(Round16, HalvesGoToTheEvenNeighbour)
{
    // Values that fit are checked at both widths, since int32 must agree wherever int16 does.
    const auto [x, whole] = GetParam();
    if (whole) {
        EXPECT_EQ(RoundToInt16(x), *whole);
        EXPECT_EQ(RoundToInt32(x), *whole);
    } else {
        EXPECT_THROW(RoundToInt16(x), OverflowError);
    }
}

// The two neighbours of 2.5 show that only an exact half goes to even; 32767.5 rounds up to 32768
// and overflows, while -32768.5 rounds to the even -32768 and fits.
INSTANTIATE_TEST_SUITE_P(
    Values, Round16,
    ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2}, RoundCase{3.5, 4},
                      RoundCase{-0.5, 0}, RoundCase{-1.5, -2}, RoundCase{-2.5, -2},
                      RoundCase{2.4999999999999996, 2}, RoundCase{2.5000000000000004, 3},
                      RoundCase{-2.6, -3}, RoundCase{12.5, 12}, RoundCase{13.5, 14},
                      RoundCase{32767.4, 32767}, RoundCase{32767.5, std::nullopt},
                      RoundCase{-32768.5, -32768}, RoundCase{-32768.6, std::nullopt},
                      RoundCase{1e300, std::nullopt},
                      RoundCase{std::numeric_limits<double>::infinity(), std::nullopt},
                      RoundCase{std::numeric_limits<double>::quiet_NaN(), std::nullopt}));

TEST(RoundToInt32, HasItsOwnRange)
{
    // 2147483647.5 rounds to the even 2147483648 and overflows, while -2147483648.5 rounds to the
    // even minimum and fits.
    EXPECT_EQ(RoundToInt32(40000.5), 40000);
    EXPECT_EQ(RoundToInt32(2147483646.5), 2147483646);
    EXPECT_EQ(RoundToInt32(-2147483648.5), std::numeric_limits<std::int32_t>::min());
    EXPECT_THROW(RoundToInt32(2147483647.5), OverflowError);
    EXPECT_THROW(RoundToInt32(-2147483649.0), OverflowError);
}

TEST(FormatNumber, WritesNumbersAsTypedWhileTheyStayShort)
{
    // Whole values print without a point, and very large or very small ones switch to exponent
    // form, such as 1e+20.
    const std::pair<double, std::string_view> cases[] = {
        {0.0, "0"},           {1000000.0, "1000000"}, {-2.25, "-2.25"},
        {40000.5, "40000.5"}, {1e20, "1e+20"},        {1e-300, "1e-300"},
    };
    for (const auto &[number, text] : cases)
        EXPECT_EQ(FormatNumber(number), text);
}

TEST(ReadColumnPercent, RoundsAndNamesTheEntryThatOverflows)
{
    // Builds column k from its defaults with only the percent text replaced.
    const auto percentOf = [](int k, std::string text) {
        ColorColumn column{k, DefaultTexts(k)};
        column.texts.percent = std::move(text);
        return ReadColumnPercent(column);
    };
    // Percents round half to even: 12.5 gives 12, 13.5 gives 14 and 0.5 gives 0.
    EXPECT_EQ(percentOf(0, "12.5"), 12);
    EXPECT_EQ(percentOf(0, "13.5"), 14);
    EXPECT_EQ(percentOf(0, "0.5"), 0);
    EXPECT_EQ(percentOf(0, "32767.4"), 32767);
    EXPECT_EQ(percentOf(0, "-5"), -5);

    const auto messageOf = [&](int k, std::string text) -> std::string {
        try {
            percentOf(k, std::move(text));
        } catch (const OverflowError &e) {
            return e.what();
        }
        return "no error";
    };
    // The message quotes the text as read and names column 4 by its caption, Ice.
    EXPECT_EQ(messageOf(4, "40000"),
              "Overflow: the percent of column \"Ice\" (40000) does not fit.");
    EXPECT_EQ(messageOf(1, "32767.5"),
              "Overflow: the percent of column \"BG-2\" (32767.5) does not fit.");
}

TEST(ReadColumnColor, RoundsClampsAndTakesBlueEitherWay)
{
    struct Case
    {
        const char *red, *green, *blue;
        RgbColor colour;
    };
    // RgbColor(0xFFD0C0) holds red in the low byte: C0 is 192, D0 is 208 and FF is 255. Components
    // round half to even, clamp to 0 to 255 and read only the leading number, so 1,5 gives 1 and
    // +9x gives 9.
    const Case cases[] = {
        {"192", "208", "255", RgbColor(0xFFD0C0)},
        {"2.5", "3.5", "0.5", RgbColor::fromComponents(2, 4, 0)},
        {"999", "-99", "256", RgbColor::fromComponents(255, 0, 255)},
        {"", "abc", "1,5", RgbColor::fromComponents(0, 0, 1)},
        {"-0", ".", "+9x", RgbColor::fromComponents(0, 0, 9)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.red) + " " + c.green + " " + c.blue);
        const ColorColumn column{0, {c.red, c.green, c.blue, "10"}};
        // Both BlueRounding paths must give the same colour on every row.
        EXPECT_EQ(ReadColumnColor(column, BlueRounding::Direct16), c.colour);
        EXPECT_EQ(ReadColumnColor(column, BlueRounding::Through32), c.colour);
    }

    // Longer texts than an entry holds only reach here from code, but the two paths still fail
    // alike and name the entry.
    for (const BlueRounding path : {BlueRounding::Direct16, BlueRounding::Through32}) {
        // Clamping applies only to values that fit int16; 70000 does not, so blue overflows on
        // both paths.
        const ColorColumn column{3, {"1", "2", "70000", "10"}};
        try {
            ReadColumnColor(column, path);
            ADD_FAILURE() << "no overflow";
        } catch (const OverflowError &e) {
            EXPECT_EQ(std::string(e.what()),
                      "Overflow: the blue of column \"BG-4\" (70000) does not fit.");
        }
    }
}

// Both programs read a column through this one function, so a column's texts give one tile in
// the window and in frostloom-gen.
TEST(ReadColumnSetting, ReadsTheColourBeforeThePercent)
{
    // Red 2.5 rounds to even 2, green 999 clamps to 255, blue -7 clamps to 0, and the percent 33.5
    // rounds to even 34.
    const ColumnSetting setting = ReadColumnSetting({2, {"2.5", "999", "-7", "33.5"}});
    EXPECT_EQ(setting.colour, RgbColor::fromComponents(2, 255, 0));
    EXPECT_EQ(setting.percent, 34);

    // A column wrong in both places names the colour, as the window's swatch is painted only
    // once the whole column has been read.
    try {
        // Blue 70000 and percent 40000 would both overflow; the error that is raised is the blue
        // one.
        ReadColumnSetting({1, {"1", "2", "70000", "40000"}});
        ADD_FAILURE() << "no overflow";
    } catch (const OverflowError &e) {
        EXPECT_EQ(std::string(e.what()),
                  "Overflow: the blue of column \"BG-2\" (70000) does not fit.");
    }
}

namespace {

struct PlainCase
{
    Entry entry;
    const char *text;
    bool plain;
    int readAs; // what the entry becomes in its column's setting
};

void PrintTo(const PlainCase &c, std::ostream *os)
{
    *os << (c.entry == Entry::Percent ? "percent" : "colour") << " \"" << c.text << '"';
}

class PlainEntry : public ::testing::TestWithParam<PlainCase>
{
};

} // namespace

TEST_P(PlainEntry, TellsPlainTextsFromTheRestAndWhatEachBecomes)
{
    const PlainCase &c = GetParam();
    // plain depends on the text alone; readAs is what ReadColumnSetting makes of the same text in
    // column 2.
    EXPECT_EQ(IsPlainEntry(c.entry, c.text), c.plain);
    ColumnTexts texts = DefaultTexts(2);
    // EntryText gives a writable reference to the chosen entry's text.
    EntryText(texts, c.entry) = c.text;
    EXPECT_EQ(SettingValue(ReadColumnSetting({2, texts}), c.entry), c.readAs);
}

// Colour entries are plain only as unsigned digits from 0 to 255, leading zeros allowed; percents
// only as digits from 0 to 100, so 101, -60 and 32767 read fine but are not plain.
INSTANTIATE_TEST_SUITE_P(
    IsPlainEntry, PlainEntry,
    ::testing::Values(
        PlainCase{Entry::Red, "0", true, 0}, PlainCase{Entry::Green, "255", true, 255},
        PlainCase{Entry::Blue, "007", true, 7}, PlainCase{Entry::Red, "000", true, 0},
        PlainCase{Entry::Red, "256", false, 255}, PlainCase{Entry::Red, "300", false, 255},
        PlainCase{Entry::Green, "999", false, 255}, PlainCase{Entry::Red, "-5", false, 0},
        PlainCase{Entry::Red, "+5", false, 5}, PlainCase{Entry::Red, " 5", false, 5},
        PlainCase{Entry::Red, "5 ", false, 5}, PlainCase{Entry::Blue, "abc", false, 0},
        PlainCase{Entry::Blue, "", false, 0}, PlainCase{Entry::Red, "1e2", false, 1},
        PlainCase{Entry::Red, "2.5", false, 2}, PlainCase{Entry::Red, "\xC3\xA9", false, 0},
        PlainCase{Entry::Percent, "0", true, 0}, PlainCase{Entry::Percent, "100", true, 100},
        PlainCase{Entry::Percent, "0000100", true, 100},
        PlainCase{Entry::Percent, "101", false, 101}, PlainCase{Entry::Percent, "-60", false, -60},
        PlainCase{Entry::Percent, "12.5", false, 12}, PlainCase{Entry::Percent, "13.5", false, 14},
        PlainCase{Entry::Percent, "32767", false, 32767},
        PlainCase{Entry::Percent, "000000000000000000050", true, 50},
        PlainCase{Entry::Percent, "\t40", false, 40}));

TEST(EntryText, NamesEachEntryOfAColumn)
{
    ColumnTexts texts{"r", "g", "b", "p"};
    const char *expected[] = {"r", "g", "b", "p"};
    // kEntries lists the entries in the same order as ColumnTexts' fields: red, green, blue,
    // percent.
    for (std::size_t i = 0; i < kEntries.size(); ++i)
        EXPECT_EQ(EntryText(std::as_const(texts), kEntries[i]), expected[i]);
    EntryText(texts, Entry::Blue) = "9";
    EXPECT_EQ(texts.blue, "9");
}

TEST(MakeRgbColor, PacksRedLowestAndClamps)
{
    // Red is the low byte, then green, then blue: 1, 2 and 3 pack to 1 + 512 + 196608 = 197121.
    EXPECT_EQ(MakeRgbColor(1, 2, 3).value(), 1u + 256u * 2 + 65536u * 3);
    EXPECT_EQ(MakeRgbColor(255, 255, 255).value(), 0xFFFFFFu);
    // Out-of-range components clamp to 0 or 255 on each channel separately.
    EXPECT_EQ(MakeRgbColor(-99, 999, 128), RgbColor::fromComponents(0, 255, 128));
    EXPECT_EQ(MakeRgbColor(256, -1, 0), RgbColor::fromComponents(255, 0, 0));
}

TEST(ColumnDefaults, TextsAreTheDefaultsAndReadBackToThem)
{
    const ColumnTexts expected[kColumnCount] = {{"192", "208", "255", "10"},
                                                {"208", "220", "255", "13"},
                                                {"224", "232", "255", "17"},
                                                {"240", "244", "255", "20"},
                                                {"240", "244", "255", "40"}};
    const char *captions[kColumnCount] = {"BG-1", "BG-2", "BG-3", "BG-4", "Ice"};
    int backgroundTotal = 0;
    for (int k = 0; k < kColumnCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(DefaultTexts(k), expected[k]);
        EXPECT_EQ(ColumnCaption(k), captions[k]);
        const ColumnDefault &d = ColumnDefaults(k);
        const ColorColumn column{k, DefaultTexts(k)};
        EXPECT_EQ(ReadColumnColor(column), MakeRgbColor(d.red, d.green, d.blue));
        EXPECT_EQ(ReadColumnPercent(column), d.percent);
        if (k < kIceColumn)
            backgroundTotal += d.percent;
    }
    // The background defaults 10, 13, 17 and 20 sum to 60; the ice column's default is 40.
    EXPECT_EQ(backgroundTotal, 60);
    // Column 4's default colour is the same as column 3's.
    EXPECT_EQ(ReadColumnColor({3, DefaultTexts(3)}), ReadColumnColor({4, DefaultTexts(4)}));
    // DefaultText writes the given int as text, with a minus sign for negatives.
    EXPECT_EQ(DefaultText(-99), "-99");
    EXPECT_EQ(DefaultText(0), "0");
}

TEST(PixelCanvas, FillBoxTakesCornersInEitherOrderAndClips)
{
    PixelCanvas<8, 8> canvas;
    // Equal corners fill exactly one pixel, so both corners are inclusive.
    canvas.FillBox(3, 3, 3, 3, RgbColor(1));
    EXPECT_EQ(canvas.pixel(3, 3), RgbColor(1));
    EXPECT_EQ(canvas.pixel(4, 3), RgbColor());

    // Corners given high first still fill the box between them, here x 4 to 6 and y 4 to 5.
    canvas.FillBox(6, 5, 4, 4, RgbColor(2));
    EXPECT_EQ(canvas.pixel(4, 4), RgbColor(2));
    EXPECT_EQ(canvas.pixel(6, 5), RgbColor(2));
    EXPECT_EQ(canvas.pixel(7, 5), RgbColor());

    // Corners beyond the canvas are clipped: y from -5 to 0 leaves only row 0 filled, across the
    // whole width.
    canvas.FillBox(-5, -5, 100, 0, RgbColor(3));
    EXPECT_EQ(canvas.pixel(0, 0), RgbColor(3));
    EXPECT_EQ(canvas.pixel(7, 0), RgbColor(3));
    EXPECT_EQ(canvas.pixel(7, 1), RgbColor());
}
