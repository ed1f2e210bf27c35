#pragma once

#include <string>

namespace frostloom {

// Windows only: the program holds every name as UTF-8 bytes and hands the system UTF-16 at
// each call (systemcalls_windows.cpp).

// The name as the system's calls take it. Bytes that are not UTF-8 cannot have come from the
// system and become U+FFFD, a name no file has.
std::wstring WideName(const std::string &name);

// UTF-16 from the system, a name or a message, as the program's bytes.
std::string NarrowName(const std::wstring &name);

} // namespace frostloom
