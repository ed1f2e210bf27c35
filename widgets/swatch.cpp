/*
 * Fills the whole 27 by 23 swatch with one colour.
 */
#include "swatch.h"

namespace frostloom {

void PaintSwatch(PixelSurface &swatch, RgbColor colour)
{
    swatch.FillBox(0, 0, 26, 22, colour);
}

} // namespace frostloom
