#include "decimaltext.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <locale.h>
#include <new>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <system_error>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace frostloom {

namespace {

constexpr std::uint64_t kSignBit = 0x8000000000000000ULL;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetterOrDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether [p, last) begins with the lower-case word, in any letter case.
bool beginsWith(const char *p, const char *last, std::string_view word)
{
    if (static_cast<std::size_t>(last - p) < word.size())
        return false;
    for (const char w : word) {
        const char c = *p++;
        if (c != w && c != static_cast<char>(w - 'a' + 'A'))
            return false;
    }
    return true;
}

// After the sign: "inf", "infinity", "nan", or "nan(" letters, digits and underscores ")". The
// NaN is the quiet one with no payload, whatever the parentheses held, as from_chars gives it.
const char *readInfinityOrNan(const char *p, const char *last, bool negative, double &value)
{
    const std::uint64_t sign = negative ? kSignBit : 0;
    if (beginsWith(p, last, "inf")) {
        p += 3;
        if (beginsWith(p, last, "inity"))
            p += 5;
        value = std::bit_cast<double>(sign | 0x7FF0000000000000ULL);
        return p;
    }
    if (beginsWith(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char *close = p + 1;
            while (close != last && (isLetterOrDigit(*close) || *close == '_'))
                ++close;
            if (close != last && *close == ')')
                p = close + 1;
        }
        value = std::bit_cast<double>(sign | 0x7FF8000000000000ULL);
        return p;
    }
    return nullptr;
}

// The digits from p on; nonZero is set when one of them is not 0.
const char *skipDigits(const char *p, const char *last, std::size_t &count, bool &nonZero)
{
    for (; p != last && isDigit(*p); ++p) {
        ++count;
        nonZero = nonZero || *p != '0';
    }
    return p;
}

double strtodInCLocale(const std::string &text)
{
#if defined(_WIN32)
    static const _locale_t c = _create_locale(LC_NUMERIC, "C");
    if (c == nullptr)
        throw std::bad_alloc();
    return _strtod_l(text.c_str(), nullptr, c);
#else
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
    if (c == locale_t{})
        throw std::bad_alloc();
    return strtod_l(text.c_str(), nullptr, c);
#endif
}

} // namespace

std::from_chars_result ReadDoubleThroughCLibrary(const char *first, const char *last, double &value,
                                                 std::chars_format format)
{
    const char *p = first;
    const bool negative = p != last && *p == '-';
    if (negative)
        ++p;
    const char *const afterSign = p;

    std::size_t digits = 0;
    bool nonZero = false;
    p = skipDigits(p, last, digits, nonZero);
    if (p != last && *p == '.')
        p = skipDigits(p + 1, last, digits, nonZero);
    if (digits == 0) {
        if (const char *end = readInfinityOrNan(afterSign, last, negative, value))
            return {end, std::errc()};
        return {first, std::errc::invalid_argument};
    }
    // An exponent counts only with a digit; "1e" and "1e+" are the number 1 and two characters
    // left over.
    if (format != std::chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
        const char *exponent = p + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-'))
            ++exponent;
        if (exponent != last && isDigit(*exponent)) {
            std::size_t exponentDigits = 0;
            bool unused = false;
            p = skipDigits(exponent, last, exponentDigits, unused);
        }
    }

    // strtod takes more than from_chars (blanks, a plus, hexadecimal), but none of it can be in
    // the span chosen above, so it reads that span whole. Its errno is not from_chars' answer: it
    // reports subnormal results too, which from_chars gives without complaint.
    const double read = strtodInCLocale(std::string(first, p));
    const auto bits = std::bit_cast<std::uint64_t>(read) & ~kSignBit;
    const bool infinite = bits == 0x7FF0000000000000ULL;
    const bool lostToZero = bits == 0 && nonZero;
    if (infinite || lostToZero)
        return {p, std::errc::result_out_of_range};
    value = read;
    return {p, std::errc()};
}

std::from_chars_result ReadDouble(const char *first, const char *last, double &value,
                                  std::chars_format format)
{
#if FROSTLOOM_FLOAT_FROM_CHARS
    return std::from_chars(first, last, value, format);
#else
    return ReadDoubleThroughCLibrary(first, last, value, format);
#endif
}

} // namespace frostloom
