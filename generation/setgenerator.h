#pragma once

#include "canvas.h"
#include "colorcolumn.h"
#include "icegenerator.h"

namespace frostloom {

// How the tiles of a set fit each other.
enum class SetMode {
    // Any tile beside any other, on all four sides: the splashes that cross a tile's edges are the
    // same in every tile and wrap as a plain tile's do.
    MatchingEdges,
    // Two kinds of edge on every side, the sixteen tiles every combination (EdgeKindsOf): two
    // tiles fit where their touching edges have the same kind.
    EdgeSet,
};

// One tile of a set. The set's seed draws what its tiles share, the tile's seed the rest, so a
// tile is made again from the two seeds and its index alone, whatever the set's size.
struct SetTile
{
    SetMode mode = SetMode::MatchingEdges;
    float setSeed = 0.0F;
    int index = 1; // from 1; tile i of an edge set has the kinds EdgeKindsOf(i - 1)
    float tileSeed = 0.0F;
};

// Paints one tile of a set over the canvases, both of them, with the built-in random source.
//
// The background of the tile's cells is a plain tile's of its seed. The shared splashes are
// drawn whole from the set's seed, with their centres on or beside the seams, until the ice on
// the tile's outermost cells reaches the ice share, so that a seam looks like the rest of the
// ice. The tile's own strokes then go on from its seed as a plain tile's do, stopping at the ice
// share of its own 1,024 cells, shared ice included, or at kMaxStrokes; they do not wrap, and
// keep off the outermost cells, so that everything on an edge is the set's.
//
// With MatchingEdges, the own strokes also keep one cell away from every shared cell, so no ice
// component that touches an edge grows differently in two tiles. With EdgeSet, a seam's splashes
// are drawn per kind and clipped at the tile's bounds, and never reach the two edges across; the
// splashes at the corners, which would, are drawn once for all sixteen tiles. The background of
// the outermost cells comes from the set's seed too: for each kind its own rows and columns of a
// background the set's seed paints, the corner cells alike in every tile.
//
// The stats count the tile's own draws and strokes, and every ice cell of the tile. Throws as
// IceGenerator::Generate does, before anything is painted.
GenerationStats GenerateSetTile(const SetTile &tile, const ColumnSettings &columns,
                                IceCanvases &canvases);

} // namespace frostloom
