#pragma once

#include "genoptions.h"

#include <optional>
#include <string>
#include <string_view>

namespace frostloom {

// Where a batch's tiles go in its tileset picture: a grid of columns, filled left to right and top
// to bottom, with margin pixels around it and spacing pixels between its cells. Each cell holds a
// 32 x 32 tile and extrude pixels of its border repeated outward on every side, so that a
// renderer that filters across a tile's bounds finds the colour beyond it that belongs there.
// Everything else is black.
struct TilesetLayout
{
    int count = 1;
    int columns = 1;
    int margin = 0;
    int spacing = 0;
    int extrude = 0;

    static constexpr int kTileSize = 32;

    // The layout the options ask for.
    static TilesetLayout Of(const GenOptions &options);

    int rows() const;
    // Of the whole picture; 64-bit, as a layout is checked against the limit before it is made.
    long long width() const;
    long long height() const;
    // The top left pixel of tile i (from 0) itself, inside its extruded cell.
    int tileLeft(int i) const;
    int tileTop(int i) const;
    // Whether a pixel falls outside every cell: the picture's black.
    bool hasGaps() const;

    // As a map editor reads the picture: the tiles alone, the extruded border counted with the
    // margin and the spacing around them.
    int editorMargin() const { return margin + extrude; }
    int editorSpacing() const { return spacing + 2 * extrude; }
};

// The two endings a tileset's picture takes, in any case; the .tsx file takes the name's place.
inline constexpr std::string_view kTilesetEndings = ".png or .bmp";

// The name of the .tsx file beside the picture: its ending replaced, every other byte kept.
// Nothing when the name does not end in one of kTilesetEndings.
std::optional<std::string> TilesetFileName(std::string_view imageName);

// The .tsx file for the tileset picture imageName (as the --tileset option gives it; the file
// names the picture by its last part, as it lies beside it): the map editor's XML tileset with
// the layout as the editor reads it, each tile's probability with matchingEdges, so that a random
// fill mixes them evenly, and an edge set of two kinds with each tile's kinds with edgeSet. The
// last part must be valid UTF-8 without a control character (TilesetNameProblem).
std::string TilesetFileText(const TilesetLayout &layout, std::string_view imageName,
                            bool matchingEdges, bool edgeSet);

// Why the --tileset name cannot be taken, or nothing: an ending other than kTilesetEndings, or a
// last part the XML text of the .tsx file cannot hold as it is.
std::optional<std::string> TilesetNameProblem(std::string_view imageName);

} // namespace frostloom
