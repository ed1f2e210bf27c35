#pragma once

#include "colorcolumn.h"
#include "rgbcolor.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frostloom {

// One colour of a palette, with the name a palette file gives it.
struct PaletteEntry
{
    RgbColor colour;
    std::string name;

    friend bool operator==(const PaletteEntry &, const PaletteEntry &) = default;
};

// The colours of the columns in the order every indexed picture of a run takes them: BG-1 to
// BG-4, then Ice, a colour two columns share once, at its first column and under its caption.
// Fixed, so that one index means one column's colour in every tile of a run.
std::vector<PaletteEntry> ColumnPalette(const std::array<RgbColor, kColumnCount> &colours);

// What a palette file is written as, told by the ending of its name.
enum class PaletteFileFormat {
    Gimp, // .gpl
    Jasc, // .pal
    Hex,  // .hex
};

// The format for a name ending in .gpl, .pal or .hex, in any case; nothing for any other name.
std::optional<PaletteFileFormat> PaletteFileFormatForName(std::string_view fileName);

// The endings PaletteFileFormatForName takes, for messages.
inline constexpr std::string_view kPaletteFileEndings = ".gpl, .pal or .hex";

// The whole file: a GIMP palette ("R G B<TAB>name" lines), a JASC palette (its lines ending in
// CR LF, as the tools that read it write them) or one lower-case rrggbb a line.
std::string PaletteFileText(const std::vector<PaletteEntry> &palette, PaletteFileFormat format);

} // namespace frostloom
