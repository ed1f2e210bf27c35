#pragma once

#include <string>
#include <vector>

namespace frostloom {

// The process made ready for a batch, POSIX's way (processsetup.cpp) or Windows's
// (processsetup_windows.cpp): its standard streams, the signals that would cut a batch short,
// the removal of its temporaries when it is stopped from outside. Returns the arguments after the
// program's name as the bytes the program reads names in: the system's own on POSIX, UTF-8 of
// the UTF-16 command line on Windows.
std::vector<std::string> SetUpProcess(int argc, char *argv[]);

} // namespace frostloom
