/*
 * Turns the arguments after the program's name into an AppOptions. --help, -h and --version set
 * the action. Each option Qt reads is rewritten in its single-dash form, with any value as the
 * next argument. The first argument that cannot be taken ends the parse with a one-line usage
 * error from refused, so a refused command line carries no Qt arguments; main reads usageError
 * before it looks at the action.
 */
#include "appoptions.h"

#include "names.h"

#include <algorithm>
#include <array>
#include <utility>

namespace frostloom {

namespace {

// Qt takes each of these from the command line as the application object is made, with one
// dash or two; those with a value want it as the next argument. Of the options the platform
// plugins read for themselves, xcb's -display, -name and -nograb are the ones a user of this
// program may want. Anything else is refused here: Qt would pass it over without a word.
// -stylesheet is left out as well, as the application object drops every style sheet.
struct QtOption
{
    std::string_view name; // without the dash
    // Whether the option's value follows "=" or is the next argument.
    bool takesValue;
};

constexpr std::array kQtOptions{
    QtOption{"platform", true},
    QtOption{"platformtheme", true},
    QtOption{"platformpluginpath", true},
    QtOption{"plugin", true},
    QtOption{"display", true},
    QtOption{"name", true},
    QtOption{"geometry", true},
    QtOption{"qwindowgeometry", true},
    QtOption{"title", true},
    QtOption{"qwindowtitle", true},
    QtOption{"icon", true},
    QtOption{"qwindowicon", true},
    QtOption{"style", true},
    QtOption{"session", true},
    QtOption{"reverse", false},
    QtOption{"nograb", false},
};

// A linear, case-sensitive match on the name without its dashes: "platform" is found, while
// "Platform" and "-platform" give nullptr.
const QtOption *qtOptionNamed(std::string_view name)
{
    const auto found = std::find_if(kQtOptions.begin(), kQtOptions.end(),
                                    [&](const QtOption &option) { return option.name == name; });
    return found != kQtOptions.end() ? &*found : nullptr;
}

// Always one dash, so "--platform" and "-platform" both reach Qt as "-platform".
std::string dashed(std::string_view name)
{
    std::string option(1, '-');
    option += name;
    return option;
}

// Only usageError is set; the action stays Run and qtArguments stays empty.
AppOptions refused(std::string message)
{
    AppOptions options;
    options.usageError = std::move(message);
    return options;
}

} // namespace

AppOptions ParseAppOptions(std::span<const std::string_view> args)
{
    AppOptions options;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Once "--" is seen every later argument is refused, so "--" can only stand last; "-"
        // alone passes this test and is refused below as an unknown option.
        if (optionsEnded || !arg.starts_with('-')) {
            return refused("unexpected argument " + Quoted(arg)
                           + "; the program takes no file or other argument");
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }

        // Only the first "=" splits, so "--title=a=b" is the option "--title" with the value
        // "a=b".
        const auto eq = arg.find('=');
        const std::string_view typed = arg.substr(0, eq);
        const bool hasValue = eq != std::string_view::npos;
        if (typed == "--help" || typed == "-h" || typed == "--version") {
            if (hasValue)
                return refused(std::string(typed) + " takes no value");
            (typed == "--version" ? version : help) = true;
            continue;
        }

        // Two dashes or one are cut off, no more: "---platform" leaves "-platform", which no entry
        // matches.
        const std::string_view name = typed.substr(typed.starts_with("--") ? 2 : 1);
        const QtOption *option = qtOptionNamed(name);
        if (option == nullptr)
            return refused("unknown option " + Quoted(typed));
        if (!option->takesValue) {
            if (hasValue)
                return refused(std::string(typed) + " takes no value");
            options.qtArguments.push_back(dashed(name));
            continue;
        }
        std::string_view value;
        if (hasValue)
            value = arg.substr(eq + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        // An empty value is refused, whether typed as "-platform=", given as an empty next
        // argument, or missing because the option ends the command line.
        if (value.empty())
            return refused(std::string(typed) + " needs a value");
        options.qtArguments.push_back(dashed(name));
        options.qtArguments.emplace_back(value);
    }

    // Help wins over version when both were asked for.
    if (help)
        options.action = AppOptions::Action::Help;
    else if (version)
        options.action = AppOptions::Action::Version;
    return options;
}

std::string_view AppUsage()
{
    return R"(Usage: frostloom [OPTION]...
Opens the window "Draw Ice Randomly", which draws seamless random ice tiles.

  -h, --help             show this help and exit
  --version              show the version and exit
  --                     end the options; the program takes no other argument

Qt's options, passed on to Qt (also with two dashes, or as --NAME=VALUE):
  -platform NAME         windowing platform: xcb (X11), wayland, offscreen
  -platformtheme NAME    platform theme, such as gtk3 or xdgdesktopportal
  -platformpluginpath DIR  directory to look for platform plugins in
  -plugin NAME           input plugin to load, such as evdevtouch
  -display DISPLAY       X display to open (xcb)
  -name NAME             instance name in the window's class (xcb)
  -geometry GEOMETRY     size and place of the main window as WxH+X+Y (xcb)
  -qwindowgeometry GEOMETRY  the same, on every platform
  -title TITLE           caption of the main window (xcb)
  -qwindowtitle TITLE    the same, on every platform
  -icon ICON             icon of the windows, a file or a theme name (xcb)
  -qwindowicon ICON      the same, on every platform
  -style NAME            style of message boxes (the windows keep their own)
  -session ID            session to restore, as the session manager asks
  -reverse               lay out right to left
  -nograb                never grab the mouse or keyboard (xcb)

Environment:
  DISPLAY                X display to open; without one, run it as
                         xvfb-run -a frostloom
  QT_QPA_PLATFORM        platform when -platform is not given; "wayland" runs
                         it on a Wayland desktop without X
  QT_SCALE_FACTOR        scales the windows, e.g. 1.5; QT_SCREEN_SCALE_FACTORS
                         sets a factor for each screen

Exit status: 0 when the window is closed, and after --help and --version;
1 when no display can be opened or the output cannot be written; 2 on a usage
error.
)";
}

} // namespace frostloom
