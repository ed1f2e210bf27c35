/*
 * Checks the batch helpers on fixed tables and on many generated values. Output names follow a
 * printf-like pattern that accepts only plain and zero-padded %d, and seeds count on by one until
 * a float cannot hold the step. A seed's text reads back as the same float, and shell quoting and
 * the remake command name only what is needed. Rejected input must raise UsageError.
 */
#include "batch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace frostloom {
namespace {

TEST(NamePattern, ReplacesEveryPlaceholderAsPrintfWould)
{
    struct Case
    {
        const char *pattern;
        int index;
        const char *name;
    };
    const std::vector<Case> cases{
        {"Ice%02d.bmp", 1, "Ice01.bmp"},
        {"Ice%02d.bmp", 123, "Ice123.bmp"}, // a width is a least, never a cut
        {"t%d.bmp", 100000, "t100000.bmp"},
        {"%03d", 7, "007"},
        {"%3d", 7, "  7"},
        {"%0d", 7, "7"},
        {"a%%b%d", 5, "a%b5"},
        {"%d-%02d/%d", 4, "4-04/4"},
        {"no placeholder.bmp", 9, "no placeholder.bmp"},
        {"%%d", 9, "%d"},
        {"", 1, ""},
    };
    // Passing the index three times to snprintf covers "%d-%02d/%d", the row with the most
    // placeholders; printf ignores the arguments a pattern does not use.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        char expected[64];
        if (std::string_view(c.pattern).find("%%d") == std::string_view::npos) {
            // The forms taken are printf's own, so printf is the reference.
            std::snprintf(expected, sizeof expected, c.pattern, c.index, c.index, c.index);
            EXPECT_EQ(std::string(expected), c.name);
        }
        // The option name given first never appears in the result; it only labels error messages.
        EXPECT_EQ(NamePattern("--tile", c.pattern).name(c.index), c.name);
    }
}

TEST(NamePattern, TellsWhetherTheIndexAppears)
{
    EXPECT_TRUE(NamePattern("--tile", "a%d").hasPlaceholder());
    EXPECT_TRUE(NamePattern("--tile", "%05d.bmp").hasPlaceholder());
    EXPECT_FALSE(NamePattern("--tile", "a%%d").hasPlaceholder());
    EXPECT_FALSE(NamePattern("--tile", "a.bmp").hasPlaceholder());
}

TEST(NamePattern, RejectsEveryOtherUseOfPercent)
{
    // Flags, a precision, a length modifier, a width without a conversion, other conversions and a
    // lone trailing percent are refused, and so is the width 21, while 02 and 03 pass above.
    for (const char *pattern :
         {"a%", "a%s", "a%x.bmp", "a%-3d", "a%+d", "a%5", "a%05", "a%ld", "a%21d", "a%.3d"}) {
        SCOPED_TRACE(pattern);
        try {
            (void)NamePattern("--preview", pattern);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError &error) {
            // The message quotes the option and then the pattern in double quotes, as in --preview
            // "a%s".
            EXPECT_NE(std::string(error.what()).find("--preview \"" + std::string(pattern) + "\""),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(ConsecutiveSeeds, CountOnByOneInSinglePrecision)
{
    EXPECT_EQ(ConsecutiveSeeds(43200.5F, 3), (std::vector<float>{43200.5F, 43201.5F, 43202.5F}));
    // Each seed is the last plus one in float arithmetic, so fractions and signs carry on: -1.25,
    // -0.25, 0.75.
    EXPECT_EQ(ConsecutiveSeeds(-1.25F, 3), (std::vector<float>{-1.25F, -0.25F, 0.75F}));
    EXPECT_EQ(ConsecutiveSeeds(7.0F, 1), (std::vector<float>{7.0F}));
    // The last float that still steps by one, and the first that cannot.
    EXPECT_EQ(ConsecutiveSeeds(16777215.0F, 2), (std::vector<float>{16777215.0F, 16777216.0F}));
    // A third seed from 16777215 would be 16777217, which a float cannot hold past 2^24 =
    // 16777216; at 1e30 adding one changes nothing.
    EXPECT_THROW((void)ConsecutiveSeeds(16777215.0F, 3), UsageError);
    EXPECT_THROW((void)ConsecutiveSeeds(1e30F, 2), UsageError);
}

TEST(SeedText, ReadsBackAsTheSameFloat)
{
    std::vector<float> seeds{0.0F,           -0.0F,           0.1F,       43200.5F,
                             86399.99F,      -2000.0F,        1e-45F,     1.17549435e-38F,
                             3.40282347e38F, -3.40282347e38F, 16777217.0F};
    // Every bit pattern is equally likely, so subnormals, huge values and awkward roundings all
    // turn up.
    std::mt19937 bits(20261213);
    // The fixed engine seed gives every run the same values; NaNs and infinities are dropped until
    // 200000 finite seeds are listed.
    while (seeds.size() < 200000) {
        const auto seed = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        if (std::isfinite(seed))
            seeds.push_back(seed);
    }
    for (const float seed : seeds) {
        const std::string text = SeedText(seed);
        const auto back = ParseSeed(text);
        ASSERT_TRUE(back.has_value()) << text;
        // The sign bit is masked off, so -0.0 may read back as 0.0; every other bit must match.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(*back) & 0x7FFFFFFFu,
                  std::bit_cast<std::uint32_t>(seed) & 0x7FFFFFFFu)
            << text;
        ASSERT_FALSE(text.starts_with("--")) << text;
    }
    // Only the digits needed to read back are kept: 0.1F, which a float holds only approximately,
    // prints as "0.1".
    EXPECT_EQ(SeedText(43200.5F), "43200.5");
    EXPECT_EQ(SeedText(0.1F), "0.1");
}

TEST(ShellQuoted, LeavesPlainWordsAndQuotesTheRest)
{
    // Letters, digits and . _ - + , : @ % / = stay bare. Anything else is wrapped in single
    // quotes, including the empty word, a leading tilde and non-ASCII text, and an inner quote
    // becomes '\''.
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
        {"a\nb", "'a\nb'"},
        {"\u00e9", "'\u00e9'"},
    };
    for (const auto &[arg, quoted] : cases) {
        SCOPED_TRACE(arg);
        EXPECT_EQ(ShellQuoted(arg), quoted);
    }
}

TEST(RemakeCommand, NamesOnlyWhatDiffersFromTheDefaults)
{
    GenOptions options;
    EXPECT_EQ(RemakeCommand(options, 17.0F, std::nullopt, std::nullopt), "frostloom-gen --seed 17");

    options.columns[4].percent = "55";
    options.columns[0].red = "a b";
    options.columns[2].blue = options.columns[2].blue; // a default given again changes nothing
    // Changed columns appear as index=value, red before percent, then the seed, tile and preview,
    // each quoted when needed.
    EXPECT_EQ(RemakeCommand(options, 0.5F, "t 1.bmp", "p1.bmp"),
              "frostloom-gen --red '0=a b' --percent 4=55 --seed 0.5 --tile 't 1.bmp' --preview "
              "p1.bmp");
}

} // namespace
} // namespace frostloom
