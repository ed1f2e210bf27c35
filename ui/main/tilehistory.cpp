/*
 * Keeps the recent tiles in a deque with an optional index of the one on screen; an empty index
 * means what is shown was not recorded. Record trims what lay ahead, then appends, and Back and
 * Forward only move the index.
 */
#include "tilehistory.h"

#include <cassert>
#include <cstddef>
#include <utility>

namespace frostloom {

void TileHistory::Leave()
{
    // With no shown index, nothing lies ahead, so every tile is kept.
    if (m_shown)
        m_tiles.erase(m_tiles.begin() + static_cast<std::ptrdiff_t>(*m_shown + 1), m_tiles.end());
    m_shown.reset();
}

void TileHistory::Record(RecordedTile tile)
{
    Leave();
    m_tiles.push_back(std::move(tile));
    // With 32 tiles kept, a 33rd pushes the oldest out, leaving the new tile at index 31.
    if (m_tiles.size() > kLimit)
        m_tiles.pop_front();
    m_shown = m_tiles.size() - 1;
}

const RecordedTile *TileHistory::Shown() const
{
    return m_shown ? &m_tiles[*m_shown] : nullptr;
}

bool TileHistory::CanGoBack() const
{
    return m_shown ? *m_shown > 0 : !m_tiles.empty();
}

bool TileHistory::CanGoForward() const
{
    return m_shown && *m_shown + 1 < m_tiles.size();
}

const RecordedTile &TileHistory::Back()
{
    assert(CanGoBack());
    m_shown = m_shown ? *m_shown - 1 : m_tiles.size() - 1;
    return m_tiles[*m_shown];
}

const RecordedTile &TileHistory::Forward()
{
    assert(CanGoForward());
    m_shown = *m_shown + 1;
    return m_tiles[*m_shown];
}

} // namespace frostloom
