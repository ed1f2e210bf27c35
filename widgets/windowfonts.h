#pragma once

#include <QFont>

namespace frostloom {

// The windows are laid out in pixels for one face at 96 dots per inch, so their fonts are
// given in pixels too. Where that face is missing, a face of the same widths stands in.
QFont DefaultWindowFont();        // 8 pt regular
QFont LargeWindowFont(bool bold); // 9.75 pt
QFont WindowFont(int pixels, bool bold);

} // namespace frostloom
