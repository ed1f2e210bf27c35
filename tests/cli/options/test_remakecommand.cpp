#include "remakecommand.h"

#include <gtest/gtest.h>

#include "names.h"
#include "outputnames.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace frostloom {
namespace {

TEST(SeedText, ReadsBackAsTheSameFloat)
{
    std::vector<float> seeds{0.0F,           -0.0F,           0.1F,       43200.5F,
                             86399.99F,      -2000.0F,        1e-45F,     1.17549435e-38F,
                             3.40282347e38F, -3.40282347e38F, 16777217.0F};
    // Every bit pattern is equally likely, so subnormals, huge values and awkward roundings all
    // turn up.
    std::mt19937 bits(20261213);
    while (seeds.size() < 200000) {
        const auto seed = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        if (std::isfinite(seed))
            seeds.push_back(seed);
    }
    for (const float seed : seeds) {
        const std::string text = SeedText(seed);
        const auto back = ParseSeed(text);
        ASSERT_TRUE(back.has_value()) << text;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(*back) & 0x7FFFFFFFu,
                  std::bit_cast<std::uint32_t>(seed) & 0x7FFFFFFFu)
            << text;
        ASSERT_FALSE(text.starts_with("--")) << text;
    }
    EXPECT_EQ(SeedText(43200.5F), "43200.5");
    EXPECT_EQ(SeedText(0.1F), "0.1");
}

TEST(ShellQuoted, LeavesPlainWordsAndQuotesTheRest)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Ice01.bmp", "Ice01.bmp"},
        {"--red", "--red"},
        {"0=12", "0=12"},
        {"dir/a_b-c+d,e:f@g%h", "dir/a_b-c+d,e:f@g%h"},
        {"", "''"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"$HOME", "'$HOME'"},
        {"*.bmp", "'*.bmp'"},
        {"~x", "'~x'"},
        {"\u00e9", "'\u00e9'"},
        // A line break, a control character or a stray byte never stands in the line itself.
        {"a\nb", "\"$(printf 'a\\012b')\""},
        {"\x1b[1m", "\"$(printf '\\033\\1331m')\""},
        {"\xe9t\xe9", "\"$(printf '\\351t\\351')\""},
        {"it's\t1", "\"$(printf 'it\\047s\\0111')\""},
    };
    for (const auto &[arg, quoted] : cases) {
        SCOPED_TRACE(arg);
        EXPECT_EQ(ShellQuoted(arg), quoted);
    }
}

TEST(RemakeCommand, NamesOnlyWhatDiffersFromTheDefaults)
{
    GenOptions options;
    // A tile that went to no file gave its --stats, which the line asks for again.
    EXPECT_EQ(RemakeCommand(options, 17.0F, std::nullopt, std::nullopt),
              "frostloom-gen --seed 17 --stats");

    // BG-3's blue given again as its default text changes nothing.
    ASSERT_EQ(DefaultTexts(2).blue, "255");
    const std::vector<std::string_view> args{"--percent", "4=55",   "--red",
                                             "0=a b",     "--blue", "2=255"};
    options = ParseGenOptions(args);
    EXPECT_EQ(RemakeCommand(options, 0.5F, "t 1.bmp", "p1.bmp"),
              "frostloom-gen --red '0=a b' --percent 4=55 --seed 0.5 --tile 't 1.bmp' --preview "
              "p1.bmp");
    // The palette file is the run's, not the tile's: --indexed is given back, it is not.
    const std::vector<std::string_view> indexed{"--indexed", "--format", "png", "--palette-file",
                                                "p.gpl"};
    EXPECT_EQ(RemakeCommand(ParseGenOptions(indexed), 3.0F, "t.png", std::nullopt),
              "frostloom-gen --seed 3 --format png --indexed --tile t.png");
    // A tile of a set is named by the set's first seed, its mode and its index.
    const std::vector<std::string_view> set{"--edge-set", "--percent", "4=30", "--tile", "e%d.png"};
    EXPECT_EQ(RemakeCommand(ParseGenOptions(set), 5.0F, "e2.png", std::nullopt, 2),
              "frostloom-gen --percent 4=30 --seed 5 --edge-set --set-index 2 --tile e2.png");
}

TEST(SheetRemakeCommand, GivesTheWholeSheetAndNoTile)
{
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases{
        {{"--count", "4", "--sheet", "s.png", "--tile", "t%d.bmp"},
         "frostloom-gen --seed 7 --count 4 --sheet s.png"},
        {{"--count=3", "--sheet", "-", "--format", "PNG", "--sheet-columns", "2", "--red", "1=9",
          "--stats"},
         "frostloom-gen --red 1=9 --seed 7 --count 3 --format png --sheet - --sheet-columns 2"},
        {{"--sheet", "my sheet.bmp", "--preview", "p.bmp"},
         "frostloom-gen --seed 7 --sheet 'my sheet.bmp'"},
        {{"--edge-set", "--sheet", "s.png"},
         "frostloom-gen --seed 7 --edge-set --count 16 --sheet s.png"},
        {{"--matching-edges", "--set-index", "4", "--sheet", "s.png"},
         "frostloom-gen --seed 7 --matching-edges --set-index 4 --sheet s.png"},
    };
    for (const auto &[args, line] : cases) {
        const GenOptions options = ParseGenOptions(args);
        EXPECT_EQ(SheetRemakeCommand(options, 7.0F), line);
    }
}

struct Finished
{
    int status = -1; // as waitpid gives it
    std::string out;
};

// Runs argv[0] with the arguments that follow, byte for byte as given, and reads its standard
// output to the end.
Finished runCapturing(const std::vector<std::string> &argv)
{
    Finished finished;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return finished;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char *> args;
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(error);
        return finished;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            finished.out.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    close(fds[0]);
    while (waitpid(pid, &finished.status, 0) < 0 && errno == EINTR) {
    }
    return finished;
}

// Dash stands for the shells that know no more than POSIX asks; bash for the usual login shell.
const std::vector<std::string> kShells{"/bin/sh", "/bin/bash"};

// Valid UTF-8 with no control character, no line break among them: DisplayName changes nothing
// else, and the two Unicode line breaks that are no control characters are looked for apart.
bool isOneShownLine(const std::string &text)
{
    return DisplayName(text) == text && text.find("\u2028") == std::string::npos
           && text.find("\u2029") == std::string::npos;
}

struct RoundTripCase
{
    const char *name;
    std::string arg;
};

void PrintTo(const RoundTripCase &c, std::ostream *os)
{
    *os << c.name;
}

class ShellQuotedRoundTrip : public testing::TestWithParam<RoundTripCase>
{
};

TEST_P(ShellQuotedRoundTrip, GivesBackTheBytesFromOneLine)
{
    const std::string &arg = GetParam().arg;
    ASSERT_TRUE(QuotableOnOneLine(arg));
    const std::string quoted = ShellQuoted(arg);
    EXPECT_TRUE(isOneShownLine(quoted)) << DisplayName(quoted);
    for (const std::string &shell : kShells) {
        SCOPED_TRACE(shell);
        const Finished run = runCapturing({shell, "-c", "printf %s " + quoted});
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
        EXPECT_EQ(run.out, arg) << DisplayName(quoted);
    }
}

std::string everyByteButNul()
{
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShellQuotedRoundTrip,
    testing::Values(
        RoundTripCase{"Plain", "Ice01.bmp"}, RoundTripCase{"Empty", ""},
        RoundTripCase{"NewlineInside", "ice\n01.bmp"}, RoundTripCase{"NewlinesLeading", "\n\nice"},
        RoundTripCase{"CommandAndQuote", "$(touch pwned)'\"`touch pwned`"},
        RoundTripCase{"CommandAndQuoteOnTwoLines", "x'\n$(touch pwned)'"},
        RoundTripCase{"CarriageReturn", "ice\r.bmp"},
        RoundTripCase{"Escape", "\x1b]0;title\a\x1b[2J"},
        RoundTripCase{"Latin1Bytes", "\xe9t\xe9.bmp"}, RoundTripCase{"CutUtf8Sequence", "\xe2\x82"},
        RoundTripCase{"Surrogate", "\xed\xa0\x80"}, RoundTripCase{"C1NextLine", "a\u0085b"},
        RoundTripCase{"LineSeparator", "a\u2028b\u2029c"}, RoundTripCase{"LeadingDash", "-n"},
        RoundTripCase{"LeadingDashEscaped", "-e\x01"},
        RoundTripCase{"PercentAndBackslash", "100%\\n%s\\"},
        RoundTripCase{"PercentAndBackslashEscaped", "%s\\0\\\x7f%%"},
        // A digit right after an escape must not be read as part of it.
        RoundTripCase{"DigitsAfterEscape", "\x01"
                                           "123\t7"},
        RoundTripCase{"EveryByte", everyByteButNul()}),
    [](const testing::TestParamInfo<RoundTripCase> &info) { return info.param.name; });

TEST(QuotableOnOneLine, RefusesOnlyATrailingLineFeed)
{
    EXPECT_TRUE(QuotableOnOneLine(""));
    EXPECT_TRUE(QuotableOnOneLine("a\nb"));
    EXPECT_TRUE(QuotableOnOneLine("\na"));
    EXPECT_TRUE(QuotableOnOneLine("a\r"));
    EXPECT_FALSE(QuotableOnOneLine("a\n"));
    EXPECT_FALSE(QuotableOnOneLine("\n"));
    // The shell drops what it cannot give back.
    const Finished run = runCapturing({"/bin/sh", "-c", "printf %s " + ShellQuoted("a\n\n")});
    EXPECT_EQ(run.out, "a");
}

// A batch's lines as a script that runs them one by one sees them: each line is run by itself
// in a directory of its own, where frostloom-gen is a stand-in that records its arguments.
class ReplayLines : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string dir = (std::filesystem::temp_directory_path() / "frostloom-replay-XXXXXX");
        ASSERT_NE(mkdtemp(dir.data()), nullptr) << std::strerror(errno);
        m_dir = dir;
        std::filesystem::create_directory(m_dir / "bin");
        const auto stub = m_dir / "bin" / "frostloom-gen";
        std::ofstream(stub) << "#!/bin/sh\nprintf '%s\\0' \"$@\" >>args\nprintf 'END\\0' >>args\n";
        std::filesystem::permissions(stub, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // Runs every line of lines with shell -c, as a reader of the tool's output would.
    void runEachLine(const std::string &lines, const std::string &shell)
    {
        std::ofstream(m_dir / "lines", std::ios::binary) << lines;
        const std::string reader = "cd \"$1\" || exit 1; PATH=\"$1/bin:$PATH\"; "
                                   "while IFS= read -r line; do \"$2\" -c \"$line\"; done <lines";
        const Finished run = runCapturing({"/bin/sh", "-c", reader, "reader", m_dir, shell});
        EXPECT_TRUE(WIFEXITED(run.status)) << run.status;
    }

    std::string contents(const char *name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path m_dir;
};

TEST_F(ReplayLines, ARunnerOfEachLineRunsOnlyTheToolWithTheNamesAsGiven)
{
    // Were the name quoted across lines, its middle line alone would be a command.
    const std::vector<std::string_view> args{
        "--count", "2",      "--seed",    "5",    "--tile", "ice\n$(touch pwned)\n%d.bmp",
        "--green", "1=\x1b", "--percent", "4=3'0"};
    const GenOptions options = ParseGenOptions(args);
    const OutputNames names(options);
    std::string lines;
    std::string expected;
    for (int i = 1; i <= 2; ++i) {
        const std::string tile = *names.tile(i);
        lines += RemakeCommand(options, 4.0F + static_cast<float>(i), tile, std::nullopt) + '\n';
        for (const std::string &arg :
             {std::string("--green"), std::string("1=\x1b"), std::string("--percent"),
              std::string("4=3'0"), std::string("--seed"), std::to_string(4 + i),
              std::string("--tile"), tile, std::string("END")})
            expected += arg + '\0';
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << DisplayName(lines);

    for (const std::string &shell : kShells) {
        SCOPED_TRACE(shell);
        std::filesystem::remove(m_dir / "args");
        runEachLine(lines, shell);
        EXPECT_FALSE(std::filesystem::exists(m_dir / "pwned"));
        EXPECT_EQ(contents("args"), expected) << DisplayName(contents("args"));
    }
}

} // namespace
} // namespace frostloom
