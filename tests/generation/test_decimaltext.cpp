/*
 * Checks decimal-to-double readers against a table of texts. Each row gives a text, a format, how
 * many characters the reader must consume, the error it must report and the exact bits it must
 * leave in the target. Every row runs through both ReadDouble and ReadDoubleThroughCLibrary, which
 * share from_chars's signature, so both must agree with the table. The read and refused helpers
 * build rows, and expectRead runs one row through one reader.
 */
#include "decimaltext.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <system_error>
#include <utility>

using namespace frostloom;

namespace {

constexpr auto kFixed = std::chars_format::fixed;
constexpr auto kGeneral = std::chars_format::general;
// What the reader leaves in a value it does not set.
constexpr double kUntouched = 12345.0;

// One row of the table: the input, and everything a reader must report for it.
struct DecimalCase
{
    std::string text;
    std::chars_format format;
    std::ptrdiff_t length; // characters read
    std::errc error;
    std::uint64_t bits; // of the value afterwards
};

// Lets gtest name a failing row by its text and format; any format other than fixed prints as
// "general".
void PrintTo(const DecimalCase &c, std::ostream *os)
{
    *os << '"' << c.text << "\" " << (c.format == kFixed ? "fixed" : "general");
}

// A row the reader accepts. errc() is the zero value from_chars reports on success. The expected
// double is kept as bits so that -0.0 and NaN can be compared exactly.
DecimalCase read(std::string text, std::chars_format format, std::ptrdiff_t length, double value)
{
    return {std::move(text), format, length, std::errc(), std::bit_cast<std::uint64_t>(value)};
}

// A row the reader refuses: the value must stay kUntouched. Length still says how far the pointer
// moves: 0 for an invalid argument, but the whole number for an out-of-range one, as in "-1e400"
// with 6.
DecimalCase refused(std::string text, std::chars_format format, std::ptrdiff_t length,
                    std::errc error)
{
    return {std::move(text), format, length, error, std::bit_cast<std::uint64_t>(kUntouched)};
}

using Reader = std::from_chars_result (*)(const char *, const char *, double &, std::chars_format);

class Decimals : public ::testing::TestWithParam<DecimalCase>
{
protected:
    static void expectRead(Reader reader, const DecimalCase &c)
    {
        // Starting from kUntouched rather than 0 shows a reader that writes its value on failure,
        // since refused rows expect these bits.
        double value = kUntouched;
        const char *first = c.text.data();
        // The end pointer is passed explicitly, so the reader must stop at the string's size.
        const auto result = reader(first, first + c.text.size(), value, c.format);
        EXPECT_EQ(result.ptr - first, c.length);
        EXPECT_EQ(result.ec, c.error);
        // Bits, not doubles, are compared: as doubles 0.0 == -0.0 and NaN != NaN, so "-0" and
        // "nan" could not be checked otherwise.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), c.bits) << value;
    }
};

// The reader the tools use, from_chars or not, and the C library's on every build.
TEST_P(Decimals, AreReadAsFromCharsReadsThem)
{
    expectRead(&ReadDouble, GetParam());
}

TEST_P(Decimals, AreReadTheSameThroughTheCLibrary)
{
    expectRead(&ReadDoubleThroughCLibrary, GetParam());
}

// The row below expects this text to be read to its end and refused as out of range. A reader must
// therefore weigh every digit and round this case to zero, not up to the least subnormal that
// "3e-324" reads as.
const std::string kHalfwayToTheLeastSubnormal =
    "2.4703282292062327208828439643411068618252990130716238221279284125033775363510437593264991818"
    "081799618989828234772285886546332835517796989819938739800539093906315035659515570226392290858"
    "392449105184435931802849936536152500319370457678249219365623669863658480757001585769269903706"
    "311928279558551332927834338409351978015531246597263579574622766465272827220056374006485499977"
    "096599470454020828166226237857393450736339007967761930577506740176324673600968951340535537458"
    "516661134223766678604162159680461914467291840300530057530849048765391711386591646239524912623"
    "653881879636239373280423891018672348497668235089863388587925628302755995657524455507255189313"
    "690836254779186948667994968324049705821028513185451396213837722826145437693412532098591327667"
    "236328125e-324";

INSTANTIATE_TEST_SUITE_P(
    Texts, Decimals,
    ::testing::Values(
        // Nothing before the number, no plus, no lone point or sign.
        refused(" 1", kGeneral, 0, std::errc::invalid_argument),
        refused("+1", kGeneral, 0, std::errc::invalid_argument),
        refused("", kGeneral, 0, std::errc::invalid_argument),
        refused(".", kFixed, 0, std::errc::invalid_argument),
        refused("-", kGeneral, 0, std::errc::invalid_argument),
        refused("-.e5", kGeneral, 0, std::errc::invalid_argument),
        refused("e5", kGeneral, 0, std::errc::invalid_argument), read("-0", kFixed, 2, -0.0),
        read(".5", kGeneral, 2, 0.5), read("-.5", kFixed, 3, -0.5), read("5.", kFixed, 2, 5.0),
        read("1..2", kGeneral, 2, 1.0), read("1.2.3", kFixed, 3, 1.2),
        read("00000.0000001", kFixed, 13, 1e-7), read("1,5", kGeneral, 1, 1.0),
        // An exponent in general only, and only with its digits.
        read("1e5", kFixed, 1, 1.0), read("1e5", kGeneral, 3, 1e5),
        read("1E+05x", kGeneral, 5, 1e5), read("1.e-2", kGeneral, 5, 0.01),
        read("1e", kGeneral, 1, 1.0), read("1e+", kGeneral, 1, 1.0), read("1e-x", kGeneral, 1, 1.0),
        // No hexadecimal: "0x" is a zero and what follows it.
        read("0x1p3", kGeneral, 1, 0.0), read("-0x10", kFixed, 2, -0.0),
        // Infinities and NaN in any letter case, the NaN without a payload.
        read("inf", kFixed, 3, std::bit_cast<double>(0x7FF0000000000000ULL)),
        read("-INFinity", kGeneral, 9, std::bit_cast<double>(0xFFF0000000000000ULL)),
        read("infin", kGeneral, 3, std::bit_cast<double>(0x7FF0000000000000ULL)),
        read("nan", kGeneral, 3, std::bit_cast<double>(0x7FF8000000000000ULL)),
        read("-NaN", kFixed, 4, std::bit_cast<double>(0xFFF8000000000000ULL)),
        read("nan(12_aZ)x", kGeneral, 10, std::bit_cast<double>(0x7FF8000000000000ULL)),
        read("nan()", kGeneral, 5, std::bit_cast<double>(0x7FF8000000000000ULL)),
        read("nan(1", kGeneral, 3, std::bit_cast<double>(0x7FF8000000000000ULL)),
        read("nan(-)", kGeneral, 3, std::bit_cast<double>(0x7FF8000000000000ULL)),
        refused("in", kGeneral, 0, std::errc::invalid_argument),
        refused("+inf", kGeneral, 0, std::errc::invalid_argument),
        // The edges of a double: the largest, the first text past it, the subnormals, and the
        // texts that round to zero though a digit is not zero.
        read("1.7976931348623157e308", kGeneral, 22, 0x1.fffffffffffffp1023),
        refused("1.7976931348623159e308", kGeneral, 22, std::errc::result_out_of_range),
        refused("-1e400", kGeneral, 6, std::errc::result_out_of_range),
        refused("1" + std::string(400, '0') + "x", kFixed, 401, std::errc::result_out_of_range),
        read("1e-310", kGeneral, 6, 0x0.012688b70e62bp-1022),
        read("4.9e-324", kGeneral, 8, 0x0.0000000000001p-1022),
        read("3e-324", kGeneral, 6, 0x0.0000000000001p-1022),
        refused("2e-324", kGeneral, 6, std::errc::result_out_of_range),
        refused(kHalfwayToTheLeastSubnormal, kGeneral,
                static_cast<std::ptrdiff_t>(kHalfwayToTheLeastSubnormal.size()),
                std::errc::result_out_of_range),
        refused("0." + std::string(400, '0') + "1", kFixed, 403, std::errc::result_out_of_range),
        refused("1e-99999999999999999999", kGeneral, 23, std::errc::result_out_of_range),
        read("0e99999999999999999999", kGeneral, 22, 0.0), read("-0.000e-400", kGeneral, 11, -0.0),
        // Correctly rounded however many digits: just above and just below a halfway point.
        read("9007199254740993.0000000000000000000000000001", kFixed, 45, 9007199254740994.0),
        read("9007199254740992.9999999999999999999999999999", kFixed, 45, 9007199254740992.0),
        read("0.99999994", kGeneral, 10, 0.99999994)));

} // namespace
