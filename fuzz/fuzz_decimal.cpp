// The reader of decimals that stands in for std::from_chars where a standard library has none,
// held to from_chars itself on any bytes, in both formats the tools read: the same characters
// taken, the same error, the same bits in the value, and the value untouched on an error.

#include "decimaltext.h"
#include "fuzzcheck.h"

#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

using namespace frostloom;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto *first = reinterpret_cast<const char *>(data);
    const char *last = first + size;
    // A value that no input reads, so an untouched one shows.
    constexpr std::uint64_t kUntouched = 0x7FF4000000000123ULL;
    for (const auto format : {std::chars_format::fixed, std::chars_format::general}) {
        double expected = std::bit_cast<double>(kUntouched);
        double actual = std::bit_cast<double>(kUntouched);
        const auto want = std::from_chars(first, last, expected, format);
        const auto got = ReadDoubleThroughCLibrary(first, last, actual, format);
        FUZZ_CHECK(got.ptr == want.ptr);
        FUZZ_CHECK(got.ec == want.ec);
        FUZZ_CHECK(std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected));
    }
    return 0;
}
