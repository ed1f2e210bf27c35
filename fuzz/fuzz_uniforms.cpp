// A number list as frostloom-gen reads it from --uniforms. A usage error is an answer; on
// success there is one number per white-space-separated word, each finite and in [0, 1).

#include "fuzzcheck.h"
#include "genoptions.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace frostloom;

namespace {

std::size_t countWords(std::string_view text)
{
    std::size_t words = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool blank =
            c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
        words += !blank && !inWord;
        inWord = !blank;
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    try {
        const std::vector<float> numbers = ParseUniforms(text, "fuzz");
        FUZZ_CHECK(numbers.size() == countWords(text));
        for (const float u : numbers)
            FUZZ_CHECK(std::isfinite(u) && u >= 0.0F && u < 1.0F);
    } catch (const UsageError &error) {
        const std::string_view message = error.what();
        FUZZ_CHECK(message.starts_with("fuzz:") && message.find('\n') == std::string_view::npos);
    }
    return 0;
}
