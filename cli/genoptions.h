#pragma once

#include "colorcolumn.h"

#include <array>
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
    bool stats = false;
    bool help = false;
    bool version = false;
};

// --count is bounded so that checking every name before the first tile stays cheap; a contact
// sheet more so, as it is held whole in memory (256 x 256 x 3 bytes a preview).
inline constexpr int kMaxCount = 100000;
inline constexpr int kMaxSheetCount = 1024;

// The arguments after the program's name. Throws UsageError.
GenOptions ParseGenOptions(std::span<const std::string_view> args);

// Decimal numbers separated by white space, each rounded to single precision and required to
// lie in [0, 1). sourceName names the input in messages. Throws UsageError.
std::vector<float> ParseUniforms(std::string_view text, std::string_view sourceName);

// How many characters a one-line entry holding this UTF-8 text would count: the window's entries
// count UTF-16 units, so a character outside the Basic Multilingual Plane counts twice.
std::size_t EntryLength(std::string_view utf8);

// The option that sets an entry ("--red") and that entry's text in a column.
std::string_view EntryOption(Entry entry);
const std::string &EntryText(const ColumnTexts &texts, Entry entry);

// A --seed value as the tool reads it: a finite decimal rounded to single precision.
std::optional<float> ParseSeed(std::string_view text);

std::string_view GenUsage();

} // namespace frostloom
