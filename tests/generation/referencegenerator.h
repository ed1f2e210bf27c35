#pragma once

#include "icegenerator.h"

namespace frostloom::reference {

// The generation written out step by step, as plainly as it can be: every cell painted with its
// 64 preview copies as it goes, rounding through the floating-point environment. It shares no
// code with IceGenerator beyond the canvases, so the two can check each other.
GenerationStats ReferenceGenerate(const ColumnSettings &columns, IceCanvases &canvases,
                                  RandomSource &source, float seed);

} // namespace frostloom::reference
