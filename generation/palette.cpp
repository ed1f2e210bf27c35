/*
 * Turns the five column colours into a palette and writes it out as palette file text.
 * ColumnPalette drops repeated colours, keeping each at its first column. PaletteFileFormatForName
 * picks a format from the ending of a file name. PaletteFileText then writes the entries, using
 * Components for GIMP and JASC lines and HexOf for hex lines; no state is kept between calls.
 */
#include "palette.h"

#include <algorithm>
#include <cstddef>

namespace frostloom {

namespace {

// Only the name's bytes are folded, so every ending passed in must already be lower case, as the
// three below are: "TILES.GPL" folds its last four bytes to ".gpl" and matches.
bool EndsWithFolded(std::string_view name, std::string_view ending)
{
    // Without this guard the unsigned difference below would wrap around and substr would throw
    // std::out_of_range.
    if (name.size() < ending.size())
        return false;
    const std::string_view end = name.substr(name.size() - ending.size());
    // ASCII letters only: a byte of a name in another encoding never folds into one.
    return std::equal(end.begin(), end.end(), ending.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

std::string Components(RgbColor colour, char separator)
{
    return std::to_string(colour.red()) + separator + std::to_string(colour.green()) + separator
           + std::to_string(colour.blue());
}

std::string HexOf(RgbColor colour)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // Each component becomes two lower-case digits, the high half first: red 200 gives 200 >> 4 =
    // 12, which is "c", then 200 & 15 = 8, which is "8".
    for (const std::uint8_t component : {colour.red(), colour.green(), colour.blue()}) {
        text += kDigits[component >> 4U];
        text += kDigits[component & 0xFU];
    }
    return text;
}

} // namespace

std::vector<PaletteEntry> ColumnPalette(const std::array<RgbColor, kColumnCount> &colours)
{
    std::vector<PaletteEntry> palette;
    for (int k = 0; k < kColumnCount; ++k) {
        const RgbColor colour = colours[static_cast<std::size_t>(k)];
        // A colour seen again keeps the entry and caption of its earlier column, so five colours
        // with one repeat give four entries.
        const bool known = std::any_of(palette.begin(), palette.end(),
                                       [&](const PaletteEntry &e) { return e.colour == colour; });
        if (!known)
            palette.push_back({colour, std::string(ColumnCaption(k))});
    }
    return palette;
}

std::optional<PaletteFileFormat> PaletteFileFormatForName(std::string_view fileName)
{
    if (EndsWithFolded(fileName, ".gpl"))
        return PaletteFileFormat::Gimp;
    if (EndsWithFolded(fileName, ".pal"))
        return PaletteFileFormat::Jasc;
    if (EndsWithFolded(fileName, ".hex"))
        return PaletteFileFormat::Hex;
    return std::nullopt;
}

std::string PaletteFileText(const std::vector<PaletteEntry> &palette, PaletteFileFormat format)
{
    std::string text;
    switch (format) {
    case PaletteFileFormat::Gimp:
        text =
            "GIMP Palette\nName: Frostloom\nColumns: " + std::to_string(palette.size()) + "\n#\n";
        for (const PaletteEntry &entry : palette)
            text += Components(entry.colour, ' ') + '\t' + entry.name + '\n';
        break;
    case PaletteFileFormat::Jasc:
        text = "JASC-PAL\r\n0100\r\n" + std::to_string(palette.size()) + "\r\n";
        for (const PaletteEntry &entry : palette)
            text += Components(entry.colour, ' ') + "\r\n";
        break;
    case PaletteFileFormat::Hex:
        for (const PaletteEntry &entry : palette)
            text += HexOf(entry.colour) + '\n';
        break;
    }
    return text;
}

} // namespace frostloom
