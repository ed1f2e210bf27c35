// A number list as frostloom-gen reads it from --uniforms. A usage error is an answer, one line
// shown as it is; on success there is one number per white-space-separated word, each finite and
// in [0, 1). Read in chunks, the list gives the same answer.

#include "fuzzcheck.h"
#include "names.h"
#include "uniformsreader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using namespace frostloom;

namespace {

struct Outcome
{
    std::vector<float> numbers;
    std::optional<std::string> message;
};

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

// The same text fed in chunks whose sizes the input's first byte picks: a word cut between two
// chunks, and the line count carried over, must read as in one piece.
Outcome readInChunks(std::string_view text, std::size_t chunkSize)
{
    Outcome outcome;
    UniformsReader reader("fuzz");
    try {
        for (std::size_t pos = 0; pos < text.size(); pos += chunkSize)
            reader.Feed(text.substr(pos, chunkSize));
        outcome.numbers = reader.Finish();
    } catch (const UsageError &error) {
        outcome.message = error.what();
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    Outcome whole;
    try {
        whole.numbers = ParseUniforms(text, "fuzz");
        FUZZ_CHECK(whole.numbers.size() == countWords(text));
        for (const float u : whole.numbers)
            FUZZ_CHECK(std::isfinite(u) && u >= 0.0F && u < 1.0F);
    } catch (const UsageError &error) {
        const std::string message = error.what();
        // One line, shown as it is, however long or strange the word it names.
        FUZZ_CHECK(message.starts_with("fuzz:") && DisplayName(message) == message);
        FUZZ_CHECK(message.size() < 500);
        whole.message = message;
    }

    const std::size_t chunkSize = size == 0 ? 1 : 1 + data[0] % 16;
    const Outcome chunked = readInChunks(text, chunkSize);
    FUZZ_CHECK(chunked.message == whole.message);
    FUZZ_CHECK(chunked.numbers == whole.numbers);
    return 0;
}
