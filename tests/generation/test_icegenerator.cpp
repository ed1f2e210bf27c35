#include "errors.h"
#include "icegenerator.h"
#include "referencegenerator.h"
#include "strokeoffsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace frostloom;

namespace {

constexpr int kFullRun = 1024 + 384 * 41;

// Distinct colours, so that every pixel tells which column painted it.
constexpr std::array<RgbColor, kColumnCount> kColours{RgbColor(0x000010), RgbColor(0x000020),
                                                      RgbColor(0x000030), RgbColor(0x000040),
                                                      RgbColor(0xFFFFFF)};
constexpr RgbColor kUntouched(0x123456);
constexpr RgbColor kPreviewUntouched(0x654321);

ColumnSettings settingsFor(std::array<std::int16_t, kColumnCount> percents)
{
    ColumnSettings settings;
    for (std::size_t k = 0; k < settings.size(); ++k)
        settings[k] = {kColours[k], percents[k]};
    return settings;
}

constexpr std::array<std::int16_t, kColumnCount> kDefaultPercents{10, 13, 17, 20, 40};

int columnAt(const TileCanvas &tile, int x, int y)
{
    for (std::size_t k = 0; k < kColours.size(); ++k) {
        if (tile.pixel(x, y) == kColours[k])
            return static_cast<int>(k);
    }
    return -1;
}

// Expects every cell's column to pass the test, naming the first few that do not.
void expectCells(const TileCanvas &tile, const std::function<bool(int x, int y, int column)> &test)
{
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int column = columnAt(tile, x, y);
            EXPECT_TRUE(test(x, y, column)) << "cell " << x << "," << y << " is column " << column;
        }
    }
}

bool previewRepeatsTile(const IceCanvases &canvases)
{
    for (int y = 0; y < kPreviewSize; ++y) {
        for (int x = 0; x < kPreviewSize; ++x) {
            if (canvases.preview.pixel(x, y) != canvases.tile.pixel(x % 32, y % 32))
                return false;
        }
    }
    return true;
}

std::vector<float> zeros(std::size_t n)
{
    return std::vector<float>(n, 0.0F);
}

// Numbers whose uniforms are exact multiples of 2^-24, from a fixed engine, so that scripts are
// the same everywhere.
std::vector<float> randomScript(unsigned seed, std::size_t n)
{
    std::mt19937 engine(seed);
    std::vector<float> numbers(n);
    for (float &u : numbers)
        u = static_cast<float>(engine() >> 8) * 0x1p-24F;
    return numbers;
}

struct Outcome
{
    IceCanvases canvases;
    GenerationStats stats;
    std::size_t drawn = 0;
    std::string error; // the error's type, empty when none
};

template <typename Generate> Outcome runWith(const std::vector<float> &script, Generate &&generate)
{
    Outcome run;
    run.canvases.tile.Fill(kUntouched);
    run.canvases.preview.Fill(kPreviewUntouched);
    ScriptedRandomSource source(script);
    try {
        run.stats = generate(source, run.canvases);
    } catch (const OverflowError &) {
        run.error = "overflow";
    } catch (const DivisionByZeroError &) {
        run.error = "division";
    } catch (const RandomNumbersExhaustedError &) {
        run.error = "exhausted";
    }
    run.drawn = source.used();
    return run;
}

Outcome generate(const ColumnSettings &settings, const std::vector<float> &script)
{
    return runWith(script, [&](RandomSource &source, IceCanvases &canvases) {
        IceGenerator generator(source, [] { return 0.0F; });
        return generator.Generate(settings, canvases);
    });
}

Outcome referenceRun(const ColumnSettings &settings, const std::vector<float> &script)
{
    return runWith(script, [&](RandomSource &source, IceCanvases &canvases) {
        return reference::ReferenceGenerate(settings, canvases, source, 0.0F);
    });
}

struct Scenario
{
    std::string name;
    std::array<std::int16_t, kColumnCount> percents;
    std::function<std::vector<float>()> script;
    GenerationStats stats;
    std::string error;
    std::function<void(const TileCanvas &)> check;
};

void PrintTo(const Scenario &scenario, std::ostream *os)
{
    *os << scenario.name;
}

std::vector<float> withStrokes(std::vector<float> strokes, std::vector<float> background = {})
{
    background.resize(1024, 0.0F);
    background.insert(background.end(), strokes.begin(), strokes.end());
    return background;
}

// One stroke's numbers: the centre, then 39 points all drawn at the same angle.
std::vector<float> stroke(float centreX, float centreY, float angle)
{
    std::vector<float> numbers{centreX, centreY};
    numbers.resize(41, angle);
    return numbers;
}

const std::vector<Scenario> &scenarios()
{
    static const std::vector<Scenario> all{
        {"AllZeros",
         kDefaultPercents,
         [] { return zeros(kFullRun); },
         {kFullRun, 384, 10},
         "",
         [](const TileCanvas &tile) {
             // Every stroke sits at (0, 0) pointing right: ice on (0..9, 0) only.
             expectCells(tile, [](int x, int y, int column) {
                 return column == ((y == 0 && x <= 9) ? 4 : 0);
             });
         }},
        {"BackgroundTotalZero",
         {0, 0, 0, 0, 40},
         [] { return randomScript(1, 1024); },
         {1024, 0, 0},
         "",
         [](const TileCanvas &tile) {
             expectCells(tile, [](int, int, int column) { return column == 4; });
         }},
        {"IcePercentZero",
         {10, 13, 17, 20, 0},
         [] { return randomScript(2, 1024); },
         {1024, 0, 0},
         "",
         [](const TileCanvas &tile) {
             expectCells(tile, [](int, int, int column) { return column >= 0 && column < 4; });
         }},
        // -5 / 55 x 1024 rounds to -93: met before the first stroke.
        {"NegativeTarget",
         {10, 13, 17, 20, -5},
         [] { return randomScript(3, 1024); },
         {1024, 0, 0},
         "",
         nullptr},
        // 10 / 5 x 1024 = 2048 can never be met.
        {"TargetAboveAllCells",
         {-5, 0, 0, 0, 10},
         [] { return randomScript(4, kFullRun); },
         {kFullRun, 384, -1},
         "",
         nullptr},
        // 1 / 401 x 1024 rounds to 3: the centre, (1, 0), then (2, 0) stops the stroke.
        {"TargetMetMidStroke",
         {100, 100, 100, 100, 1},
         [] { return zeros(2000); },
         {1024 + 2 + 2 + 6 + 1, 1, 3},
         "",
         [](const TileCanvas &tile) {
             EXPECT_EQ(columnAt(tile, 2, 0), 4);
             EXPECT_EQ(columnAt(tile, 3, 0), 0);
         }},
        // From (0, 0) at angle pi the radius-9 point lands on x = -9 + 32; the target of 614
        // is far off, so the script runs out at the next centre.
        {"WrapsAtTopLeft",
         {10, 13, 17, 20, 90},
         [] { return withStrokes(stroke(0.0F, 0.0F, 0.5F)); },
         {},
         "exhausted",
         [](const TileCanvas &tile) {
             EXPECT_EQ(columnAt(tile, 23, 0), 4);
             EXPECT_EQ(columnAt(tile, 22, 0), 0);
         }},
        // From (31, 31) at angle 0 the radius-9 point lands on x = 40 - 32 ...
        {"WrapsAtBottomRightInX",
         {10, 13, 17, 20, 90},
         [] { return withStrokes(stroke(31.0F / 32, 31.0F / 32, 0.0F)); },
         {},
         "exhausted",
         [](const TileCanvas &tile) {
             EXPECT_EQ(columnAt(tile, 8, 31), 4);
             EXPECT_EQ(columnAt(tile, 9, 31), 0);
         }},
        // ... and a quarter turn points downwards, so it wraps in y.
        {"WrapsAtBottomRightInY",
         {10, 13, 17, 20, 90},
         [] { return withStrokes(stroke(31.0F / 32, 31.0F / 32, 0.25F)); },
         {},
         "exhausted",
         [](const TileCanvas &tile) { EXPECT_EQ(columnAt(tile, 31, 8), 4); }},
        {"DivisionByZero",
         {10, 0, 0, 0, -10},
         [] { return randomScript(5, 1100); },
         {},
         "division",
         nullptr},
        {"TargetOverflow",
         {-99, 0, 0, 0, 100},
         [] { return randomScript(6, 1100); },
         {},
         "overflow",
         nullptr},
        {"SumOverflow",
         {32767, 1, 0, 0, 0},
         [] { return randomScript(7, 1100); },
         {},
         "overflow",
         nullptr},
        {"RunsOutInBackground",
         kDefaultPercents,
         [] { return randomScript(8, 300); },
         {},
         "exhausted",
         nullptr},
    };
    return all;
}

class GeneratorScenario : public ::testing::TestWithParam<Scenario>
{
};

} // namespace

// Every scenario twice: against the step-by-step reference, and against what it must show.
TEST_P(GeneratorScenario, MatchesReferenceAndExpectations)
{
    const Scenario &s = GetParam();
    const ColumnSettings settings = settingsFor(s.percents);
    const std::vector<float> script = s.script();

    const Outcome actual = generate(settings, script);
    const Outcome expected = referenceRun(settings, script);

    EXPECT_EQ(actual.error, s.error);
    EXPECT_EQ(actual.error, expected.error);
    EXPECT_EQ(actual.drawn, expected.drawn);
    EXPECT_TRUE(actual.canvases.tile == expected.canvases.tile);
    EXPECT_TRUE(actual.canvases.preview == expected.canvases.preview);
    if (s.error.empty()) {
        EXPECT_EQ(actual.stats, expected.stats);
        EXPECT_EQ(actual.stats.uniforms, s.stats.uniforms);
        EXPECT_EQ(actual.stats.strokes, s.stats.strokes);
        if (s.stats.covered >= 0) {
            EXPECT_EQ(actual.stats.covered, s.stats.covered);
        }
        EXPECT_TRUE(previewRepeatsTile(actual.canvases));
    }
    if (s.check)
        s.check(actual.canvases.tile);
}

INSTANTIATE_TEST_SUITE_P(Generator, GeneratorScenario, ::testing::ValuesIn(scenarios()),
                         [](const auto &info) { return info.param.name; });

TEST(IceGenerator, ShareTestsAreStrictAndColumnThreeTakesTheRest)
{
    // Shares of a quarter each: a number equal to a share goes to the next column.
    {
        std::vector<float> script{0.0F, 0.25F, 0.5F, 0.75F, 0.2499999F};
        script.resize(1024, 0.0F);
        const Outcome run = generate(settingsFor({1, 1, 1, 1, 0}), script);
        EXPECT_EQ(columnAt(run.canvases.tile, 0, 0), 0);
        EXPECT_EQ(columnAt(run.canvases.tile, 0, 1), 1);
        EXPECT_EQ(columnAt(run.canvases.tile, 0, 2), 2);
        EXPECT_EQ(columnAt(run.canvases.tile, 0, 3), 3);
        EXPECT_EQ(columnAt(run.canvases.tile, 0, 4), 0);
    }
    // With 1, 21, 18 and 0 the running sum falls one unit short of 1, so the largest number
    // below 1 picks column 3 although its percent is 0.
    {
        std::vector<float> script(1024, 0.5F);
        script[0] = 1.0F - 0x1p-24F;
        const Outcome run = generate(settingsFor({1, 21, 18, 0, 0}), script);
        EXPECT_EQ(columnAt(run.canvases.tile, 0, 0), 3);
        EXPECT_EQ(columnAt(run.canvases.tile, 0, 1), 1);
    }
}

TEST(IceGenerator, CellsAreTakenColumnByColumn)
{
    std::vector<float> script(1024, 0.0F);
    script[1] = 0.99F; // the second number paints (0, 1), not (1, 0)
    const Outcome run = generate(settingsFor({1, 1, 1, 1, 0}), script);
    EXPECT_EQ(columnAt(run.canvases.tile, 0, 1), 3);
    EXPECT_EQ(columnAt(run.canvases.tile, 1, 0), 0);
}

TEST(IceGenerator, ErrorsComeAfterTheWholeBackground)
{
    for (const auto &percents : {std::array<std::int16_t, 5>{10, 0, 0, 0, -10},
                                 std::array<std::int16_t, 5>{-99, 0, 0, 0, 100},
                                 std::array<std::int16_t, 5>{32767, 1, 0, 0, 0}}) {
        const Outcome run = generate(settingsFor(percents), randomScript(9, 2000));
        EXPECT_FALSE(run.error.empty());
        EXPECT_EQ(run.drawn, 1024u);
        EXPECT_TRUE(previewRepeatsTile(run.canvases));
        for (int x = 0; x < 32; ++x)
            EXPECT_NE(run.canvases.tile.pixel(x, 31), kUntouched);
    }
}

TEST(IceGenerator, StoppedInTheBackgroundLeavesUnpaintedCellsAlone)
{
    const Outcome run = generate(settingsFor(kDefaultPercents), randomScript(10, 40));
    ASSERT_EQ(run.error, "exhausted");
    EXPECT_NE(run.canvases.tile.pixel(1, 7), kUntouched); // cell 39
    EXPECT_EQ(run.canvases.tile.pixel(1, 8), kUntouched); // cell 40
    EXPECT_EQ(run.canvases.preview.pixel(33, 8 + 64), kPreviewUntouched);
    EXPECT_EQ(run.canvases.preview.pixel(33, 7 + 64), run.canvases.tile.pixel(1, 7));
}

TEST(IceGenerator, AgreesWithReferenceOnRandomInputs)
{
    for (unsigned seed = 100; seed < 130; ++seed) {
        std::mt19937 engine(seed);
        std::array<std::int16_t, kColumnCount> percents{};
        for (auto &p : percents)
            p = static_cast<std::int16_t>(static_cast<int>(engine() % 60) - 5);
        const std::vector<float> script = randomScript(seed, kFullRun);
        SCOPED_TRACE(seed);
        const Outcome actual = generate(settingsFor(percents), script);
        const Outcome expected = referenceRun(settingsFor(percents), script);
        EXPECT_EQ(actual.error, expected.error);
        EXPECT_EQ(actual.stats, expected.stats);
        EXPECT_TRUE(actual.canvases.tile == expected.canvases.tile);
        EXPECT_TRUE(actual.canvases.preview == expected.canvases.preview);
    }
}

// The floats on either side of every threshold of the stroke tables, each drawn at its own
// radius: a list of numbers may hold them all, not only the built-in source's multiples of
// 2^-24. One stroke a run, so that a point in the wrong cell is not painted over by another.
TEST(IceGenerator, AgreesWithReferenceOnEitherSideOfEveryStrokeThreshold)
{
    std::array<std::vector<float>, kStrokeRadii> sides;
    std::size_t runs = 1;
    for (std::size_t r = 1; r < sides.size(); ++r) {
        std::size_t piece = kStrokeBucketPiece[r][0];
        for (; std::isfinite(kStrokePieces[piece].end); ++piece) {
            const float threshold = kStrokePieces[piece].end;
            sides[r].insert(sides[r].end(), {std::nextafter(threshold, 0.0F), threshold});
        }
        const std::size_t points = IceGenerator::RingCounts[r] + 1U;
        runs = std::max(runs, (sides[r].size() + points - 1) / points);
    }
    sides[0] = {0.5F};

    std::array<std::size_t, kStrokeRadii> next{};
    for (std::size_t run = 0; run < runs; ++run) {
        std::vector<float> script{0.5F, 0.5F};
        for (std::size_t r = 0; r < sides.size(); ++r) {
            for (int k = 0; k <= IceGenerator::RingCounts[r]; ++k)
                script.push_back(sides[r][next[r]++ % sides[r].size()]);
        }
        script = withStrokes(script);
        SCOPED_TRACE(run);
        const Outcome actual = generate(settingsFor({10, 13, 17, 20, 90}), script);
        const Outcome expected = referenceRun(settingsFor({10, 13, 17, 20, 90}), script);
        ASSERT_EQ(actual.error, "exhausted");
        EXPECT_EQ(actual.drawn, expected.drawn);
        EXPECT_TRUE(actual.canvases.tile == expected.canvases.tile);
    }
}

TEST(IceGenerator, ReseedsFromTheSupplierOnEveryCall)
{
    BuiltinRandomSource source;
    float seed = 1.0F;
    int asked = 0;
    IceGenerator generator(source, [&] {
        ++asked;
        return seed;
    });
    const ColumnSettings settings = settingsFor(kDefaultPercents);
    IceCanvases first;
    IceCanvases again;
    IceCanvases other;
    generator.Generate(settings, first);
    generator.Generate(settings, again);
    seed = 2.0F;
    generator.Generate(settings, other);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(first.tile == again.tile);
    EXPECT_FALSE(first.tile == other.tile);
}

TEST(IceGenerator, DefaultTargetIs410Cells)
{
    BuiltinRandomSource source;
    IceGenerator generator(source, [] { return 7.0F; });
    IceCanvases canvases;
    const GenerationStats stats = generator.Generate(settingsFor(kDefaultPercents), canvases);
    EXPECT_EQ(stats.covered, 410);
    int ice = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            ice += columnAt(canvases.tile, x, y) == 4 ? 1 : 0;
    }
    EXPECT_EQ(ice, 410);
}

// Golden tiles: a change to the generator's output, or to the built-in source, shows here.
// FROSTLOOM_UPDATE_GOLDEN=1 rewrites them after an intended change. A tile comes from a seed
// (tile-seed-SEED.txt) or from a list of numbers (tile-NAME.txt).
struct GoldenCase
{
    std::string name;
    std::function<std::unique_ptr<RandomSource>()> source;
    float seed = 0.0F;
};

void PrintTo(const GoldenCase &c, std::ostream *os)
{
    *os << c.name;
}

GoldenCase seeded(float seed)
{
    return {"seed-" + FormatNumber(static_cast<double>(seed)),
            [] { return std::make_unique<BuiltinRandomSource>(); }, seed};
}

// The default columns' colour thresholds, 10/60, 23/60 and 40/60 as the generator sums them in
// single precision, each with the floats on either side, over and over for every draw a tile can
// take. An x87 unit that kept the sums unrounded painted 0x1.555554p-1 as BG-3.
GoldenCase colourThresholds()
{
    const std::vector<float> sides{0x1.555554p-3F, 0x1.555556p-3F, 0x1.555558p-3F,
                                   0x1.888886p-2F, 0x1.888888p-2F, 0x1.88888ap-2F,
                                   0x1.555552p-1F, 0x1.555554p-1F, 0x1.555556p-1F};
    return {"uniforms-colour-thresholds", [sides] {
                std::vector<float> numbers;
                for (int i = 0; i < kFullRun; ++i)
                    numbers.push_back(sides[static_cast<std::size_t>(i) % sides.size()]);
                return std::make_unique<ScriptedRandomSource>(std::move(numbers));
            }};
}

class GoldenTile : public ::testing::TestWithParam<GoldenCase>
{
};

TEST_P(GoldenTile, MatchesTheStoredTile)
{
    const GoldenCase &c = GetParam();
    const std::unique_ptr<RandomSource> source = c.source();
    IceGenerator generator(*source, [&c] { return c.seed; });
    IceCanvases canvases;
    const GenerationStats stats = generator.Generate(settingsFor(kDefaultPercents), canvases);

    std::ostringstream text;
    text << "uniforms=" << stats.uniforms << " strokes=" << stats.strokes
         << " covered=" << stats.covered << '\n';
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            text << columnAt(canvases.tile, x, y);
        text << '\n';
    }

    const std::string name = FROSTLOOM_GOLDEN_DIR "/tile-" + c.name + ".txt";
    if (const char *update = std::getenv("FROSTLOOM_UPDATE_GOLDEN"); update && *update == '1') {
        std::ofstream(name) << text.str();
        GTEST_SKIP() << "rewrote " << name;
    }
    std::ifstream stored(name);
    ASSERT_TRUE(stored) << "missing " << name;
    std::ostringstream storedText;
    storedText << stored.rdbuf();
    EXPECT_EQ(text.str(), storedText.str());
}

// 6129, 29716 and 74866 lie where the background's thresholds fall: a target that rounds the
// running sums otherwise paints them otherwise.
INSTANTIATE_TEST_SUITE_P(Tiles, GoldenTile,
                         ::testing::Values(seeded(1.0F), seeded(2.0F), seeded(43200.5F),
                                           seeded(6129.0F), seeded(29716.0F), seeded(74866.0F),
                                           colourThresholds()));
