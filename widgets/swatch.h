#pragma once

#include "canvas.h"
#include "rgbcolor.h"

namespace frostloom {

// The client area of a column's colour box.
class SwatchCanvas final : public PixelCanvas<27, 23>
{
};

// Fills the swatch from (0, 0) to (26, 22), both corners included, without clearing it first.
void PaintSwatch(PixelSurface &swatch, RgbColor colour);

} // namespace frostloom
