#pragma once

#include "canvas.h"
#include "colorcolumn.h"
#include "rgbcolor.h"

#include <array>
#include <cstddef>
#include <deque>
#include <optional>

namespace frostloom {

// One tile that Random Ice drew, with what made it: the seed the generator was reseeded with,
// the columns' entry texts as they were read and the colours read from them, which the swatches
// showed.
struct RecordedTile
{
    float seed = 0.0F;
    std::array<ColumnTexts, kColumnCount> texts;
    std::array<RgbColor, kColumnCount> colours{};
    TileCanvas tile;
};

// The last tiles of a run, stepped through as an editor steps through its undo: a tile drawn
// after stepping back takes the place of those that were ahead.
class TileHistory
{
public:
    static constexpr std::size_t kLimit = 32;

    // Drawing has begun over the shown tile, so what is shown from now on was not recorded, and
    // the tiles ahead of the shown one can no longer be reached.
    void Leave();

    // The tile becomes the shown one, after those kept; beyond the limit the oldest is dropped.
    void Record(RecordedTile tile);

    // None while what is shown was not recorded.
    const RecordedTile *Shown() const;

    // Back from a tile that was not recorded goes to the last one that was.
    bool CanGoBack() const;
    bool CanGoForward() const;
    // Each steps once and gives the tile now shown; only where CanGoBack / CanGoForward.
    const RecordedTile &Back();
    const RecordedTile &Forward();

    std::size_t size() const { return m_tiles.size(); }

private:
    std::deque<RecordedTile> m_tiles;
    std::optional<std::size_t> m_shown;
};

} // namespace frostloom
