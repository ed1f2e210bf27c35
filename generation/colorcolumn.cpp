/*
 * Turns a column's four entry texts into the numbers a generation uses, and words the overflow
 * errors that can come of them. ReadEntryNumber picks out the leading number by hand and hands
 * only that span to ReadDouble. RoundToInt16 or RoundToInt32 then round it half to even and check
 * the range, and MakeRgbColor clamps each component. ReadColumnSetting chains these, colour first
 * and percent second, while the defaults and captions sit in fixed tables indexed by column.
 */
#include "colorcolumn.h"

#include "decimaltext.h"
#include "errors.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

namespace frostloom {

namespace {

// One row per column, in the order of kCaptions, with red, green, blue and percent as
// ColumnDefault lists them.
constexpr std::array<ColumnDefault, kColumnCount> kDefaults{{
    {192, 208, 255, 10},
    {208, 220, 255, 13},
    {224, 232, 255, 17},
    {240, 244, 255, 20},
    {240, 244, 255, 40},
}};

constexpr std::array<std::string_view, kColumnCount> kCaptions{"BG-1", "BG-2", "BG-3", "BG-4",
                                                               "Ice"};

std::string_view entryName(Entry entry)
{
    switch (entry) {
    case Entry::Red: return "red";
    case Entry::Green: return "green";
    case Entry::Blue: return "blue";
    case Entry::Percent: return "percent";
    }
    return "entry";
}

// EntryRef{4, Entry::Blue} gives: the blue of column "Ice".
std::string describe(const EntryRef &where)
{
    std::string text = "the ";
    text += entryName(where.entry);
    text += " of column \"";
    text += ColumnCaption(where.column);
    text += '"';
    return text;
}

// With an entry known, the message names it and shows the value in parentheses; only without one
// is target used.
[[noreturn]] void throwDoesNotFit(std::string_view shown, const std::optional<EntryRef> &where,
                                  std::string_view target)
{
    if (where) {
        throw OverflowError(describe(*where) + " (" + std::string(shown) + ") does not fit.");
    }
    throw OverflowError(std::string(shown) + " does not fit in " + std::string(target) + ".");
}

std::string wholeNumberOf(int bits)
{
    return "a " + std::to_string(bits) + "-bit whole number";
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The negated test also rejects NaN, which fails both comparisons. For int16_t, 32767.5 rounds to
// the even 32768 and fails, while 32766.5 rounds to 32766. The bit count shown is digits + 1
// because digits leaves out the sign bit: 15 + 1 gives "a 16-bit whole number".
template <typename Int> Int roundChecked(double x, const std::optional<EntryRef> &where)
{
    const double rounded = RoundHalfEven(x);
    if (!(rounded >= static_cast<double>(std::numeric_limits<Int>::min())
          && rounded <= static_cast<double>(std::numeric_limits<Int>::max()))) {
        throwDoesNotFit(FormatNumber(x), where,
                        wholeNumberOf(std::numeric_limits<Int>::digits + 1));
    }
    return static_cast<Int>(rounded);
}

} // namespace

const ColumnDefault &ColumnDefaults(int k)
{
    assert(k >= 0 && k < kColumnCount);
    return kDefaults.at(static_cast<std::size_t>(k));
}

std::string_view ColumnCaption(int k)
{
    assert(k >= 0 && k < kColumnCount);
    return kCaptions.at(static_cast<std::size_t>(k));
}

std::string DefaultText(std::int16_t n)
{
    // Eight characters hold the longest int16_t text, "-32768", so to_chars cannot run short.
    std::array<char, 8> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n);
    return {buffer.data(), result.ptr};
}

ColumnTexts DefaultTexts(int k)
{
    const ColumnDefault &d = ColumnDefaults(k);
    return {DefaultText(d.red), DefaultText(d.green), DefaultText(d.blue), DefaultText(d.percent)};
}

double ReadEntryNumber(std::string_view text, std::optional<EntryRef> where)
{
    std::size_t pos = 0;
    // Only blanks and tabs are skipped, so a text starting with a line feed reads as 0.
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    const std::size_t start = pos;
    std::size_t integerDigits = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
        ++integerDigits;
    }
    std::size_t end = pos;
    if (pos < text.size() && text[pos] == '.') {
        std::size_t fraction = pos + 1;
        while (fraction < text.size() && isDigit(text[fraction]))
            ++fraction;
        // "5." is five, but a lone full stop is no number.
        if (integerDigits > 0 || fraction > pos + 1)
            end = fraction;
    }
    // Texts such as "abc", "-" or "." read as 0 instead of failing. "12abc" reads 12, and "1e5"
    // reads 1, since no exponent is scanned.
    if (end == start)
        return 0.0;

    // Everything the reader sees has been checked above, so it reads exactly the span we chose;
    // it has no sign handling of its own for '+', hence the separate sign.
    const std::string_view number = text.substr(start, end - start);
    double value = 0.0;
    const auto result =
        ReadDouble(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    // A nonzero whole part means the number was too large; otherwise the digits were a fraction
    // too small for a double.
    if (result.ec == std::errc::result_out_of_range) {
        const bool hasWholePart =
            number.substr(0, integerDigits).find_first_not_of('0') != std::string_view::npos;
        if (hasWholePart) {
            // Only the first 24 characters are echoed, so a very long entry still gives a short
            // message; the sign goes back by hand because the span lacks it.
            constexpr std::size_t kShown = 24;
            std::string shown = negative ? "-" : "";
            shown += number.substr(0, kShown);
            if (number.size() > kShown)
                shown += "...";
            throwDoesNotFit(shown, where, "a double-precision number");
        }
        value = 0.0; // too small for a double: it rounds to nothing anyway
    }
    return negative ? -value : value;
}

std::string FormatNumber(double x)
{
    // Plain digits as long as they stay short, so a typed 1000000 comes back as typed rather
    // than as 1e+06; beyond that the shortest form, exponent and all.
    const double magnitude = std::fabs(x);
    // 0.5 and 1000000 print as typed, while 1e-7 and 1e16 take the shortest form with an exponent.
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e16);
    std::array<char, 64> buffer{};
    const auto result = plain ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                                              std::chars_format::fixed)
                              : std::to_chars(buffer.data(), buffer.data() + buffer.size(), x);
    return {buffer.data(), result.ptr};
}

std::int16_t RoundToInt16(double x, std::optional<EntryRef> where)
{
    return roundChecked<std::int16_t>(x, where);
}

std::int32_t RoundToInt32(double x, std::optional<EntryRef> where)
{
    return roundChecked<std::int32_t>(x, where);
}

// Each component is clamped on its own: (-5, 300, 128) becomes (0, 255, 128).
RgbColor MakeRgbColor(std::int16_t red, std::int16_t green, std::int16_t blue)
{
    const auto clamp = [](std::int16_t c) {
        return static_cast<std::uint8_t>(std::clamp<int>(c, 0, 255));
    };
    return RgbColor::fromComponents(clamp(red), clamp(green), clamp(blue));
}

// All three numbers are read before any is rounded. A blue too long for a double is therefore
// reported ahead of a red that does not fit 16 bits.
RgbColor ReadColumnColor(const ColorColumn &column, BlueRounding blue)
{
    const int k = column.index;
    const double redNumber = ReadEntryNumber(column.texts.red, EntryRef{k, Entry::Red});
    const double greenNumber = ReadEntryNumber(column.texts.green, EntryRef{k, Entry::Green});
    const double blueNumber = ReadEntryNumber(column.texts.blue, EntryRef{k, Entry::Blue});

    const std::int16_t red = RoundToInt16(redNumber, EntryRef{k, Entry::Red});
    const std::int16_t green = RoundToInt16(greenNumber, EntryRef{k, Entry::Green});
    std::int16_t blueValue = 0;
    if (blue == BlueRounding::Through32) {
        // For 40000.4, the 32-bit rounding passes and the range check here fails showing "40000".
        // Direct16 would show the unrounded 40000.4 instead.
        const std::int32_t wide = RoundToInt32(blueNumber, EntryRef{k, Entry::Blue});
        if (wide < std::numeric_limits<std::int16_t>::min()
            || wide > std::numeric_limits<std::int16_t>::max()) {
            throwDoesNotFit(std::to_string(wide), EntryRef{k, Entry::Blue}, wholeNumberOf(16));
        }
        blueValue = static_cast<std::int16_t>(wide);
    } else {
        blueValue = RoundToInt16(blueNumber, EntryRef{k, Entry::Blue});
    }
    return MakeRgbColor(red, green, blueValue);
}

// The percent is rounded and range-checked but not clamped, so -7 or 250 come back as they are.
std::int16_t ReadColumnPercent(const ColorColumn &column)
{
    const EntryRef where{column.index, Entry::Percent};
    return RoundToInt16(ReadEntryNumber(column.texts.percent, where), where);
}

ColumnSetting ReadColumnSetting(const ColorColumn &column)
{
    const RgbColor colour = ReadColumnColor(column, BlueRounding::Direct16);
    return {colour, ReadColumnPercent(column)};
}

// "080" is plain and "0000" returns early as plain. "0256" fails against 255, and "1000" fails on
// its four significant digits without being converted.
bool IsPlainEntry(Entry entry, std::string_view text)
{
    if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit))
        return false;
    const std::size_t significant = text.find_first_not_of('0');
    if (significant == std::string_view::npos)
        return true;
    // Past three digits no entry is in range, and the number need not fit in an int.
    const std::string_view digits = text.substr(significant);
    if (digits.size() > 3)
        return false;
    int number = 0;
    // At most three digits reach here, which always fit an int, so the result can be ignored.
    static_cast<void>(std::from_chars(digits.data(), digits.data() + digits.size(), number));
    return number <= (entry == Entry::Percent ? 100 : 255);
}

int SettingValue(const ColumnSetting &setting, Entry entry)
{
    switch (entry) {
    case Entry::Red: return setting.colour.red();
    case Entry::Green: return setting.colour.green();
    case Entry::Blue: return setting.colour.blue();
    case Entry::Percent: break;
    }
    return setting.percent;
}

// Percent breaks out to the line after the switch, which also serves any value outside the four
// enumerators.
const std::string &EntryText(const ColumnTexts &texts, Entry entry)
{
    switch (entry) {
    case Entry::Red: return texts.red;
    case Entry::Green: return texts.green;
    case Entry::Blue: return texts.blue;
    case Entry::Percent: break;
    }
    return texts.percent;
}

std::string &EntryText(ColumnTexts &texts, Entry entry)
{
    // Casting constness off is sound here, because the reference points into the caller's
    // non-const texts.
    return const_cast<std::string &>(EntryText(std::as_const(texts), entry));
}

} // namespace frostloom
