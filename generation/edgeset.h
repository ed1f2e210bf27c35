#pragma once

namespace frostloom {

// The kinds of a tile's four edges in an edge set. Tile i of the set has kind (i >> 0) & 1 on
// its north edge, (i >> 1) & 1 on its east, (i >> 2) & 1 on its south and (i >> 3) & 1 on its
// west, so the sixteen tiles are every combination once and a tileset can name each by index.
struct EdgeKinds
{
    int north = 0;
    int east = 0;
    int south = 0;
    int west = 0;
};

inline constexpr int kEdgeSetSize = 16;

constexpr EdgeKinds EdgeKindsOf(int index)
{
    return {index & 1, (index >> 1) & 1, (index >> 2) & 1, (index >> 3) & 1};
}

} // namespace frostloom
