#pragma once

#include "colorcolumn.h"
#include "imageformat.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace frostloom {

// A command line or an input file the tool cannot take; the message is one line, without the
// program's name.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct GenOptions
{
    std::array<ColumnTexts, kColumnCount> columns{DefaultTexts(0), DefaultTexts(1), DefaultTexts(2),
                                                  DefaultTexts(3), DefaultTexts(4)};
    std::optional<float> seed;
    std::optional<std::string> uniformsFile; // "-" is standard input
    std::optional<std::string> tileFile;
    std::optional<std::string> previewFile;
    std::optional<int> count;             // given: the names are patterns with an index
    std::optional<std::string> sheetFile; // every preview side by side
    std::optional<int> sheetColumns;      // previews to a row of the sheet; all in one by default
    std::optional<ImageFormat> format;    // for every output; by default each name's ending
    bool stats = false;
    bool help = false;
    bool version = false;
};

// --count is bounded so that checking every name before the first tile stays cheap; a contact
// sheet more so, as it is held whole in memory (256 x 256 x 3 bytes a preview).
inline constexpr int kMaxCount = 100000;
inline constexpr int kMaxSheetCount = 1024;

// The name that stands for standard output.
inline constexpr std::string_view kStandardOutput = "-";

// The arguments after the program's name; "--" ends the options. Throws UsageError.
GenOptions ParseGenOptions(std::span<const std::string_view> args);

// A --uniforms list holds at most this many numbers: far more than any tile draws (16,768 at
// most), yet few enough to hold in memory, so an endless stream ends with a message.
inline constexpr std::size_t kMaxUniforms = 10'000'000;
// No number needs more bytes than this; a longer word (say the endless NUL bytes of /dev/zero)
// is refused as soon as it grows past it, not read to its end.
inline constexpr std::size_t kMaxUniformWord = 4096;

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

// How many characters a one-line entry holding this UTF-8 text would count: the window's entries
// count UTF-16 units, so a character outside the Basic Multilingual Plane counts twice.
std::size_t EntryLength(std::string_view utf8);

// The option that sets an entry ("--red").
std::string_view EntryOption(Entry entry);

// A --seed value as the tool reads it: a finite decimal rounded to single precision.
std::optional<float> ParseSeed(std::string_view text);

std::string_view GenUsage();

} // namespace frostloom
