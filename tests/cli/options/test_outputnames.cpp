/*
 * Checks NamePattern, which turns a file name pattern with printf-style integer placeholders into
 * one name for each index, and ConsecutiveSeeds, which lists float seeds that step up by one. Each
 * accepted pattern is compared against snprintf's own output. Every other use of percent must
 * throw a UsageError that quotes the option and the pattern. ConsecutiveSeeds must throw once a
 * step of one can no longer be held exactly in a float.
 */
#include "outputnames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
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
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        // 64 bytes is more than the longest expected name needs.
        char expected[64];
        if (std::string_view(c.pattern).find("%%d") == std::string_view::npos) {
            // The forms taken are printf's own, so printf is the reference.
            std::snprintf(expected, sizeof expected, c.pattern, c.index, c.index, c.index);
            EXPECT_EQ(std::string(expected), c.name);
        }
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
    for (const char *pattern :
         {"a%", "a%s", "a%x.bmp", "a%-3d", "a%+d", "a%5", "a%05", "a%ld", "a%21d", "a%.3d"}) {
        SCOPED_TRACE(pattern);
        try {
            (void)NamePattern("--preview", pattern);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError &error) {
            // The message must quote the option and then the pattern, for example: --preview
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
    EXPECT_EQ(ConsecutiveSeeds(-1.25F, 3), (std::vector<float>{-1.25F, -0.25F, 0.75F}));
    EXPECT_EQ(ConsecutiveSeeds(7.0F, 1), (std::vector<float>{7.0F}));
    // The last float that still steps by one, and the first that cannot.
    EXPECT_EQ(ConsecutiveSeeds(16777215.0F, 2), (std::vector<float>{16777215.0F, 16777216.0F}));
    EXPECT_THROW((void)ConsecutiveSeeds(16777215.0F, 3), UsageError);
    // 1e30 + 1 rounds back to 1e30, so the second seed could not differ from the first.
    EXPECT_THROW((void)ConsecutiveSeeds(1e30F, 2), UsageError);
}

} // namespace
} // namespace frostloom
