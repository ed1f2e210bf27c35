#include "genrun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace frostloom {
namespace {

namespace fs = std::filesystem;

// A 24-bit BMP of the 32 x 32 tile: the two headers, then 32 rows of 96 bytes.
constexpr std::uint64_t kTileBytes = 14 + 40 + 32 * 96;

constexpr ChunkLimits kNoLimits{std::numeric_limits<std::size_t>::max(),
                                std::numeric_limits<std::uint64_t>::max(),
                                std::chrono::steady_clock::duration::max()};

std::string contents(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The name of a batch's tile from its index: "t1.bmp", "t2.bmp", ... or "d1/t.bmp", ...
using TileName = std::string (*)(int index);

std::string tileName(int index)
{
    return std::string("t") + std::to_string(index) + ".bmp";
}

std::string tileInDirectory(int index)
{
    return std::string("d") + std::to_string(index) + "/t.bmp";
}

// The lines of the first tiles of a batch with --seed 1.
std::string linesOfTiles(int count, TileName name = tileName)
{
    std::string lines;
    for (int i = 1; i <= count; ++i)
        lines +=
            std::string("frostloom-gen --seed ") + std::to_string(i) + " --tile " + name(i) + "\n";
    return lines;
}

// A run of frostloom-gen inside the test's process, in a directory of its own that is the
// current directory meanwhile: its printed lines go to a file, its messages (standard error)
// to another.
class GenRunInProcess : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string dir = (fs::temp_directory_path() / "frostloom-genrun-XXXXXX");
        ASSERT_NE(::mkdtemp(dir.data()), nullptr) << std::strerror(errno);
        m_dir = dir;
        m_savedDirectory = fs::current_path();
        fs::current_path(m_dir);
        m_lines = ::open("lines", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(m_lines, 0) << std::strerror(errno);
        const int messages = ::open("messages", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(messages, 0) << std::strerror(errno);
        m_savedError = ::dup(STDERR_FILENO);
        ASSERT_GE(m_savedError, 0) << std::strerror(errno);
        ASSERT_EQ(::dup2(messages, STDERR_FILENO), STDERR_FILENO) << std::strerror(errno);
        ::close(messages);
    }

    void TearDown() override
    {
        if (m_savedError >= 0) {
            ::dup2(m_savedError, STDERR_FILENO);
            ::close(m_savedError);
        }
        if (m_lines >= 0)
            ::close(m_lines);
        std::error_code ignored;
        fs::current_path(m_savedDirectory, ignored);
        fs::remove_all(m_dir, ignored);
    }

    // onClock runs at every reading of the run's clock, which a batch reads as it stages and
    // checks its chunks.
    int run(const std::vector<std::string_view> &args, const ChunkLimits &limits,
            const std::function<void()> &onClock = {}, int standardOutput = -1)
    {
        GenProcess process;
        process.standardOutput = standardOutput >= 0 ? standardOutput : m_lines;
        process.chunks = limits;
        process.now = [&] {
            if (onClock)
                onClock();
            return std::chrono::steady_clock::now();
        };
        return RunGenCommandLine(args, process);
    }

    std::string lines() const { return contents(m_dir / "lines"); }
    std::string messages() const { return contents(m_dir / "messages"); }

    // How many of the tiles t1.bmp, t2.bmp, ... are in place, counted from the first; a later
    // one in place after a missing one is a fault.
    int tilesInPlace(int count, TileName name = tileName) const
    {
        int inPlace = 0;
        while (inPlace < count && fs::is_regular_file(m_dir / name(inPlace + 1)))
            ++inPlace;
        for (int i = inPlace + 2; i <= count; ++i)
            EXPECT_FALSE(fs::is_regular_file(m_dir / name(i))) << name(i);
        return inPlace;
    }

    std::set<std::string> entries() const
    {
        std::set<std::string> names;
        for (const auto &entry : fs::directory_iterator(m_dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path m_dir;
    fs::path m_savedDirectory;
    int m_lines = -1;
    int m_savedError = -1;
};

constexpr int kBatch = 7;
const std::vector<std::string_view> kBatchArgs{"--count", "7", "--seed", "1", "--tile", "t%d.bmp"};

struct ChunkCase
{
    const char *name;
    ChunkLimits limits;
    std::set<int> tilesInPlaceBetweenChunks;
};

void PrintTo(const ChunkCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenRunChunks : public GenRunInProcess, public testing::WithParamInterface<ChunkCase>
{
};

// Whenever the run reads its clock, the tiles in place are whole chunks, and exactly their
// lines have been printed.
TEST_P(GenRunChunks, PrintsATilesLineOnlyOnceItsChunkIsInPlace)
{
    const ChunkCase &c = GetParam();
    std::set<int> seen;
    const int status = run(kBatchArgs, c.limits, [&] {
        const int inPlace = tilesInPlace(kBatch);
        EXPECT_EQ(lines(), linesOfTiles(inPlace));
        seen.insert(inPlace);
    });
    ASSERT_EQ(status, kExitSuccess) << messages();
    EXPECT_EQ(seen, c.tilesInPlaceBetweenChunks);
    EXPECT_EQ(tilesInPlace(kBatch), kBatch);
    EXPECT_EQ(lines(), linesOfTiles(kBatch));
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(fs::file_size(m_dir / tileName(1)), kTileBytes);
}

ChunkLimits withTiles(std::size_t tiles)
{
    ChunkLimits limits = kNoLimits;
    limits.tiles = tiles;
    return limits;
}

ChunkLimits withBytes(std::uint64_t bytes)
{
    ChunkLimits limits = kNoLimits;
    limits.bytes = bytes;
    return limits;
}

ChunkLimits withWait(std::chrono::steady_clock::duration wait)
{
    ChunkLimits limits = kNoLimits;
    limits.wait = wait;
    return limits;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, GenRunChunks,
    testing::Values(ChunkCase{"ThreeTiles", withTiles(3), {0, 3, 6}},
                    ChunkCase{"TwoTilesBytes", withBytes(2 * kTileBytes), {0, 2, 4, 6}},
                    // Every tile has waited long enough as soon as it is staged.
                    ChunkCase{"NoWait", withWait({}), {0, 1, 2, 3, 4, 5, 6}},
                    ChunkCase{"NoLimit", kNoLimits, {0}}),
    [](const testing::TestParamInfo<ChunkCase> &info) { return info.param.name; });

struct StopCase
{
    const char *name;
    std::vector<std::string_view> args;
    TileName tile;
    std::function<void()> before;
    // Runs at each reading of the clock, given the tiles in place.
    std::function<void(int)> meanwhile;
    std::string failure; // the message up to the tiles in place
    int inPlace;
    std::set<std::string> left;
};

void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenRunStops : public GenRunInProcess, public testing::WithParamInterface<StopCase>
{
};

// With chunks of three tiles, a failure at the fifth leaves in place the tiles before it that
// its chunk's commit could put there, each with its line; nothing after it is written, and no
// temporary stays beside a name.
TEST_P(GenRunStops, AtAFailedTileWithTheTilesBeforeItInPlace)
{
    const StopCase &c = GetParam();
    if (c.before)
        c.before();
    const int status = run(c.args, withTiles(3), [&] {
        if (c.meanwhile)
            c.meanwhile(tilesInPlace(kBatch, c.tile));
    });
    EXPECT_EQ(status, kExitFailure);
    EXPECT_EQ(messages(), std::string("frostloom-gen: ") + c.failure + " The first "
                              + std::to_string(c.inPlace) + " tiles are in place.\n");
    EXPECT_EQ(lines(), linesOfTiles(c.inPlace, c.tile));
    std::set<std::string> left = c.left;
    left.insert({"lines", "messages"});
    EXPECT_EQ(entries(), left);
}

const std::vector<std::string_view> kBatchInDirectories{"--count", "7",      "--seed",
                                                        "1",       "--tile", "d%d/t.bmp"};

void makeTileDirectories()
{
    for (int i = 1; i <= kBatch; ++i)
        fs::create_directory(std::string("d") + std::to_string(i));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, GenRunStops,
    testing::Values(StopCase{"NameIsADirectory",
                             kBatchArgs,
                             tileName,
                             [] { fs::create_directory("t5.bmp"); },
                             {},
                             "Cannot write \"t5.bmp\": it is a directory.",
                             4,
                             {"t1.bmp", "t2.bmp", "t3.bmp", "t4.bmp", "t5.bmp"}},
                    // Every name was resolved before the first tile; the fifth's directory goes
                    // once three tiles are in place.
                    StopCase{"DirectoryGoneBeforeItsTile",
                             kBatchInDirectories,
                             tileInDirectory,
                             makeTileDirectories,
                             [](int inPlace) {
                                 if (inPlace == 3)
                                     fs::remove("d5");
                             },
                             "Cannot write \"d5/t.bmp\": No such file or directory.",
                             4,
                             {"d1", "d2", "d3", "d4", "d6", "d7"}},
                    // The fifth tile is staged, then its directory is moved away before the chunk
                    // of the fourth to the sixth is committed: none of the three takes its name.
                    StopCase{"DirectoryGoneBeforeTheCommit",
                             kBatchInDirectories,
                             tileInDirectory,
                             makeTileDirectories,
                             [](int inPlace) {
                                 if (inPlace == 3 && fs::exists("d5") && !fs::is_empty("d5"))
                                     fs::rename("d5", "gone");
                             },
                             "Cannot open the directory \"d5\": No such file or directory.",
                             3,
                             {"d1", "d2", "d3", "d4", "d6", "d7", "gone"}}),
    [](const testing::TestParamInfo<StopCase> &info) { return info.param.name; });

struct FullStreamCase
{
    const char *name;
    std::vector<std::string_view> args;
    std::set<std::string> left;
};

void PrintTo(const FullStreamCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenRunFullStream : public GenRunInProcess, public testing::WithParamInterface<FullStreamCase>
{
};

// Standard output on a full disk: the first line or picture that does not fit stops the run.
TEST_P(GenRunFullStream, StopsAtTheFirstWriteThatFails)
{
    const FullStreamCase &c = GetParam();
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0) << std::strerror(errno);
    const int status = run(c.args, withTiles(1), {}, full);
    ::close(full);
    EXPECT_EQ(status, kExitFailure);
    EXPECT_EQ(messages(),
              "frostloom-gen: cannot write to standard output: No space left on device\n");
    std::set<std::string> left = c.left;
    left.insert({"lines", "messages"});
    EXPECT_EQ(entries(), left);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, GenRunFullStream,
    testing::Values(FullStreamCase{"TheFirstTilesLine", kBatchArgs, {"t1.bmp"}},
                    FullStreamCase{
                        "APicture", {"--seed", "1", "--format", "bmp", "--tile", "-"}, {}},
                    FullStreamCase{"TheHelp", {"--help"}, {}}),
    [](const testing::TestParamInfo<FullStreamCase> &info) { return info.param.name; });

} // namespace
} // namespace frostloom
