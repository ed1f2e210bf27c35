/*
 * Checks the generator's tileset output against a layout the test builds itself from the single
 * tiles the same run wrote. The output is a picture of the tiles in a grid with extruded borders,
 * plus a .tsx XML file. The first suite runs the command-line tool and checks the picture, the
 * last printed command line and the .tsx attributes. The second calls RunGen in process to check
 * the per-tile probabilities and wang data of sets. The third draws a map through tmxrasterizer to
 * prove the .tsx rectangles land on the tiles. tilesIn and laidOut build the expected picture,
 * differences compares pictures, and readTilesetFile collects the .tsx attributes as plain
 * strings.
 */
#include "genrun.h"
#include "toolrun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace frostloom {
namespace {

using toolrun::runGen;
using toolrun::ToolRun;

// Side of every tile in pixels; laidOut, the expected .tsx tile size and the map's tile size all
// assume square tiles of this size.
constexpr int kTile = 32;

QImage pixelsOf(const QString &path)
{
    // Converting to RGB32 lets pixels compare equal whatever format the file was stored in.
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Reads t1.png to tN.png, the names "--tile t%d.png" gives, so element i - 1 holds tile i in the
// order laidOut places them.
std::vector<QImage> tilesIn(const QTemporaryDir &dir, int count)
{
    std::vector<QImage> tiles;
    for (int i = 1; i <= count; ++i)
        tiles.push_back(pixelsOf(dir.filePath(QStringLiteral("t%1.png").arg(i))));
    return tiles;
}

// The layout in the tool's terms: columns of cells, a margin around the whole picture, spacing
// only between cells, and the depth of the extruded border on each side of a tile.
struct Grid
{
    int columns;
    int margin;
    int spacing;
    int extrude;
};

// The tileset as the test lays it out from the tiles: black, each tile in its cell, and around it
// its border extruded, wrapped from the far side or, for a tile that does not wrap, its own
// outermost pixels repeated.
QImage laidOut(const std::vector<QImage> &tiles, const Grid &g, bool wraps)
{
    const int count = static_cast<int>(tiles.size());
    // Rows round up so a part-filled last row still counts: 5 tiles in 3 columns give (5 + 2) / 3
    // = 2 rows.
    const int rows = (count + g.columns - 1) / g.columns;
    // A cell holds the tile plus its extrusion on both sides: extrude 1 gives 34 pixels.
    const int cell = kTile + 2 * g.extrude;
    // Margin on both sides, then cells, then spacing between cells only: margin 2, 3 columns of 34
    // and spacing 3 give 4 + 102 + 6 = 112 pixels wide.
    QImage image(2 * g.margin + g.columns * cell + (g.columns - 1) * g.spacing,
                 2 * g.margin + rows * cell + (rows - 1) * g.spacing, QImage::Format_RGB32);
    // Margins, spacing and the empty cells of the last row keep this black.
    image.fill(qRgb(0, 0, 0));
    const auto beyond = [&](int at) {
        // Maps a coordinate outside 0..31 back into the tile. C++ % keeps the sign, hence the
        // second modulo: wrapping takes -1 to 31 and 33 to 1, clamping takes them to 0 and 31.
        // With extrude 32, wrapping repeats the whole tile on each side.
        return wraps ? (at % kTile + kTile) % kTile : std::clamp(at, 0, kTile - 1);
    };
    for (int i = 0; i < count; ++i) {
        // left and top are the tile's own first pixel, inside its extrusion, so x and y run
        // negative into the border. For the fifth tile (index 4) in the grid above, the column is
        // 1 and left = 2 + 1 * (34 + 3) + 1 = 40.
        const int left = g.margin + i % g.columns * (cell + g.spacing) + g.extrude;
        const int top = g.margin + i / g.columns * (cell + g.spacing) + g.extrude;
        for (int y = -g.extrude; y < kTile + g.extrude; ++y) {
            for (int x = -g.extrude; x < kTile + g.extrude; ++x)
                image.setPixel(left + x, top + y,
                               tiles[static_cast<std::size_t>(i)].pixel(beyond(x), beyond(y)));
        }
    }
    return image;
}

// Where two pictures differ, the first few places, or nothing.
std::string differences(const QImage &actual, const QImage &expected)
{
    // Pixels are compared only between pictures of equal size.
    if (actual.size() != expected.size()) {
        return "size " + std::to_string(actual.width()) + " x " + std::to_string(actual.height())
               + ", not " + std::to_string(expected.width()) + " x "
               + std::to_string(expected.height());
    }
    std::string text;
    int found = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            // Because of &&, found counts only differing pixels, and only the first three
            // positions are listed, so the message stays short while the count stays whole.
            if (actual.pixel(x, y) != expected.pixel(x, y) && ++found <= 3)
                text += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    // An empty string means equal, so EXPECT_EQ against "" prints the count and positions on
    // failure.
    return found == 0 ? std::string() : std::to_string(found) + " pixels differ:" + text;
}

// What a .tsx file says, read as XML without any knowledge of the writer.
struct TilesetFile
{
    // Set only after the whole file is read; it stays false when the file cannot be opened.
    bool wellFormed = false;
    QString error;
    std::map<QString, QString> tileset; // the root's attributes
    std::map<QString, QString> image;
    // A tile element without a probability attribute is stored with an empty string, so its
    // presence still shows.
    std::map<int, QString> probabilities; // by tile id
    // Counts every wangset element, while wangSetType keeps only the last one's type and
    // wangColours counts wangcolor elements across all sets.
    int wangSets = 0;
    QString wangSetType;
    int wangColours = 0;
    std::map<int, QString> wangIds; // by tile id
};

std::map<QString, QString> attributesOf(const QXmlStreamReader &xml)
{
    std::map<QString, QString> attributes;
    for (const QXmlStreamAttribute &a : xml.attributes())
        attributes[a.name().toString()] = a.value().toString();
    return attributes;
}

TilesetFile readTilesetFile(const QString &path)
{
    TilesetFile tsx;
    QFile file(path);
    // An unopened file leaves wellFormed false with the open error, so the ASSERT that follows
    // prints why.
    if (!file.open(QIODevice::ReadOnly)) {
        tsx.error = file.errorString();
        return tsx;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        // Elements are matched by name alone, wherever they nest; end elements, text and the rest
        // are skipped.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const std::map<QString, QString> a = attributesOf(xml);
        // An absent attribute reads as an empty QString, whose toInt() is 0.
        const auto value = [&](const char *name) {
            const auto found = a.find(QString::fromLatin1(name));
            return found == a.end() ? QString() : found->second;
        };
        if (xml.name() == QLatin1String("tileset"))
            tsx.tileset = a;
        else if (xml.name() == QLatin1String("image"))
            tsx.image = a;
        else if (xml.name() == QLatin1String("tile"))
            tsx.probabilities[value("id").toInt()] = value("probability");
        else if (xml.name() == QLatin1String("wangset")) {
            ++tsx.wangSets;
            tsx.wangSetType = value("type");
        } else if (xml.name() == QLatin1String("wangcolor"))
            ++tsx.wangColours;
        else if (xml.name() == QLatin1String("wangtile"))
            tsx.wangIds[value("tileid").toInt()] = value("wangid");
    }
    tsx.wellFormed = !xml.hasError();
    // errorString is empty when there was no error.
    tsx.error = xml.errorString();
    return tsx;
}

// The .tsx attributes are compared as text, so expected numbers are written as QString::number
// gives them, margin 3 as "3".
std::map<QString, QString> numbers(std::initializer_list<std::pair<const char *, int>> pairs)
{
    std::map<QString, QString> map;
    for (const auto &[name, value] : pairs)
        map[QString::fromLatin1(name)] = QString::number(value);
    return map;
}

struct LayoutCase
{
    const char *name;
    int count;
    // Appended to the run's arguments and expected again, in the same order, at the end of the
    // printed tileset line.
    QStringList layout; // the options beyond --tileset
    Grid grid;
};

// Lets gtest name a failing parameter by its case name instead of dumping its bytes.
void PrintTo(const LayoutCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenToolTileset : public testing::TestWithParam<LayoutCase>
{
};

// Every tile stands in its rectangle, its border extruded from its far side, the gaps black; the
// .tsx file gives the editor the rectangles of the tiles alone, and the picture's true size.
TEST_P(GenToolTileset, HoldsEveryTileWhereItsTsxFileSays)
{
    const LayoutCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The blank in "ice set.png" makes the printed line quote the name.
    const ToolRun run =
        runGen(dir.path(), QStringList{"--count", QString::number(c.count), "--seed", "5", "--tile",
                                       "t%d.png", "--tileset", "ice set.png"}
                               + c.layout);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The tiles' lines, then the tileset's, once both its files are in place.
    const QStringList line = QStringList{"frostloom-gen --seed 5 --count", QString::number(c.count),
                                         "--tileset 'ice set.png'"}
                             + c.layout;
    // Newlines on both sides make this the whole final line, after the tiles' own lines; the tool
    // prints --seed before --count and quotes the name, whatever order the arguments came in.
    const QString last = QLatin1Char('\n') + line.join(QLatin1Char(' ')) + QLatin1Char('\n');
    EXPECT_TRUE(QString::fromStdString(run.out).endsWith(last)) << run.out;

    // Plain tiles wrap, so their borders come from the far side.
    const QImage expected = laidOut(tilesIn(dir, c.count), c.grid, true);
    EXPECT_EQ(differences(pixelsOf(dir.filePath(QStringLiteral("ice set.png"))), expected), "");

    const TilesetFile tsx = readTilesetFile(dir.filePath(QStringLiteral("ice set.tsx")));
    ASSERT_TRUE(tsx.wellFormed) << tsx.error.toStdString();
    // The .tsx margin and spacing count the extruded borders, so the editor's rectangles cover
    // only the tiles. Margin 2, spacing 3 and extrude 1 give margin 3 and spacing 5, placing the
    // second tile at 3 + 32 + 5 = 40, as laidOut does.
    std::map<QString, QString> root = numbers({{"tilewidth", kTile},
                                               {"tileheight", kTile},
                                               {"margin", c.grid.margin + c.grid.extrude},
                                               {"spacing", c.grid.spacing + 2 * c.grid.extrude},
                                               {"tilecount", c.count},
                                               {"columns", c.grid.columns}});
    root[QStringLiteral("version")] = QStringLiteral("1.10");
    root[QStringLiteral("name")] = QStringLiteral("ice set");
    EXPECT_EQ(tsx.tileset, root);
    std::map<QString, QString> image =
        numbers({{"width", expected.width()}, {"height", expected.height()}});
    image[QStringLiteral("source")] = QStringLiteral("ice set.png");
    EXPECT_EQ(tsx.image, image);
    EXPECT_TRUE(tsx.probabilities.empty());
    EXPECT_EQ(tsx.wangSets, 0);
}

// In NearSquareByDefault, 5 tiles need 3 columns since 2 x 2 holds only 4; the widest-margin case
// is 62 + 96 + 2 * 256 = 670 pixels tall.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GenToolTileset,
    testing::Values(LayoutCase{"OneTile", 1, {}, {1, 0, 0, 0}},
                    // The fewest columns C with C x C at least the count, the last row part empty.
                    LayoutCase{"NearSquareByDefault", 5, {}, {3, 0, 0, 0}},
                    LayoutCase{"ColumnsGiven", 5, {"--tileset-columns", "2"}, {2, 0, 0, 0}},
                    LayoutCase{"MarginSpacingAndExtrusion",
                               5,
                               {"--tileset-columns", "3", "--margin", "2", "--spacing", "3",
                                "--extrude", "1"},
                               {3, 2, 3, 1}},
                    // As deep as the tile: the whole tile again on every side.
                    LayoutCase{"ExtrusionOfAWholeTile", 2, {"--extrude", "32"}, {2, 0, 0, 32}},
                    LayoutCase{"OneColumnWithTheWidestMargin",
                               3,
                               {"--tileset-columns", "1", "--margin", "31", "--spacing", "256"},
                               {1, 31, 256, 0}}),
    [](const testing::TestParamInfo<LayoutCase> &info) { return info.param.name; });

// Both flags go straight into GenOptions; no case sets both.
struct SetCase
{
    const char *name;
    bool matchingEdges;
    bool edgeSet;
};

void PrintTo(const SetCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenRunTilesetOfASet : public testing::TestWithParam<SetCase>
{
};

// The .tsx file of a set tells the editor how to place its tiles: evenly at random for tiles with
// matching edges, by the kind of each edge for an edge set. An edge set's tiles do not wrap, so
// their extruded borders repeat their own outermost pixels.
TEST_P(GenRunTilesetOfASet, TellsTheEditorHowItsTilesMeet)
{
    const SetCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Calls the generator in process, so paths are made absolute through dir.filePath rather than
    // relying on a working directory.
    GenOptions options;
    options.seed = 1.0F;
    options.count = 16;
    options.tileFile = dir.filePath(QStringLiteral("t%d.png")).toStdString();
    options.tilesetFile = dir.filePath(QStringLiteral("set.png")).toStdString();
    options.tilesetColumns = 4;
    options.extrude = 2;
    options.matchingEdges = c.matchingEdges;
    options.edgeSet = c.edgeSet;
    GenProcess process;
    // The printed lines go to /dev/null instead of mixing with the test's output; the descriptor
    // is closed before the status is checked.
    process.standardOutput = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(process.standardOutput, 0);
    const int status = RunGen(options, process);
    ::close(process.standardOutput);
    ASSERT_EQ(status, 0);

    // With {4, 0, 0, 2}, 16 tiles sit in 4 columns with 2 pixels of extrusion; only an edge set
    // clamps its borders.
    EXPECT_EQ(differences(pixelsOf(dir.filePath(QStringLiteral("set.png"))),
                          laidOut(tilesIn(dir, 16), {4, 0, 0, 2}, !c.edgeSet)),
              "");
    const TilesetFile tsx = readTilesetFile(dir.filePath(QStringLiteral("set.tsx")));
    ASSERT_TRUE(tsx.wellFormed) << tsx.error.toStdString();
    std::map<int, QString> probabilities;
    std::map<int, QString> wangIds;
    for (int i = 0; i < 16; ++i) {
        // Matching-edge tiles each weigh "1", so the editor picks among them evenly.
        if (c.matchingEdges)
            probabilities[i] = QStringLiteral("1");
        // North, east, south and west are bits 0 to 3 of the index; kinds count from 1 there,
        // corners are 0.
        if (c.edgeSet) {
            // Tile 5, binary 0101, has north and south of kind 2 and east and west of kind 1,
            // giving "2,0,1,0,2,0,1,0".
            wangIds[i] = QStringLiteral("%1,0,%2,0,%3,0,%4,0")
                             .arg((i & 1) + 1)
                             .arg((i >> 1 & 1) + 1)
                             .arg((i >> 2 & 1) + 1)
                             .arg((i >> 3 & 1) + 1);
        }
    }
    EXPECT_EQ(tsx.probabilities, probabilities);
    EXPECT_EQ(tsx.wangSets, c.edgeSet ? 1 : 0);
    // An edge set has one wang set of type "edge" with two colours, one per edge kind.
    EXPECT_EQ(tsx.wangColours, c.edgeSet ? 2 : 0);
    EXPECT_EQ(tsx.wangSetType, c.edgeSet ? QStringLiteral("edge") : QString());
    EXPECT_EQ(tsx.wangIds, wangIds);
}

INSTANTIATE_TEST_SUITE_P(Sets, GenRunTilesetOfASet,
                         testing::Values(SetCase{"IndependentTiles", false, false},
                                         SetCase{"MatchingEdges", true, false},
                                         SetCase{"EdgeSet", false, true}),
                         [](const testing::TestParamInfo<SetCase> &info) {
                             return info.param.name;
                         });

struct MapCase
{
    const char *name;
    int count;
    QStringList layout;
};

void PrintTo(const MapCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenToolTilesetInTheMapEditor : public testing::TestWithParam<MapCase>
{
};

// The map editor's own renderer draws a map from the .tsx file, tile by tile as the map asks.
TEST_P(GenToolTilesetInTheMapEditor, DrawsTheMapFromTheTiles)
{
    // TMXRASTERIZER_PATH is set at build time; without an executable there, the case is skipped
    // rather than failed.
    const QString renderer = QStringLiteral(TMXRASTERIZER_PATH);
    if (!QFileInfo(renderer).isExecutable())
        GTEST_SKIP() << "tmxrasterizer (package tiled) is not installed";
    const MapCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The tileset lives in a subdirectory and its name holds a blank and "&", so the map's
    // reference needs XML escaping and the .tsx image source must resolve from the sets directory.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sets")));
    const ToolRun run =
        runGen(dir.path(), QStringList{"--count", QString::number(c.count), "--seed", "9", "--tile",
                                       "t%d.png", "--tileset", "sets/ice & snow.png"}
                               + c.layout);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<QImage> tiles = tilesIn(dir, c.count);

    // Every tile, some more than once, in an order that is not the tileset's.
    constexpr int kWidth = 5;
    constexpr int kHeight = 3;
    std::vector<int> gids;
    QString csv;
    for (int cell = 0; cell < kWidth * kHeight; ++cell) {
        // Stepping by 7 modulo the count reaches every tile because 7 shares no factor with 4 or
        // 7: for 4 tiles the gids run 4, 3, 2, 1, 4 and on. firstgid 1 makes gid 1 the first tile.
        gids.push_back((cell * 7 + 3) % c.count + 1);
        // A comma after every gid but the last, and a line break after each row of 5.
        csv += QString::number(gids.back()) + (cell + 1 < kWidth * kHeight ? "," : "");
        if (cell % kWidth == kWidth - 1)
            csv += '\n';
    }
    QFile map(dir.filePath(QStringLiteral("map.tmx")));
    ASSERT_TRUE(map.open(QIODevice::WriteOnly));
    map.write(QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="%1" height="%2" tilewidth="32" tileheight="32" infinite="0" nextlayerid="2" nextobjectid="1">
 <tileset firstgid="1" source="sets/ice &amp; snow.tsx"/>
 <layer id="1" name="Ice" width="%1" height="%2">
  <data encoding="csv">
%3</data>
 </layer>
</map>
)")
                  .arg(kWidth)
                  .arg(kHeight)
                  .arg(csv)
                  .toUtf8());
    map.close();

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the renderer run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir.path());
    process.start(renderer, {QStringLiteral("map.tmx"), QStringLiteral("map.png")});
    // Two minutes at most, so a hang fails here instead of blocking the suite.
    ASSERT_TRUE(process.waitForFinished(120'000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    const QImage rendered(dir.filePath(QStringLiteral("map.png")));
    // 5 by 3 tiles of 32 give 160 x 96 pixels.
    ASSERT_EQ(rendered.size(), QSize(kWidth * kTile, kHeight * kTile));
    // Left uninitialised because the loop below writes every pixel: the 15 cells cover the whole
    // map.
    QImage expected(rendered.size(), QImage::Format_ARGB32);
    for (int cell = 0; cell < kWidth * kHeight; ++cell) {
        const QImage &tile =
            tiles[static_cast<std::size_t>(gids[static_cast<std::size_t>(cell)] - 1)];
        for (int y = 0; y < kTile; ++y) {
            for (int x = 0; x < kTile; ++x)
                expected.setPixel(cell % kWidth * kTile + x, cell / kWidth * kTile + y,
                                  tile.pixel(x, y));
        }
    }
    // Tiles came through RGB32 and so carry full alpha; converting the render to ARGB32 makes any
    // transparent pixel there count as a difference.
    EXPECT_EQ(differences(rendered.convertToFormat(QImage::Format_ARGB32), expected), "");
}

// The second case puts 7 tiles in 3 columns, leaving one tile in the last row, and offsets every
// tile by margin, spacing and extrusion together.
INSTANTIATE_TEST_SUITE_P(Maps, GenToolTilesetInTheMapEditor,
                         testing::Values(MapCase{"Plain", 4, {}},
                                         MapCase{"MarginSpacingAndExtrusion",
                                                 7,
                                                 {"--tileset-columns", "3", "--margin", "3",
                                                  "--spacing", "2", "--extrude", "2"}}),
                         [](const testing::TestParamInfo<MapCase> &info) {
                             return info.param.name;
                         });

} // namespace
} // namespace frostloom
