#pragma once

#include "rgbcolor.h"
#include "rounding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace frostloom {

inline constexpr int kColumnCount = 5;
inline constexpr int kIceColumn = 4;

enum class Entry { Red, Green, Blue, Percent };
inline constexpr std::array kEntries{Entry::Red, Entry::Green, Entry::Blue, Entry::Percent};

// How many characters a colour entry holds (the percent entry takes any length).
inline constexpr int kColourEntryLength = 3;

// The built-in numbers of one column, written into its entries at start and by a reset.
struct ColumnDefault
{
    std::int16_t red;
    std::int16_t green;
    std::int16_t blue;
    std::int16_t percent;
};

// k is 0 to 4; anything else is a programming error.
const ColumnDefault &ColumnDefaults(int k);
std::string_view ColumnCaption(int k);

// The entry text for a number: its decimal digits, with a minus sign if it has one.
std::string DefaultText(std::int16_t n);

// The four entry texts of a column, exactly as typed. They are the only store of the settings:
// every command reads them afresh, so nothing here keeps a number.
struct ColumnTexts
{
    std::string red;
    std::string green;
    std::string blue;
    std::string percent;

    friend bool operator==(const ColumnTexts &, const ColumnTexts &) = default;
};

ColumnTexts DefaultTexts(int k);

// One entry's text in a column.
const std::string &EntryText(const ColumnTexts &texts, Entry entry);
std::string &EntryText(ColumnTexts &texts, Entry entry);

struct ColorColumn
{
    int index = 0;
    ColumnTexts texts;
};

// Names the entry a number came from, so that an error can say which one failed.
struct EntryRef
{
    int column;
    Entry entry;
};

// The number a text begins with (blanks and tabs before it skipped), 0 if it begins with none.
// Reading is the same in every locale. A number too large for a double is an overflow error.
double ReadEntryNumber(std::string_view text, std::optional<EntryRef> where = std::nullopt);

// Nearest whole number, an exact half going to the even neighbour; out of range is an overflow
// error. The result does not depend on the floating-point rounding mode.
std::int16_t RoundToInt16(double x, std::optional<EntryRef> where = std::nullopt);
std::int32_t RoundToInt32(double x, std::optional<EntryRef> where = std::nullopt);

// The shortest text that reads back as the same double, for messages.
std::string FormatNumber(double x);

// Components outside 0 to 255 are clamped: the entries take anything from -99 to 999.
RgbColor MakeRgbColor(std::int16_t red, std::int16_t green, std::int16_t blue);

// How the blue number becomes 16 bits: straight (Random Ice) or through a 32-bit whole number
// first (OK and Clear Intro). Both give the same number and fail on the same texts; only the
// path differs, and it is kept so that each command does what it always did.
enum class BlueRounding { Direct16, Through32 };

RgbColor ReadColumnColor(const ColorColumn &column, BlueRounding blue = BlueRounding::Direct16);
std::int16_t ReadColumnPercent(const ColorColumn &column);

// What a column asks of a generation: its colour and its share of the cells.
struct ColumnSetting
{
    RgbColor colour;
    std::int16_t percent = 0;
};

using ColumnSettings = std::array<ColumnSetting, kColumnCount>;

// A column as Random Ice reads it, the colour first (blue straight to 16 bits), then the percent;
// the window and frostloom-gen both read through this, so one text gives one tile in both.
ColumnSetting ReadColumnSetting(const ColorColumn &column);

// Whether an entry's text says its number plainly: decimal digits and nothing else, from 0 to 255
// for a colour and 0 to 100 for a percent. Leading zeros are plain ("080" is eighty, as the
// window's three-character entries may well hold it); a sign, a blank, a fraction, an exponent or
// any other character is not. Every text is read all the same, by the rules above: this only tells
// where the number read may not be the one meant.
bool IsPlainEntry(Entry entry, std::string_view text);

// The whole number an entry became in a column's setting: a colour component as clamped, the
// percent as rounded.
int SettingValue(const ColumnSetting &setting, Entry entry);

} // namespace frostloom
