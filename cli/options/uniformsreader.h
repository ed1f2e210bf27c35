#pragma once

#include "usageerror.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frostloom {

// A --uniforms list holds at most this many numbers: far more than any tile draws (16,768 at
// most), yet few enough to hold in memory, so an endless stream ends with a message.
inline constexpr std::size_t kMaxUniforms = 10'000'000;
// No number needs more bytes than this; a longer word (say the endless NUL bytes of /dev/zero)
// is refused as soon as it grows past it, not read to its end.
inline constexpr std::size_t kMaxUniformWord = 4096;

// A whole word as a finite decimal number that fits a double, with nothing before or after it:
// every number frostloom-gen reads has this form, a --seed as well as those of a --uniforms list.
std::optional<double> ParseDecimal(std::string_view token);

// Decimal numbers separated by white space, each rounded to single precision and required to
// lie in [0, 1), read from chunks in the order they come: a word may straddle two chunks, and
// only the numbers are kept. sourceName names the input in messages ("NAME:LINE: ..."). Feed and
// Finish throw UsageError; after one has thrown, the reader is spent.
class UniformsReader
{
public:
    explicit UniformsReader(std::string_view sourceName);

    void Feed(std::string_view chunk);
    std::vector<float> Finish();

private:
    void takeWord(std::string_view word);
    std::string where() const;

    std::string m_shownSource; // the source's name as messages show it
    std::size_t m_line = 1;
    std::string m_pending; // the start of a word the last chunk ended in
    std::vector<float> m_numbers;
};

// The whole text through one UniformsReader.
std::vector<float> ParseUniforms(std::string_view text, std::string_view sourceName);

} // namespace frostloom
