// The texts of a column's four entries, one a line (red, green, blue, then the rest is the
// percent), read as every command reads them. An overflow is an answer; anything else that
// escapes, or a number that disagrees with the C library's reading of the same digits, is a fault.

#include "colorcolumn.h"
#include "errors.h"
#include "fuzzcheck.h"
#include "rounding.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace frostloom;

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An independent reading: the longest [+-]digits[.digits] after blanks, handed to strtod. Its
// ERANGE on a huge value is the overflow the entry reading must report; on a tiny one it is not.
struct Expected
{
    bool overflow = false;
    double value = 0.0;
};

Expected readWithStrtod(std::string_view text)
{
    std::size_t pos = text.find_first_not_of(" \t");
    if (pos == std::string_view::npos)
        return {};
    std::string number;
    if (text[pos] == '+' || text[pos] == '-')
        number += text[pos++];
    std::size_t digits = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        number += text[pos++];
        ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        std::string fraction = ".";
        ++pos;
        while (pos < text.size() && isDigit(text[pos]))
            fraction += text[pos++];
        if (digits > 0 || fraction.size() > 1) {
            number += fraction;
            digits += fraction.size() - 1;
        }
    }
    if (digits == 0)
        return {};
    errno = 0;
    const double value = std::strtod(number.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(value))
        return {true, 0.0};
    return {false, value};
}

std::optional<double> readNumber(std::string_view text)
{
    const Expected expected = readWithStrtod(text);
    try {
        const double value = ReadEntryNumber(text);
        FUZZ_CHECK(!expected.overflow);
        FUZZ_CHECK(std::isfinite(value));
        FUZZ_CHECK(value == expected.value
                   || (value == 0.0 && std::fabs(expected.value) < 0x1p-1022));
        // Short numbers come back from their message text unchanged.
        const double magnitude = std::fabs(value);
        if (magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e16))
            FUZZ_CHECK(ReadEntryNumber(FormatNumber(value)) == value);
        return value;
    } catch (const OverflowError &) {
        FUZZ_CHECK(expected.overflow);
        return std::nullopt;
    }
}

// What one component must come to: its number rounded, or nothing when that does not fit.
std::optional<std::int16_t> expectedWhole(const std::optional<double> &number)
{
    if (!number)
        return std::nullopt;
    const double rounded = RoundHalfEven(*number);
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::uint8_t clamped(std::int16_t c)
{
    return static_cast<std::uint8_t>(c < 0 ? 0 : c > 255 ? 255 : c);
}

std::optional<RgbColor> readColour(const ColorColumn &column, BlueRounding blue)
{
    try {
        return ReadColumnColor(column, blue);
    } catch (const Error &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    ColorColumn column;
    column.index = static_cast<int>(size % kColumnCount);
    std::string *const texts[] = {&column.texts.red, &column.texts.green, &column.texts.blue};
    std::size_t pos = 0;
    for (std::string *text : texts) {
        const std::size_t end = std::min(input.find('\n', pos), input.size());
        *text = std::string(input.substr(pos, end - pos));
        pos = std::min(end + 1, input.size());
    }
    column.texts.percent = std::string(input.substr(pos));

    const auto red = expectedWhole(readNumber(column.texts.red));
    const auto green = expectedWhole(readNumber(column.texts.green));
    const auto blue = expectedWhole(readNumber(column.texts.blue));
    const auto percent = expectedWhole(readNumber(column.texts.percent));

    // Both paths for blue read the same colour and fail on the same texts.
    const auto direct = readColour(column, BlueRounding::Direct16);
    const auto through32 = readColour(column, BlueRounding::Through32);
    FUZZ_CHECK(direct == through32);
    FUZZ_CHECK(direct.has_value() == (red && green && blue));
    if (direct) {
        FUZZ_CHECK(direct->red() == clamped(*red));
        FUZZ_CHECK(direct->green() == clamped(*green));
        FUZZ_CHECK(direct->blue() == clamped(*blue));
    }

    try {
        const std::int16_t read = ReadColumnPercent(column);
        FUZZ_CHECK(percent && read == *percent);
    } catch (const Error &) {
        FUZZ_CHECK(!percent);
    }
    return 0;
}
