#pragma once

#include <QString>

namespace frostloom {

// The text the main window opens with: 18 lines, each ending with a carriage return and a
// line feed, the blanks before and after each line exactly as the window lays them out.
QString IntroText();

} // namespace frostloom
