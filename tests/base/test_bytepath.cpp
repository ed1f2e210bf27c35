#include "bytepath.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace frostloom {
namespace {

struct SplitCase
{
    const char *name;
    std::string path;
    std::string directory;
    std::string lastPart;
};

void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

class PathSplit : public testing::TestWithParam<SplitCase>
{
};

// The writer makes its temporaries in the directory part and checks the last part of a name not
// yet there; the save dialog walks up an absolute path by the same parts.
TEST_P(PathSplit, TakesThePathApartAtItsLastSlash)
{
    const SplitCase &c = GetParam();
    EXPECT_EQ(DirectoryOf(c.path), c.directory);
    EXPECT_EQ(LastPartOf(c.path), c.lastPart);
    // Put back together, the parts name the same file, wherever the slashes stood.
    if (!c.lastPart.empty()) {
        EXPECT_EQ(CleanAbsolutePath(JoinPath(DirectoryOf(c.path), LastPartOf(c.path))),
                  CleanAbsolutePath(c.path));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathSplit,
    testing::Values(SplitCase{"BareName", "tile.bmp", ".", "tile.bmp"},
                    SplitCase{"Relative", "out/tile.bmp", "out", "tile.bmp"},
                    SplitCase{"RelativeInDot", "./tile.bmp", ".", "tile.bmp"},
                    SplitCase{"Deep", "/a/b/tile.bmp", "/a/b", "tile.bmp"},
                    SplitCase{"InTheTop", "/tile.bmp", "/", "tile.bmp"},
                    SplitCase{"TheTop", "/", "/", ""},
                    SplitCase{"DoubleSlashAtTheTop", "//tile.bmp", "/", "tile.bmp"},
                    SplitCase{"DoubleSlashBeforeTheName", "a//tile.bmp", "a/", "tile.bmp"},
                    SplitCase{"EndsInASlash", "a/b/", "a/b", ""}, SplitCase{"Empty", "", ".", ""},
                    SplitCase{"DotDotLast", "/a/b/..", "/a/b", ".."},
                    // Bytes that are no text are parts like any other.
                    SplitCase{"BytesInNoEncoding", "caf\xE9/a\xE8\x1B.bmp", "caf\xE9",
                              "a\xE8\x1B.bmp"}),
    [](const testing::TestParamInfo<SplitCase> &info) { return info.param.name; });

TEST(CleanAbsolutePath, TakesOutDotsDotDotsAndRepeatedSlashes)
{
    struct Case
    {
        std::string path;
        std::string clean;
    };
    for (const Case &c : {
             Case{"/", "/"},
             Case{"", "/"},
             Case{"/a/b", "/a/b"},
             Case{"/a//./c/../b/", "/a/b"},
             Case{"//a///b//", "/a/b"},
             Case{"/a/b/..", "/a"},
             Case{"/a/..", "/"},
             // Nothing lies above the top.
             Case{"/../../a", "/a"},
             Case{"/..", "/"},
             // Names that only start with dots are names.
             Case{"/..a/.b/...", "/..a/.b/..."},
             Case{"/caf\xE9/../a\xE8", "/a\xE8"},
             Case{"a/./b", "/a/b"},
         }) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CleanAbsolutePath(c.path), c.clean);
    }
}

TEST(JoinPath, PutsOneSlashBetweenDirectoryAndName)
{
    struct Case
    {
        std::string directory;
        std::string name;
        std::string joined;
    };
    for (const Case &c : {
             Case{"a", "b", "a/b"},
             Case{"a/", "b", "a/b"},
             Case{"/", "b", "/b"},
             Case{".", ".frostloom-x", "./.frostloom-x"},
             Case{"/a/b", "caf\xE9", "/a/b/caf\xE9"},
             Case{"", "b", "/b"},
         }) {
        SCOPED_TRACE(c.directory + " + " + c.name);
        EXPECT_EQ(JoinPath(c.directory, c.name), c.joined);
    }
}

} // namespace
} // namespace frostloom
