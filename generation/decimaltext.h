#pragma once

#include <charconv>

namespace frostloom {

// Reads a double from [first, last) exactly as std::from_chars does with format fixed or general:
// nothing skipped before it, a minus sign but no plus, no hexadecimal, "inf", "infinity", "nan"
// and "nan(chars)" in any letter case, an exponent only in general and only with its digits.
// A number that would be infinite, or that rounds to zero though a digit is not zero, is
// result_out_of_range with ptr past it and value untouched; no number is invalid_argument with
// ptr at first. It is the same in every locale. Every decimal the tools read comes through here.
std::from_chars_result ReadDouble(const char *first, const char *last, double &value,
                                  std::chars_format format);

// ReadDouble where the standard library has no from_chars for double (libc++ 14 has none): the
// span from_chars would take is found here, and the C library's strtod reads it in the "C"
// locale, so no locale's decimal point or digit grouping counts. Built on every platform, so that
// the tests and a fuzz target hold it to std::from_chars where that exists. Throws
// std::bad_alloc if the "C" locale cannot be made.
std::from_chars_result ReadDoubleThroughCLibrary(const char *first, const char *last, double &value,
                                                 std::chars_format format);

} // namespace frostloom
