/*
 * Works out the pixel geometry of a tileset picture and writes the map editor's .tsx XML that
 * describes it. Of fills the layout from the options with defaults. width and height measure the
 * real picture, extruded cells included. tileLeft, tileTop and the editor margin and spacing give
 * positions as the editor sees them, with the extrusion folded into the gaps. TilesetFileText
 * dereferences TilesetFileName's result, so TilesetNameProblem must have accepted the name first.
 */
#include "tilesetlayout.h"

#include "bytepath.h"
#include "edgeset.h"
#include "names.h"

#include <algorithm>
#include <array>
#include <utility>

namespace frostloom {

namespace {

// Keep these endings lowercase, because endsWithIgnoringCase folds only the name's side.
constexpr std::array<std::string_view, 2> kEndings = {".png", ".bmp"};

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folding is ASCII only, so "Tiles.PNG" matches ".png", and bytes outside A to Z must match
// exactly.
bool endsWithIgnoringCase(std::string_view name, std::string_view lowerEnd)
{
    if (name.size() < lowerEnd.size())
        return false;
    const std::string_view end = name.substr(name.size() - lowerEnd.size());
    return std::equal(end.begin(), end.end(), lowerEnd.begin(),
                      [](char a, char b) { return lowerAscii(a) == b; });
}

// Text for a double-quoted attribute.
std::string xmlEscaped(std::string_view text)
{
    // All five XML special characters are escaped, so a value is safe inside double quotes. Every
    // other byte is copied raw, which is why TilesetNameProblem refuses control characters and
    // invalid UTF-8.
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string attribute(std::string_view name, std::string_view value)
{
    std::string text(" ");
    text.append(name).append("=\"").append(xmlEscaped(value)).append("\"");
    return text;
}

// Integer arguments, including the literals 1 and -1 and the 64-bit width and height, resolve to
// this overload. String literals resolve to the string_view one.
std::string attribute(std::string_view name, long long value)
{
    return attribute(name, std::to_string(value));
}

// A tile's wang id: the colour of each edge (its kind, counted from 1) and 0 for each corner, from
// the top clockwise.
std::string wangId(int index)
{
    // Edges contribute their kind plus 1, and corners contribute 0. Kinds north 0, east 1, south
    // 0, west 0 give "1,0,2,0,1,0,1,0".
    const EdgeKinds kinds = EdgeKindsOf(index);
    std::string id;
    for (const int kind : {kinds.north, kinds.east, kinds.south, kinds.west}) {
        if (!id.empty())
            id += ',';
        id += std::to_string(kind + 1) + ",0";
    }
    return id;
}

} // namespace

TilesetLayout TilesetLayout::Of(const GenOptions &options)
{
    TilesetLayout layout;
    // Without --count the layout holds one tile. value_or evaluates NearSquareColumns even when
    // --tileset-columns is given.
    layout.count = options.count.value_or(1);
    layout.columns = options.tilesetColumns.value_or(NearSquareColumns(layout.count));
    layout.margin = options.margin.value_or(0);
    layout.spacing = options.spacing.value_or(0);
    layout.extrude = options.extrude.value_or(0);
    return layout;
}

int TilesetLayout::rows() const
{
    // This is ceiling division, so a partly filled last row still counts. For example, count 10
    // with 4 columns gives 3 rows. columns must be at least 1.
    return (count + columns - 1) / columns;
}

long long TilesetLayout::width() const
{
    // Each cell is a tile plus extrude on both sides. With 4 columns, margin 2, spacing 1 and
    // extrude 1, the cell is 34 and the width is 4 + 136 + 3 = 143.
    const long long cell = kTileSize + 2LL * extrude;
    return 2LL * margin + columns * cell + (columns - 1LL) * spacing;
}

long long TilesetLayout::height() const
{
    const long long cell = kTileSize + 2LL * extrude;
    return 2LL * margin + rows() * cell + (rows() - 1LL) * spacing;
}

int TilesetLayout::tileLeft(int i) const
{
    // This is an editor coordinate. editorMargin skips the margin and this tile's own left
    // extrusion, and each step is one cell plus spacing. With margin 2, spacing 1, extrude 1 and 4
    // columns, tile 5 sits in column 1: 3 + 1 × 35 = 38.
    return editorMargin() + (i % columns) * (kTileSize + editorSpacing());
}

int TilesetLayout::tileTop(int i) const
{
    return editorMargin() + (i / columns) * (kTileSize + editorSpacing());
}

bool TilesetLayout::hasGaps() const
{
    // Extruded pixels are filled with tile colours, so they are not gaps. Spacing only shows when
    // there are two or more cells in some direction. A count that does not fill the last row
    // leaves empty cells: count 10 with 4 columns leaves 2.
    return margin > 0 || (spacing > 0 && (columns > 1 || rows() > 1)) || count % columns != 0;
}

std::optional<std::string> TilesetFileName(std::string_view imageName)
{
    // "maps/Ice.PNG" becomes "maps/Ice.tsx". Only the ending is replaced, always with a lowercase
    // .tsx.
    for (const std::string_view ending : kEndings) {
        if (endsWithIgnoringCase(imageName, ending))
            return std::string(imageName.substr(0, imageName.size() - ending.size())) + ".tsx";
    }
    return std::nullopt;
}

std::optional<std::string> TilesetNameProblem(std::string_view imageName)
{
    if (!TilesetFileName(imageName)) {
        return "wants a name ending in " + std::string(kTilesetEndings)
               + ", as its .tsx file takes the name with that ending replaced, not "
               + Quoted(imageName);
    }
    // XML text is UTF-8, and holds no control character even as a reference.
    const std::string lastPart = LastPartOf(imageName);
    // Only the last part is checked, since the .tsx names its picture by that alone. DisplayName
    // leaves a name unchanged exactly when it is valid UTF-8 without control characters.
    if (DisplayName(lastPart) != lastPart) {
        return Quoted(imageName)
               + " is not plain UTF-8 text, which the .tsx file must name its picture in";
    }
    return std::nullopt;
}

std::string TilesetFileText(const TilesetLayout &layout, std::string_view imageName,
                            bool matchingEdges, bool edgeSet)
{
    // Both files lie side by side, so the XML refers to the picture by its bare last part.
    const std::string source = LastPartOf(imageName);
    const std::string name = LastPartOf(*TilesetFileName(imageName));
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset";
    text += attribute("version", "1.10");
    // The tileset's name is the .tsx file's last part minus the four bytes of ".tsx".
    text += attribute("name", name.substr(0, name.size() - 4));
    text += attribute("tilewidth", TilesetLayout::kTileSize);
    text += attribute("tileheight", TilesetLayout::kTileSize);
    // The editor must skip the extruded borders, so margin and spacing are written with extrude
    // added. The image width and height stay the real picture size.
    text += attribute("spacing", layout.editorSpacing());
    text += attribute("margin", layout.editorMargin());
    text += attribute("tilecount", layout.count);
    text += attribute("columns", layout.columns);
    text += ">\n <image" + attribute("source", source) + attribute("width", layout.width())
            + attribute("height", layout.height()) + "/>\n";
    if (matchingEdges) {
        for (int i = 0; i < layout.count; ++i)
            text += " <tile" + attribute("id", i) + attribute("probability", 1) + "/>\n";
    }
    if (edgeSet) {
        text += " <wangsets>\n  <wangset" + attribute("name", "Edges") + attribute("type", "edge")
                + attribute("tile", -1) + ">\n";
        for (const auto &[kind, colour] :
             {std::pair{"Kind 0", "#4080ff"}, std::pair{"Kind 1", "#f0f4ff"}}) {
            text += "   <wangcolor" + attribute("name", kind) + attribute("color", colour)
                    + attribute("tile", -1) + attribute("probability", 1) + "/>\n";
        }
        // Wang tiles are listed only for ids from 0 up to the smaller of the count and
        // kEdgeSetSize.
        for (int i = 0; i < std::min(layout.count, kEdgeSetSize); ++i)
            text +=
                "   <wangtile" + attribute("tileid", i) + attribute("wangid", wangId(i)) + "/>\n";
        text += "  </wangset>\n </wangsets>\n";
    }
    return text + "</tileset>\n";
}

} // namespace frostloom
