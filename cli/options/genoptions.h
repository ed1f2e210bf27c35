#pragma once

#include "colorcolumn.h"
#include "imageformat.h"
#include "setgenerator.h"
#include "usageerror.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace frostloom {

struct GenOptions
{
    std::array<ColumnTexts, kColumnCount> columns{DefaultTexts(0), DefaultTexts(1), DefaultTexts(2),
                                                  DefaultTexts(3), DefaultTexts(4)};
    std::optional<float> seed;
    std::optional<std::string> uniformsFile; // "-" is standard input
    std::optional<std::string> tileFile;
    std::optional<std::string> previewFile;
    std::optional<int> count;               // given: the names are patterns with an index
    std::optional<std::string> sheetFile;   // every preview side by side
    std::optional<int> sheetColumns;        // previews to a row; a near-square grid by default
    std::optional<ImageFormat> format;      // for every output; by default each name's ending
    bool indexed = false;                   // every picture with a palette of the column colours
    std::optional<std::string> paletteFile; // that palette, as the name's ending asks
    bool matchingEdges = false;             // the batch's tiles fit beside each other
    bool edgeSet = false;                   // the sixteen tiles of a two-kind edge set
    std::optional<int> setIndex;            // one tile of a set, counted from 1
    std::optional<std::string> tilesetFile; // every tile in one grid, its .tsx file beside it
    std::optional<int> tilesetColumns;      // tiles to a row; a near-square grid by default
    std::optional<int> margin;              // around the tileset's grid, in pixels
    std::optional<int> spacing;             // between the tileset's cells, in pixels
    std::optional<int> extrude;             // each tile's border repeated outward, in pixels
    bool stats = false;
    bool help = false;
    bool version = false;
};

// --count is bounded so that checking every name before the first tile stays cheap; a contact
// sheet more so, as it is held whole in memory (256 x 256 x 3 bytes a preview).
inline constexpr int kMaxCount = 100000;
inline constexpr int kMaxSheetCount = 1024;
// A tileset is held whole too, its cells 32 x 32 pixels and what surrounds them. Its pixels are
// bounded like the largest sheet's, whatever its gaps.
inline constexpr int kMaxTilesetCount = 4096;
inline constexpr long long kMaxTilesetPixels = 1024LL * 256 * 256;
// A margin of a cell's width or more would leave room on the right for one more column as a map
// editor counts them from the image's width, and the tiles after the first row would take other
// numbers there. An extrusion beyond the tile's width would repeat it whole.
inline constexpr int kMaxTilesetMargin = 31;
inline constexpr int kMaxTilesetSpacing = 256;
inline constexpr int kMaxTilesetExtrude = 32;

// The columns of a near-square grid of count cells: the smallest C with C x C >= count.
int NearSquareColumns(int count);

// The name that stands for standard output.
inline constexpr std::string_view kStandardOutput = "-";

// The arguments after the program's name; "--" ends the options. Each option is checked as it
// is read, then the whole through ValidateGenOptions; --edge-set without --count or --set-index
// stands for its sixteen tiles, --count 16. Throws UsageError.
GenOptions ParseGenOptions(std::span<const std::string_view> args);

// The checks that tie options together, in this order: the set modes, the random source, the texts
// and names a printed line must give back, the sheet's columns, standard output, the sheet's size,
// the tileset's layout, name and size, the name patterns and the names' endings. Throws
// UsageError for the first that fails.
void ValidateGenOptions(const GenOptions &options);

// How the run's tiles fit each other, when they are a set.
std::optional<SetMode> SetModeOf(const GenOptions &options);

// Whether the run prints, for each tile and for its sheet, the command line that makes it again:
// in every --count batch, and in every run that picks its own seed. A run given its numbers by
// --uniforms has no seed to give.
bool PrintsRemakeLines(const GenOptions &options);

// A line for each entry whose text is not a plain whole number in its range (IsPlainEntry),
// saying what it was read as ("--red 0=abc is read as 0"), column by column. settings are the
// columns as ReadColumnSetting gave them.
std::vector<std::string> EntryWarnings(const GenOptions &options, const ColumnSettings &settings);

// How many characters a one-line entry holding this UTF-8 text would count: the window's entries
// count UTF-16 units, so a character outside the Basic Multilingual Plane counts twice.
std::size_t EntryLength(std::string_view utf8);

// The option that sets an entry ("--red").
std::string_view EntryOption(Entry entry);

// A --seed value as the tool reads it: a finite decimal rounded to single precision.
std::optional<float> ParseSeed(std::string_view text);

} // namespace frostloom
