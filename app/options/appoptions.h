#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace frostloom {

// What the window program's command line asks for. It is read before the application object
// exists, so that --help, --version and a mistyped option need no display.
struct AppOptions
{
    enum class Action { Run, Help, Version };

    Action action = Action::Run;
    // The arguments Qt is given after the program's name, each of its options in the one form
    // Qt reads ("-platform", "wayland"), whichever form was typed.
    std::vector<std::string> qtArguments;
    // Set when the command line cannot be taken: one line, without the program's name.
    std::optional<std::string> usageError;
};

// The arguments after the program's name.
AppOptions ParseAppOptions(std::span<const std::string_view> args);

std::string_view AppUsage();

} // namespace frostloom
