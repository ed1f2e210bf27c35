#pragma once

#include <functional>

class QWidget;

namespace frostloom {

// The whole program: the application object, the main window shown, the event loop; returns
// the exit status. afterShow runs once the window has been shown, for a probe that measures
// the start-up of exactly this program.
int RunApplication(int argc, char *argv[],
                   const std::function<void(QWidget &window)> &afterShow = {});

} // namespace frostloom
