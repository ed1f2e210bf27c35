#pragma once

#include <string>
#include <string_view>

namespace frostloom {

// What --version prints for either program: its name and version, then the copyright and the
// licence, each line ending in a line feed. packaging/copyright states the same.
inline std::string VersionText(std::string_view program, std::string_view version)
{
    return std::string(program) + " " + std::string(version)
           + "\nCopyright (C) 2026 Frostloom developers\n"
             "License: MIT <https://opensource.org/licenses/MIT>\n"
             "This is free software: you are free to change and redistribute it.\n"
             "There is NO WARRANTY, to the extent permitted by law.\n";
}

} // namespace frostloom
