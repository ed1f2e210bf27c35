// A table of cases run through the standard-C++ core as frostloom-gen runs them: the command line
// read and checked, the list of numbers or the seeds taken, the columns read, and each tile
// generated. Each case prints one line, what it came to, its tiles as fingerprints of their
// pixels. Every build on every platform must print the very same bytes: tests/platforms/run.sh
// compares them across targets, and with --expect FILE a build holds its own lines to a file.

#include "canvas.h"
#include "colorcolumn.h"
#include "errors.h"
#include "genoptions.h"
#include "icegenerator.h"
#include "outputnames.h"
#include "randomsource.h"
#include "remakecommand.h"
#include "strokeoffsets.h"
#include "uniformsreader.h"
#include "usageerror.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

using namespace frostloom;

namespace {

// Every draw a tile can take: the background, then 384 strokes of two centre draws and 39 points.
constexpr std::size_t kFullRun = 1024 + 384 * 41;

// The name --uniforms gives in every case with a list; the case holds the list's text.
constexpr std::string_view kListName = "list.txt";

struct Case
{
    std::vector<std::string> args;
    std::string list; // what kListName holds
    std::string note; // what the case was built from, shown after its command line
};

// FNV-1a over 64 bits: the same value from the same bytes everywhere.
class Digest
{
public:
    void add(std::uint64_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i) {
            m_hash ^= (value >> (8 * i)) & 0xFFU;
            m_hash *= 0x100000001B3ULL;
        }
    }

    void add(std::string_view text)
    {
        add(text.size(), 8);
        for (const char c : text)
            add(static_cast<unsigned char>(c), 1);
    }

    std::string hex() const { return hexOf(m_hash, 16); }

    static std::string hexOf(std::uint64_t value, int digits)
    {
        std::string text(static_cast<std::size_t>(digits), '0');
        for (int i = digits - 1; i >= 0; --i, value >>= 4)
            text[static_cast<std::size_t>(i)] = "0123456789abcdef"[value & 0xFU];
        return text;
    }

private:
    std::uint64_t m_hash = 0xCBF29CE484222325ULL;
};

std::string bitsOf(float x)
{
    return Digest::hexOf(std::bit_cast<std::uint32_t>(x), 8);
}

float fromBits(std::uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

void addTile(Digest &digest, const TileCanvas &tile)
{
    for (int y = 0; y < kTileSize; ++y) {
        for (int x = 0; x < kTileSize; ++x)
            digest.add(tile.pixel(x, y).value(), 3);
    }
}

// One tile as frostloom-gen makes it: the canvases reset to the ice colour, then generated. A
// failure is part of what the tile came to; the canvases keep what was painted.
std::string makeTile(IceGenerator &generator, const ColumnSettings &settings, IceCanvases &canvases)
{
    std::string outcome;
    GenerationStats stats;
    try {
        ResetCanvases(canvases, settings[kIceColumn].colour);
        stats = generator.Generate(settings, canvases);
    } catch (const Error &error) {
        outcome = std::string(" [") + error.what() + "]";
    }
    Digest digest;
    addTile(digest, canvases.tile);
    return "u=" + std::to_string(stats.uniforms) + " s=" + std::to_string(stats.strokes)
           + " c=" + std::to_string(stats.covered) + " tile=" + digest.hex() + outcome;
}

std::string runCase(const Case &c, IceCanvases &canvases)
{
    const std::vector<std::string_view> args(c.args.begin(), c.args.end());
    GenOptions options;
    std::vector<float> numbers;
    std::vector<float> seeds;
    std::optional<OutputNames> names;
    try {
        options = ParseGenOptions(args);
        ValidateGenOptions(options);
        if (options.uniformsFile)
            numbers = ParseUniforms(c.list, *options.uniformsFile);
        else
            seeds = ConsecutiveSeeds(options.seed.value_or(0.0F), options.count.value_or(1));
        names.emplace(options);
    } catch (const UsageError &error) {
        return std::string("usage: ") + error.what();
    }

    ColumnSettings settings;
    try {
        for (int k = 0; k < kColumnCount; ++k)
            settings[k] = ReadColumnSetting({k, options.columns[static_cast<std::size_t>(k)]});
    } catch (const Error &error) {
        return std::string("columns: ") + error.what();
    }
    std::string line;
    for (const std::string &warning : EntryWarnings(options, settings))
        line += "(" + warning + ") ";

    if (options.uniformsFile) {
        line += std::to_string(numbers.size()) + " numbers";
        if (numbers.size() <= 8) {
            for (const float u : numbers)
                line.append(" ").append(bitsOf(u));
        }
        ScriptedRandomSource source(std::move(numbers));
        IceGenerator generator(source, [] { return 0.0F; });
        return line + ": " + makeTile(generator, settings, canvases);
    }

    BuiltinRandomSource source;
    float seed = 0.0F;
    IceGenerator generator(source, [&seed] { return seed; });
    const auto remakeCommand = [&](int i) {
        return RemakeCommand(options, seed, names->tile(i + 1), names->preview(i + 1));
    };
    if (seeds.size() == 1) {
        seed = seeds.front();
        return line + "seed " + bitsOf(seed) + ": " + makeTile(generator, settings, canvases)
               + " | " + remakeCommand(0);
    }
    Digest digest;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        seed = seeds[i];
        digest.add(bitsOf(seed) + makeTile(generator, settings, canvases));
        digest.add(remakeCommand(static_cast<int>(i)));
    }
    return line + std::to_string(seeds.size()) + " tiles from seed " + bitsOf(seeds.front()) + ": "
           + digest.hex();
}

std::string commandLine(const Case &c)
{
    std::string text = "frostloom-gen";
    for (const std::string &arg : c.args)
        text.append(" ").append(ShellQuoted(arg));
    if (!c.note.empty())
        text += " (" + c.note + ")";
    return text;
}

// A list of numbers as --uniforms reads it: the shortest text that reads back as each float.
std::string listText(const std::vector<float> &numbers)
{
    std::string text;
    for (const float u : numbers)
        text += SeedText(u) + "\n";
    return text;
}

// The values, over and over, until there are as many as a tile can draw.
std::vector<float> cycled(const std::vector<float> &values, std::size_t count = kFullRun)
{
    std::vector<float> numbers;
    numbers.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        numbers.push_back(values[i % values.size()]);
    return numbers;
}

ColumnSettings settingsWithPercents(const std::array<std::int16_t, kColumnCount> &percents)
{
    ColumnSettings settings;
    for (int k = 0; k < kColumnCount; ++k)
        settings[k] = {RgbColor(static_cast<std::uint32_t>(k + 1)), percents[k]};
    return settings;
}

std::vector<std::string> percentArgs(const std::array<std::int16_t, kColumnCount> &percents)
{
    std::vector<std::string> args;
    for (int k = 0; k < kColumnCount; ++k) {
        args.insert(args.end(),
                    {"--percent", std::to_string(k) + "=" + std::to_string(percents[k])});
    }
    return args;
}

// The column the first background cell takes for a draw of u, told by its colour: the thresholds
// as the generator acts on them, found from outside.
int backgroundColumn(const ColumnSettings &marked, float u, IceCanvases &canvases)
{
    ScriptedRandomSource source({u});
    IceGenerator generator(source, [] { return 0.0F; });
    try {
        generator.Generate(marked, canvases);
    } catch (const RandomNumbersExhaustedError &) {
        // the second draw: the first cell is painted
    }
    return static_cast<int>(canvases.tile.pixel(0, 0).value()) - 1;
}

// Each float in [0, 1) at which the first cell's column changes, by bisection over the floats'
// bits, which are ordered as the floats are.
std::vector<float> colourThresholds(const std::array<std::int16_t, kColumnCount> &percents,
                                    IceCanvases &canvases)
{
    const ColumnSettings marked = settingsWithPercents(percents);
    const std::uint32_t one = std::bit_cast<std::uint32_t>(1.0F);
    std::vector<float> thresholds;
    std::uint32_t from = 0;
    while (from < one) {
        const int column = backgroundColumn(marked, fromBits(from), canvases);
        std::uint32_t below = from;
        std::uint32_t above = one;
        while (above - below > 1) {
            const std::uint32_t middle = below + (above - below) / 2;
            if (backgroundColumn(marked, fromBits(middle), canvases) == column)
                below = middle;
            else
                above = middle;
        }
        if (above < one)
            thresholds.push_back(fromBits(above));
        from = above;
    }
    return thresholds;
}

// Every threshold of the stroke tables with the float below it, each placed where the generator
// draws a point at that threshold's radius; the strokes' centres walk across the tile.
std::vector<float> strokeEdgeList()
{
    std::array<std::vector<float>, kStrokeRadii> sides;
    for (std::size_t r = 0; r < sides.size(); ++r) {
        for (std::size_t piece = kStrokeBucketPiece[r][0]; kStrokePieces[piece].end < 1.0F;
             ++piece) {
            const auto bits = std::bit_cast<std::uint32_t>(kStrokePieces[piece].end);
            sides[r].insert(sides[r].end(), {fromBits(bits - 1), fromBits(bits)});
        }
        if (sides[r].empty())
            sides[r].push_back(0.5F);
    }
    std::vector<float> numbers(1024, 0.5F);
    std::array<std::size_t, kStrokeRadii> next{};
    for (int stroke = 0; stroke < IceGenerator::kMaxStrokes; ++stroke) {
        numbers.push_back(static_cast<float>(stroke % 32) / 32.0F);
        numbers.push_back(static_cast<float>((stroke * 7) % 32) / 32.0F);
        for (std::size_t r = 0; r < sides.size(); ++r) {
            for (int k = 0; k <= IceGenerator::RingCounts[r]; ++k)
                numbers.push_back(sides[r][next[r]++ % sides[r].size()]);
        }
    }
    return numbers;
}

Case seedCase(std::vector<std::string> args)
{
    args.emplace_back("--stats");
    return {std::move(args), {}, {}};
}

Case listCase(std::vector<std::string> args, std::string list, std::string note = {})
{
    args.insert(args.begin(), {"--uniforms", std::string(kListName)});
    args.emplace_back("--stats");
    return {std::move(args), std::move(list), std::move(note)};
}

std::vector<Case> cases(IceCanvases &canvases)
{
    std::vector<Case> table;

    // Seeds at the awkward places of a float, the ones the x87 unit once drew otherwise, and the
    // texts --seed refuses.
    for (const char *seed : {"0",
                             "-0",
                             "-0.0",
                             "0.99999994",
                             "1",
                             "2",
                             "43200.5",
                             "86399.999",
                             "0.1",
                             "6129",
                             "29716",
                             "74866",
                             "97812",
                             "16777216",
                             "16777217",
                             "1.4e-45",
                             "-1.4e-45",
                             "1e-45",
                             "7e-46",
                             "1e-46",
                             "1e-40",
                             "1.1754942e-38",
                             "1.17549435e-38",
                             "5e-324",
                             "1e-320",
                             "3.4028235e38",
                             "-3.4028235e38",
                             "3.4028235677973366e38",
                             "3.4028235677973362e38",
                             "1e39",
                             "1e400",
                             "1e-400",
                             "nan",
                             "-nan",
                             "inf",
                             "-infinity",
                             "0x10",
                             "+5",
                             " 5",
                             "5 ",
                             "1e",
                             "1.5e+3",
                             ".5",
                             "5.",
                             "-.5",
                             "1,5",
                             "",
                             "٣"}) {
        table.push_back(seedCase({"--seed", seed}));
    }
    // Runs of seeds, to where a float no longer tells one from the next.
    for (const auto &[first, count] :
         std::vector<std::pair<std::string, std::string>>{{"0", "2000"},
                                                          {"29700", "300"},
                                                          {"74800", "100"},
                                                          {"97800", "100"},
                                                          {"-1", "3"},
                                                          {"16777214", "3"},
                                                          {"33554430", "3"},
                                                          {"33554432", "3"},
                                                          {"0.99999994", "2"}}) {
        table.push_back(seedCase({"--seed", first, "--count", count}));
    }

    // Columns, with a seed each: shares that add up unevenly, zeros, negatives, fractions, texts
    // that are not plain, and the sums and targets that do not fit.
    const std::vector<std::array<std::int16_t, kColumnCount>> percentSets{
        {10, 13, 17, 20, 40}, {1, 1, 1, 0, 40},      {1, 1, 1, 1, 40},      {1, 2, 3, 4, 40},
        {33, 33, 33, 1, 40},  {7, 7, 7, 7, 40},      {3, 3, 3, 1, 40},      {99, 1, 1, 1, 40},
        {1, 1, 1, 97, 40},    {5, 0, 5, 0, 40},      {0, 0, 0, 1, 40},      {32767, 1, 1, 1, 40},
        {3, 7, 11, 13, 40},   {10, 13, 17, 20, 0},   {10, 13, 17, 20, 100}, {0, 0, 0, 0, 40},
        {-5, 13, 17, 20, 40}, {10, -13, 17, 20, 40}, {1, 1, 1, 1, 32000}};
    for (const auto &percents : percentSets) {
        for (const char *seed : {"1", "29716"}) {
            std::vector<std::string> args = percentArgs(percents);
            args.insert(args.end(), {"--seed", seed});
            table.push_back(seedCase(std::move(args)));
        }
    }
    for (const std::vector<std::string> &columns : std::vector<std::vector<std::string>>{
             {"--percent", "0=12.5"},
             {"--percent", "0=13.5"},
             {"--percent", "0=-0.5"},
             {"--percent", "1= 7"},
             {"--percent", "2=1e3"},
             {"--percent", "3=0x10"},
             {"--percent", "4=32767"},
             {"--percent", "4=-32768"},
             {"--percent", "4=32767.5"},
             {"--percent", "0=32767", "--percent", "1=32767"},
             {"--percent", "0=0", "--percent", "1=0", "--percent", "2=0", "--percent", "3=0",
              "--percent", "4=0"},
             {"--percent", "4=1e400"},
             {"--percent", "4=00000.5000000000000000000001"},
             {"--red", "0=300", "--green", "0=-5", "--blue", "0=.5"},
             {"--red", "1=abc", "--green", "1=2.5", "--blue", "1=3.5"},
             {"--red", "4=1e5", "--green", "4=+7", "--blue", "4=٣"},
             {"--blue", "2=1234"},
             {"--red", "0=0", "--green", "0=0", "--blue", "0=0", "--red", "4=255"}}) {
        std::vector<std::string> args = columns;
        args.insert(args.end(), {"--seed", "6129"});
        table.push_back(seedCase(std::move(args)));
    }

    // Lists at every colour threshold: each threshold with the floats either side of it, over
    // and over, for the background and the strokes alike.
    for (const auto &percents : percentSets) {
        std::vector<float> values;
        std::string found;
        for (const float t : colourThresholds(percents, canvases)) {
            const auto bits = std::bit_cast<std::uint32_t>(t);
            values.insert(values.end(), {fromBits(bits - 1), t});
            if (bits + 1 < std::bit_cast<std::uint32_t>(1.0F))
                values.push_back(fromBits(bits + 1));
            found.append(found.empty() ? "" : ",").append(bitsOf(t));
        }
        if (values.empty())
            values.push_back(0.5F);
        // The thresholds found are part of the case, so a target that moves one shows here.
        table.push_back(listCase(percentArgs(percents), listText(cycled(values)),
                                 found.empty() ? "no thresholds" : "thresholds " + found));
    }
    table.push_back(listCase({}, listText(strokeEdgeList()), "stroke-table edges"));
    table.push_back(
        listCase({"--percent", "4=32000"}, listText(strokeEdgeList()), "stroke-table edges"));

    // Words of a list as --uniforms reads them, each followed by a full tile of halves.
    const std::string halves = listText(cycled({0.5F}, kFullRun - 1));
    for (const char *word :
         {"0.99999994", "0.99999997", "0.9999999702", "1",      "-0",  "0",     "1e-46",
          "1.4e-45",    "1e-40",      "5e-324",       "1e-400", "nan", "inf",   "0x0.8",
          "+0.5",       ".5",         "5e-1",         "1e",     "0,5", "-1e-46"}) {
        const std::string text(word);
        table.push_back(listCase({}, text + '\n' + halves, '"' + text + "\" then halves"));
    }
    table.push_back(listCase({}, "", "an empty list"));
    table.push_back(listCase({}, "0.5 0.25\n0.75", "three numbers"));

    // Command lines as a script might write them, refused or read.
    for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
             {"--seed", "1", "--count", "0"},
             {"--seed", "1", "--count", "100001"},
             {"--seed", "1", "--count", "3", "--tile", "t%d.bmp"},
             {"--seed=2", "--count=2", "--sheet", "s.png", "--sheet-columns", "2"},
             {"--seed", "1", "--uniforms", "list.txt"},
             {"--seed", "1", "--format", "png", "--tile", "t"},
             {"--seed", "1", "--indexed", "--tile", "t.png"},
             {"--seed", "1", "--red", "5=1"},
             {"--seed", "1", "--red", "0=1234"},
             {"--seed", "1", "--percent", "0=1", "--percent", "0=2"},
             {"--seed", "1", "--tile", "t.jpg"},
             {"--seed"},
             {"--seed", "1", "operand"}}) {
        table.push_back({args, {}, {}});
    }
    return table;
}

bool writeAll(std::FILE *stream, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size()
           && std::fflush(stream) == 0;
}

// The first line that differs from the file's, or nothing when all agree.
std::optional<std::string> firstDifference(const std::string &lines, const char *expectedFile)
{
    std::ifstream file(expectedFile, std::ios::binary);
    if (!file)
        return std::string("cannot read ") + expectedFile;
    const std::string expected((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    std::istringstream actualLines(lines);
    std::istringstream expectedLines(expected);
    std::string actual;
    std::string wanted;
    for (int number = 1;; ++number) {
        const bool more = static_cast<bool>(std::getline(actualLines, actual));
        const bool moreWanted = static_cast<bool>(std::getline(expectedLines, wanted));
        if (!more && !moreWanted)
            return std::nullopt;
        if (more != moreWanted || actual != wanted) {
            return "line " + std::to_string(number) + " differs from " + expectedFile
                   + "\n  expected: " + (moreWanted ? wanted : "(no line)")
                   + "\n  actual:   " + (more ? actual : "(no line)");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
#if defined(_WIN32)
    // The lines are compared byte for byte: no carriage returns.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const char *expectedFile = nullptr;
    if (argc == 3 && std::string_view(argv[1]) == "--expect") {
        expectedFile = argv[2];
    } else if (argc != 1) {
        std::fputs("usage: platformcases [--expect FILE]\n", stderr);
        return 2;
    }
    try {
        auto canvases = std::make_unique<IceCanvases>();
        std::string lines;
        for (const Case &c : cases(*canvases))
            lines.append(commandLine(c)).append(" => ").append(runCase(c, *canvases)).append("\n");
        if (expectedFile) {
            if (const auto difference = firstDifference(lines, expectedFile)) {
                std::fprintf(stderr, "platformcases: %s\n", difference->c_str());
                return 1;
            }
            return 0;
        }
        if (!writeAll(stdout, lines)) {
            std::fputs("platformcases: cannot write to standard output\n", stderr);
            return 1;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "platformcases: %s\n", error.what());
        return 1;
    }
    return 0;
}
