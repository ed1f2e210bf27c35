/*
 * Tests ParseAppOptions against tables of command lines it must accept or refuse, and checks
 * AppUsage's text. Accepted lines must yield the expected action and the Qt arguments rewritten
 * into Qt's one-dash form, with each value as its own argument. Refused lines must yield exactly
 * the expected message, and DisplayName must return that message unchanged. The usage tests read
 * the help line by line, hold every line to 80 columns, and feed each listed option back to the
 * parser.
 */
#include "appoptions.h"

#include "names.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace frostloom {
namespace {

using Args = std::vector<std::string_view>;
using Action = AppOptions::Action;

// One command line the parser must take. The name becomes the generated test's name, and args are
// what follows the program name.
struct AcceptedCase
{
    const char *name;
    Args args;
    Action action;
    std::vector<std::string> qtArguments;
};

// Makes gtest print the case name rather than the struct's raw bytes when a test fails.
void PrintTo(const AcceptedCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppOptionsAccepted : public testing::TestWithParam<AcceptedCase>
{
};

TEST_P(AppOptionsAccepted, GivesTheActionAndQtItsOwnForm)
{
    const AcceptedCase &c = GetParam();
    const AppOptions options = ParseAppOptions(c.args);
    // ASSERT stops the test on a usage error, so the checks below never see a refusal. The
    // streamed message is evaluated only when the assertion fails.
    ASSERT_FALSE(options.usageError.has_value()) << *options.usageError;
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.qtArguments, c.qtArguments);
}

// These cases pin the rules. --help beats --version in either order, and a lone -- ends options
// and is dropped. Two dashes become one, and name=value splits at the first equals sign, so
// --platformtheme=a=b passes a=b. The lambda names each test after its case, so names must be
// unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppOptionsAccepted,
    testing::Values(
        AcceptedCase{"Nothing", {}, Action::Run, {}},
        AcceptedCase{"Help", {"--help"}, Action::Help, {}},
        AcceptedCase{"ShortHelp", {"-h"}, Action::Help, {}},
        AcceptedCase{"Version", {"--version"}, Action::Version, {}},
        AcceptedCase{"HelpOutranksVersion", {"--version", "--help"}, Action::Help, {}},
        AcceptedCase{"EndOfOptionsAlone", {"--"}, Action::Run, {}},
        AcceptedCase{
            "HelpWithQtOption", {"-platform", "xcb", "-h"}, Action::Help, {"-platform", "xcb"}},
        AcceptedCase{"QtForm", {"-platform", "wayland"}, Action::Run, {"-platform", "wayland"}},
        AcceptedCase{"TwoDashes", {"--platform", "wayland"}, Action::Run, {"-platform", "wayland"}},
        // Qt itself would take "--platform=wayland" for no option at all.
        AcceptedCase{
            "TwoDashesWithEquals", {"--platform=wayland"}, Action::Run, {"-platform", "wayland"}},
        AcceptedCase{"OneDashWithEquals", {"-style=Fusion"}, Action::Run, {"-style", "Fusion"}},
        AcceptedCase{
            "ValueHoldsEquals", {"--platformtheme=a=b"}, Action::Run, {"-platformtheme", "a=b"}},
        // Qt takes the next argument whatever it looks like, and so does the program.
        AcceptedCase{"ValueLooksLikeAnOption",
                     {"-qwindowtitle", "--help"},
                     Action::Run,
                     {"-qwindowtitle", "--help"}},
        AcceptedCase{"Flags", {"-reverse", "--nograb"}, Action::Run, {"-reverse", "-nograb"}},
        AcceptedCase{"SeveralInOrder",
                     {"-display", ":1", "--geometry=300x200+10+10", "-reverse", "--"},
                     Action::Run,
                     {"-display", ":1", "-geometry", "300x200+10+10", "-reverse"}}),
    [](const testing::TestParamInfo<AcceptedCase> &info) { return info.param.name; });

// A command line the parser must refuse, with the exact message it must give.
struct RefusedCase
{
    const char *name;
    Args args;
    std::string_view message;
};

void PrintTo(const RefusedCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppOptionsRefused : public testing::TestWithParam<RefusedCase>
{
};

TEST_P(AppOptionsRefused, NamesWhatIsWrong)
{
    const RefusedCase &c = GetParam();
    const AppOptions options = ParseAppOptions(c.args);
    // A line that was accepted stops here, before *usageError is read.
    ASSERT_TRUE(options.usageError.has_value()) << "accepted";
    EXPECT_EQ(*options.usageError, c.message);
    // main() puts it on one line of standard error, so nothing in it may reach the terminal raw.
    EXPECT_EQ(DisplayName(*options.usageError), *options.usageError);
}

// These cases show that an error anywhere outranks --help, and that a value-taking option refuses
// a missing or empty value. Flags refuse an attached value, anything after -- counts as an
// operand, and control characters and stray bytes appear in the message as \x escapes.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppOptionsRefused,
    testing::Values(
        RefusedCase{"UnknownLong", {"--bogus"}, "unknown option \"--bogus\""},
        RefusedCase{"UnknownShort", {"-x"}, "unknown option \"-x\""},
        RefusedCase{"DashAlone", {"-"}, "unknown option \"-\""},
        RefusedCase{"ThreeDashes", {"---platform", "xcb"}, "unknown option \"---platform\""},
        RefusedCase{"SingleDashHelp", {"-help"}, "unknown option \"-help\""},
        RefusedCase{"UnknownWithValue", {"--bogus=1"}, "unknown option \"--bogus\""},
        // An option of a platform plugin the program does not pass on.
        RefusedCase{"PluginOptionNotKept", {"-sync"}, "unknown option \"-sync\""},
        // The windows are laid out to the pixel, and the application drops any style sheet.
        RefusedCase{"StyleSheet", {"-stylesheet", "dark.qss"}, "unknown option \"-stylesheet\""},
        // An error outranks --help, as the whole line is read first.
        RefusedCase{"UnknownAfterHelp", {"--help", "--bogus"}, "unknown option \"--bogus\""},
        RefusedCase{"MissingValue", {"-platform"}, "-platform needs a value"},
        RefusedCase{"EmptyValue", {"--platform="}, "--platform needs a value"},
        RefusedCase{"EmptyNextValue", {"-display", ""}, "-display needs a value"},
        RefusedCase{"FlagWithValue", {"-reverse=1"}, "-reverse takes no value"},
        RefusedCase{"HelpWithValue", {"--help=yes"}, "--help takes no value"},
        RefusedCase{"VersionWithValue", {"--version="}, "--version takes no value"},
        RefusedCase{"Operand",
                    {"Ice01.bmp"},
                    "unexpected argument \"Ice01.bmp\"; the program takes no file or other "
                    "argument"},
        RefusedCase{"OptionAfterEnd",
                    {"--", "--help"},
                    "unexpected argument \"--help\"; the program takes no file or other "
                    "argument"},
        RefusedCase{"SecondEnd",
                    {"--", "--"},
                    "unexpected argument \"--\"; the program takes no file or other argument"},
        RefusedCase{"EscapeInOption", {"--\x1b]0;x\a"}, "unknown option \"--\\x1B]0;x\\x07\""},
        RefusedCase{"StrayByteInOperand",
                    {"\xe9t\xe9"},
                    "unexpected argument \"\\xE9t\\xE9\"; the program takes no file or other "
                    "argument"}),
    [](const testing::TestParamInfo<RefusedCase> &info) { return info.param.name; });

std::vector<std::string> usageLines()
{
    std::vector<std::string> lines;
    // Splits the usage text at newlines. A final newline adds no empty last line, because getline
    // then fails at the end of input.
    std::istringstream text{std::string(AppUsage())};
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

TEST(AppUsage, FitsEightyColumns)
{
    for (const std::string &line : usageLines())
        EXPECT_LE(line.size(), 80U) << line;
    EXPECT_TRUE(AppUsage().ends_with('\n'));
}

// Every option the help lists, in the form it shows, is taken: "-h, --help" as either name,
// "-platform NAME" with a value.
TEST(AppUsage, EveryListedOptionIsAccepted)
{
    int listed = 0;
    for (const std::string &line : usageLines()) {
        if (!line.starts_with("  -"))
            continue;
        // Option lines start with two spaces and a dash. The entry runs up to the next pair of
        // spaces, which separates it from the description, so "  -h, --help  Show..." gives "-h,
        // --help".
        const std::string entry = line.substr(2, line.find("  ", 2) - 2);
        std::istringstream names(entry);
        for (std::string word; std::getline(names, word, ',');) {
            if (word.starts_with(' '))
                word.erase(0, 1);
            // A word with a space, such as "-platform NAME", is split into the option and its
            // placeholder value, which go in as two arguments. Each comma-separated name is parsed
            // on its own.
            const auto space = word.find(' ');
            Args args{std::string_view(word).substr(0, space)};
            if (space != std::string::npos)
                args.push_back(std::string_view(word).substr(space + 1));
            const AppOptions options = ParseAppOptions(args);
            // The message is streamed only on failure, so it is never read when the option was
            // accepted.
            EXPECT_FALSE(options.usageError.has_value()) << line << ": " << *options.usageError;
            ++listed;
        }
    }
    // Requiring more than three names stops the test from passing with nothing checked when no
    // line matches the option format.
    EXPECT_GT(listed, 3) << "no option list found in the help";
}

} // namespace
} // namespace frostloom
