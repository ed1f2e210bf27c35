#pragma once

#include <string_view>

namespace frostloom {

// What frostloom-gen --help prints.
std::string_view GenUsage();

} // namespace frostloom
