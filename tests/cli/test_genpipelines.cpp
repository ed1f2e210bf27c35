/*
 * Runs the built frostloom-gen tool as a child process and checks what it writes: pictures and
 * lines through pipes and redirections, PNG files against the golden BMP tile, replay lines that
 * make their files again, indexed palettes, palette files, sheet layouts, and batches killed part
 * way. Each parameterised suite pairs a plain case struct with a PrintTo overload and a
 * TestWithParam fixture, and its instantiation names every test after the case's name field. Each
 * test works in a fresh QTemporaryDir, runs the tool through runShell or runGen, and then reads
 * back the files and the captured standard output and error.
 */
#include "testfiles.h"
#include "toolrun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ostream>
#include <string>
#include <vector>

#include <csignal>

namespace frostloom {
namespace {

using testfiles::readBytes;
using toolrun::runGen;
using toolrun::runShell;
using toolrun::ToolRun;

// Loads the golden tile and converts it to RGB32, so that comparisons with decoded files depend on
// pixels alone, not on the format each file was stored in.
QImage goldenTile()
{
    return QImage(QStringLiteral(FROSTLOOM_GOLDEN_DIR "/seed1-default-tile.bmp"))
        .convertToFormat(QImage::Format_RGB32);
}

// Decodes any picture file to RGB32 for the same reason; a missing or unreadable file gives a null
// image, which compares unequal to any real one.
QImage pixelsOf(const QString &path)
{
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// The tool in a pipeline: pictures through standard output, lines beside them, formats chosen
// by name or by option. command runs with $GEN and $GOLDEN; after must succeed once it is done.
struct Pipeline
{
    // Test name, used by PrintTo and by the instantiation's name generator, so it must be unique
    // and a valid identifier.
    const char *name;
    const char *command;
    // The exit status the command must end with.
    int exitCode;
    // Must appear somewhere in the command's standard error; an empty fragment always matches,
    // because find("") returns 0.
    const char *stderrFragment;
    // A second shell command run in the same directory, so it can inspect the files the first one
    // left; it must exit 0.
    const char *after;
};

// Lets gtest print a case by its name instead of dumping the raw struct bytes.
void PrintTo(const Pipeline &c, std::ostream *os)
{
    *os << c.name;
}

class GenToolPipeline : public testing::TestWithParam<Pipeline>
{
};

TEST_P(GenToolPipeline, WritesWhatTheStreamAsksFor)
{
    const Pipeline &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ToolRun run = runShell(dir.path(), c.command);
    // The captured standard error goes with the failure, so a wrong exit status shows the tool's
    // own message.
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.stderrFragment), std::string::npos) << run.err;
    // The check runs as a separate shell, so a failing check reports its own standard error and is
    // not mixed up with the command's.
    const ToolRun after = runShell(dir.path(), c.after);
    EXPECT_EQ(after.exitCode, 0) << "after: " << c.after << "\n" << after.err;
}

// Each case is one shell pipeline. The size 393270 in the sheet case is the 54 header bytes plus
// three bytes for each pixel of two 256 x 256 cells.
INSTANTIATE_TEST_SUITE_P(
    Streams, GenToolPipeline,
    testing::Values(
        Pipeline{"TileThroughAPipe", R"sh("$GEN" --seed 1 --tile - --format bmp | cat > t.bmp)sh",
                 0, "", R"sh(cmp t.bmp "$GOLDEN" && [ "$(ls)" = t.bmp ])sh"},
        // The stream holds the picture alone; the line goes to standard error.
        Pipeline{
            "StatsBesideAPicture",
            R"sh("$GEN" --seed 1 --tile - --format bmp --stats > t.bmp 2> err)sh", 0, "",
            R"sh(cmp t.bmp "$GOLDEN" && [ "$(cat err)" = "uniforms=1695 strokes=17 covered=410" ])sh"},
        Pipeline{
            "SheetThroughAPipeWithItsLines",
            R"sh("$GEN" --count 2 --seed 1 --tile 't%d.bmp' --sheet - --format bmp 2> lines | cat > s.bmp)sh",
            0, "",
            R"sh(cmp t1.bmp "$GOLDEN" && [ "$(wc -l < lines)" = 3 ] &&
                      grep -qx "frostloom-gen --seed 2 --format bmp --tile t2.bmp" lines &&
                      [ "$(tail -n 1 lines)" = "frostloom-gen --seed 1 --count 2 --format bmp --sheet -" ] &&
                      [ "$(head -c 2 s.bmp)" = BM ] && [ "$(wc -c < s.bmp)" = 393270 ])sh"},
        // A tile that picks its own seed says which; a typo's word comes before it.
        Pipeline{"OneTileThroughAPipeWithItsLine",
                 R"sh("$GEN" --red 0=abc --tile - --format bmp 2> err > t.bmp)sh", 0, "",
                 R"sh([ "$(wc -l < err)" = 2 ] &&
                      [ "$(head -n 1 err)" = "frostloom-gen: --red 0=abc is read as 0" ] &&
                      tail -n 1 err | grep -qx "frostloom-gen --red 0=abc --seed [0-9.e+]* --format bmp --tile -" &&
                      [ "$(head -c 2 t.bmp)" = BM ])sh"},
        Pipeline{"PngThroughAPipe", R"sh("$GEN" --seed 1 --preview - --format png > p.png)sh", 0,
                 "", R"sh([ "$(head -c 4 p.png | tail -c 3)" = PNG ])sh"},
        Pipeline{"ClosedStandardOutput",
                 R"sh("$GEN" --seed 1 --tile t.bmp --preview - --format bmp >&-)sh", 1,
                 "cannot write to standard output", R"sh(cmp t.bmp "$GOLDEN")sh"},
        Pipeline{"FullStandardOutput",
                 R"sh("$GEN" --count 3 --seed 1 --sheet - --format bmp > /dev/full)sh", 1,
                 "cannot write to standard output: No space left on device", "true"},
        // Binary data never reaches a terminal: refused before anything is made.
        Pipeline{
            "TerminalRefused",
            R"sh(script -qec '"$GEN" --seed 1 --tile t.bmp --preview - --format png' /dev/null > typescript)sh",
            2, "", R"sh(grep -q "standard output is a terminal" typescript && [ ! -e t.bmp ])sh"},
        // The option wins over the name's ending, for every output.
        Pipeline{"FormatOverTheName", R"sh("$GEN" --seed 1 --tile t.png --format bmp)sh", 0, "",
                 R"sh(cmp t.png "$GOLDEN")sh"},
        Pipeline{"NameTellsTheFormat",
                 R"sh("$GEN" --seed 1 --tile t.PNG --preview p.bmp --sheet s.Png)sh", 0, "",
                 R"sh([ "$(head -c 4 t.PNG | tail -c 3)" = PNG ] &&
                      [ "$(head -c 2 p.bmp)" = BM ] && [ "$(head -c 4 s.Png | tail -c 3)" = PNG ])sh"}),
    [](const testing::TestParamInfo<Pipeline> &info) { return info.param.name; });

// PNG files hold the very pixels the BMP files do, for the tile and its tiled preview alike.
TEST(GenToolPng, HoldsTheGoldenPixels)
{
    // Writes one tile and one preview as PNG, then compares them with the golden BMP tile pixel by
    // pixel.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ToolRun run =
        runGen(dir.path(), {"--seed", "1", "--tile", "t.png", "--preview", "p.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage golden = goldenTile();
    ASSERT_FALSE(golden.isNull());
    EXPECT_EQ(pixelsOf(dir.filePath(QStringLiteral("t.png"))), golden);
    const QImage preview = pixelsOf(dir.filePath(QStringLiteral("p.png")));
    // The preview is the 32 x 32 tile repeated eight times each way. So preview pixel (70, 5) must
    // equal tile pixel (6, 5), because 70 % 32 = 6.
    ASSERT_EQ(preview.size(), QSize(256, 256));
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(preview.pixel(x, y), golden.pixel(x % 32, y % 32)) << x << ", " << y;
    }
}

// A run whose lines are replayed: its arguments for the shell, and how many lines it prints.
struct ReplayCase
{
    const char *name;
    const char *args;
    // Only lines starting "frostloom-gen " count; stats and warnings on the same stream are not
    // among them.
    int lines;                            // command lines, other lines aside
    bool pictureToStandardOutput = false; // the lines are on standard error then
    // The default empty prefix makes the startsWith check below pass for every file.
    const char *fileStart = "";           // how every file made begins
};

void PrintTo(const ReplayCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenToolReplay : public testing::TestWithParam<ReplayCase>
{
};

// Every printed line, run as it stands in a directory of its own, exits 0 and makes its files
// again byte for byte; together the lines make every file the run made.
TEST_P(GenToolReplay, EveryLineRemakesItsFiles)
{
    const ReplayCase &c = GetParam();
    QTemporaryDir first;
    QTemporaryDir again;
    ASSERT_TRUE(first.isValid() && again.isValid());
    // The tool runs inside a made subdirectory and its streams go one level up, so the captured
    // output never shows up among the files compared afterwards.
    const std::string command =
        std::string("\"$GEN\" ") + c.args + " > ../first.out 2> ../first.err";
    QDir(first.path()).mkdir(QStringLiteral("made"));
    const ToolRun run = runShell(first.path() + QStringLiteral("/made"), command.c_str());
    ASSERT_EQ(run.exitCode, 0)
        << readBytes(first.filePath(QStringLiteral("first.err"))).toStdString();
    // With the picture on standard output, the replay lines must be read from standard error
    // instead.
    const QByteArray linesText = readBytes(first.filePath(
        c.pictureToStandardOutput ? QStringLiteral("first.err") : QStringLiteral("first.out")));
    // Blank lines and any line not starting with the program name are dropped before counting.
    const QStringList lines = QString::fromUtf8(linesText)
                                  .split('\n', Qt::SkipEmptyParts)
                                  .filter(QRegularExpression(QStringLiteral("^frostloom-gen ")));
    ASSERT_EQ(lines.size(), c.lines) << linesText.toStdString();

    QDir(again.path()).mkdir(QStringLiteral("made"));
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        ASSERT_TRUE(line.startsWith(QStringLiteral("frostloom-gen ")));
        // substr(13) removes the 13 characters of "frostloom-gen" but keeps the space after them,
        // so the rest of the line follows "$GEN" exactly as printed. Every replay runs in the same
        // again/made directory, so their files add up there, and the comparison below checks that
        // all the lines together remake the whole run.
        const std::string script =
            "\"$GEN\"" + line.toStdString().substr(13) + " > ../again.out 2> ../again.err";
        const ToolRun replay = runShell(again.path() + QStringLiteral("/made"), script.c_str());
        ASSERT_EQ(replay.exitCode, 0)
            << readBytes(again.filePath(QStringLiteral("again.err"))).toStdString();
        // Each replay's standard output must equal the first run's byte for byte. This only holds
        // where the run printed a single line.
        if (c.pictureToStandardOutput) {
            EXPECT_EQ(readBytes(again.filePath(QStringLiteral("again.out"))),
                      readBytes(first.filePath(QStringLiteral("first.out"))));
        }
    }
    const QDir made(first.filePath(QStringLiteral("made")));
    const QDir remade(again.filePath(QStringLiteral("made")));
    // Both directories must hold exactly the same file names: no file is missing and no extra file
    // appears.
    EXPECT_EQ(remade.entryList(QDir::Files), made.entryList(QDir::Files));
    for (const QString &name : made.entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = readBytes(made.filePath(name));
        EXPECT_TRUE(bytes.startsWith(c.fileStart));
        // Each remade file must equal the original byte for byte, not merely decode to the same
        // pixels.
        EXPECT_EQ(readBytes(remade.filePath(name)), bytes);
    }
}

// The lines count is how many replay lines each case must print. For example, TilesAndSheet prints
// one line for each of its two tiles and one for the sheet, giving 3.
INSTANTIATE_TEST_SUITE_P(
    Runs, GenToolReplay,
    testing::Values(
        ReplayCase{"PngBatch",
                   "--count 3 --seed 40 --format png --tile 't%d.img' --preview 'p%d.img'", 3,
                   false, "\x89PNG"},
        // A run that picks its own seed says which.
        ReplayCase{"OneTileWithoutSeed", "--tile t.png --preview p.BMP", 1},
        ReplayCase{"OneTileThroughAPipe", "--tile - --format PNG", 1, true},
        ReplayCase{"SheetOnly", "--count 4 --sheet s.png --sheet-columns 3", 1},
        ReplayCase{"SheetOnlyWithSeed", "--count 2 --seed 9 --sheet s.bmp --stats", 1, false, "BM"},
        ReplayCase{"SheetThroughAPipe", "--count 3 --sheet - --format png", 1, true},
        ReplayCase{"TilesAndSheet", "--count 2 --tile 't%d.bmp' --sheet s.Png --format bmp", 3},
        ReplayCase{"OneTileAndSheet", "--preview p.png --sheet s.bmp", 2},
        ReplayCase{"StatsOnly", "--count 2 --stats", 2},
        ReplayCase{"ColourAndOddEntries",
                   "--colour 1=#10A0ff --red 2=abc --percent 4=12.5 --count 2 --tile 't%d.png'", 2},
        // A set's tile is made again from the set's first seed and its index alone.
        ReplayCase{"VariantSet",
                   "--count 3 --seed 8 --matching-edges --tile 't%d.png' --preview 'p%d.bmp'", 3},
        ReplayCase{"EdgeSetAndSheet", "--edge-set --tile 'e%02d.png' --sheet s.png --stats", 17},
        ReplayCase{"OneTileOfAVariantSetWithoutSeed", "--matching-edges --set-index 5 --tile t.png",
                   1},
        // A tileset's line names the set's first seed and its mode once.
        ReplayCase{"VariantSetTileset", "--count 4 --seed 100 --matching-edges --tileset s.png", 1},
        ReplayCase{"EdgeSetTilesetAndTiles",
                   "--edge-set --seed 3 --tile 'e%d.bmp' --tileset s.png --extrude 1", 17},
        ReplayCase{"TilesetOfOneSetTile", "--edge-set --set-index 6 --tileset s.bmp --margin 2",
                   1}),
    [](const testing::TestParamInfo<ReplayCase> &info) { return info.param.name; });

struct IndexedCase
{
    const char *name;
    QStringList args; // every output named with the ending {e}
    QStringList files;
    int colours; // in the palette of the first file
};

void PrintTo(const IndexedCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenToolIndexed : public testing::TestWithParam<IndexedCase>
{
};

// With --indexed every picture decodes to the pixels it has without, in both formats, with the
// column colours first in the palette and the printed lines giving --indexed back.
TEST_P(GenToolIndexed, HoldsTheRgbPixels)
{
    const IndexedCase &c = GetParam();
    // Each case runs twice, once with every {e} replaced by bmp and once by png.
    for (const QString &ending : {QStringLiteral("bmp"), QStringLiteral("png")}) {
        SCOPED_TRACE(ending.toStdString());
        QTemporaryDir rgb;
        QTemporaryDir indexed;
        ASSERT_TRUE(rgb.isValid() && indexed.isValid());
        QStringList args;
        for (const QString &arg : c.args)
            args << QString(arg).replace(QStringLiteral("{e}"), ending);
        // The same arguments without --indexed give the RGB reference that the indexed files must
        // match.
        const ToolRun plain = runGen(rgb.path(), args);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        const ToolRun run = runGen(indexed.path(), args + QStringList{"--indexed"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        for (const QString &file : c.files) {
            const QString name = QString(file).replace(QStringLiteral("{e}"), ending);
            SCOPED_TRACE(name.toStdString());
            // "-" is the picture the run wrote to standard output.
            const QByteArray bytes = name == QStringLiteral("-")
                                         ? QByteArray::fromStdString(run.out)
                                         : readBytes(indexed.filePath(name));
            // At least 31 bytes are needed for the header bytes read below. In a PNG, offset 25 is
            // the IHDR colour type, where 3 means palette. In a BMP, offset 28 is the
            // bits-per-pixel field.
            ASSERT_GT(bytes.size(), 30);
            if (ending == QStringLiteral("png"))
                EXPECT_EQ(bytes[25], 3) << "colour type";
            else
                EXPECT_EQ(bytes[28], c.colours <= 16 ? 4 : 8) << "bits a pixel";
            const QImage picture = QImage::fromData(bytes);
            EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
            // Only the first file's palette size is fixed by the case; the later files are checked
            // only for their pixels.
            if (file == c.files.front()) {
                EXPECT_EQ(picture.colorCount(), c.colours);
            }
            // The reference picture comes from the same name in the RGB run, or from that run's
            // standard output for "-".
            const QImage expected = name == QStringLiteral("-")
                                        ? QImage::fromData(QByteArray::fromStdString(plain.out))
                                        : QImage(rgb.filePath(name));
            EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32),
                      expected.convertToFormat(QImage::Format_RGB32));
        }
        // Replay lines go to standard output only when no picture went there.
        if (c.files.front() != QStringLiteral("-")) {
            QString lines = QString::fromStdString(run.out);
            // " --indexed " with its trailing space must appear exactly once on each line, so the
            // flag never ends a line. Removing it must give back the RGB run's output exactly.
            EXPECT_EQ(lines.count(QStringLiteral(" --indexed ")), lines.count('\n'));
            EXPECT_EQ(lines.remove(QStringLiteral(" --indexed")).toStdString(), plain.out);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, GenToolIndexed,
    testing::Values(
        // BG-4 and Ice share a colour: four in the palette.
        IndexedCase{"Defaults",
                    {"--seed", "1", "--tile", "t.{e}", "--preview", "p.{e}"},
                    {"t.{e}", "p.{e}"},
                    4},
        IndexedCase{"BackgroundsSharingAColour",
                    {"--seed", "5", "--red", "0=10", "--red", "1=20", "--red", "2=10", "--green",
                     "2=208", "--blue", "3=0", "--green", "4=0", "--tile", "t.{e}"},
                    {"t.{e}"},
                    4},
        IndexedCase{"AllBackgroundPercentsZero",
                    {"--seed", "2", "--percent", "0=0", "--percent", "1=0", "--percent", "2=0",
                     "--percent", "3=0", "--red", "4=9", "--tile", "t.{e}"},
                    {"t.{e}"},
                    5},
        // Black comes after the column colours for the empty cells of the last row.
        IndexedCase{"SheetWithEmptyCells",
                    {"--seed", "3", "--count", "3", "--sheet-columns", "2", "--preview", "p%d.{e}",
                     "--sheet", "s.{e}"},
                    {"s.{e}", "p1.{e}", "p3.{e}"},
                    5},
        IndexedCase{"StandardOutput", {"--seed", "4", "--format", "{e}", "--tile", "-"}, {"-"}, 4}),
    [](const testing::TestParamInfo<IndexedCase> &info) { return info.param.name; });

// Each palette file reads back to the columns' colours in their order, with the sheet's black
// after them.
TEST(GenToolPaletteFile, ReadsBackInEachForm)
{
    // Writes the palette file in each of the three accepted forms from the same settings, and
    // decodes each back to "r g b" strings for comparison.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList columns{"--red", "0=1",   "--green", "1=2",   "--blue",
                              "2=3",   "--red", "3=1",     "--red", "4=250"};
    // The last entry is black: with three previews in two columns, the sheet has one empty cell.
    const QStringList expected{"1 208 255", "208 2 255",   "224 232 3",
                               "1 244 255", "250 244 255", "0 0 0"};
    // The upper-case .PAL name checks that the ending is recognised regardless of case.
    for (const QString &name :
         {QStringLiteral("p.gpl"), QStringLiteral("p.PAL"), QStringLiteral("p.hex")}) {
        SCOPED_TRACE(name.toStdString());
        const ToolRun run =
            runGen(dir.path(), columns
                                   + QStringList{"--seed", "1", "--count", "3", "--preview",
                                                 "q%d.bmp", "--sheet", "s.png", "--sheet-columns",
                                                 "2", "--palette-file", name});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const QString text = QString::fromLatin1(readBytes(dir.filePath(name)));
        QStringList colours;
        if (name.endsWith(QStringLiteral("gpl"))) {
            QStringList lines = text.split('\n', Qt::SkipEmptyParts);
            ASSERT_EQ(lines.mid(0, 3),
                      (QStringList{"GIMP Palette", "Name: Frostloom", "Columns: 6"}));
            for (const QString &line : lines.mid(4))
                colours << line.section('\t', 0, 0);
            // Six tabs across the six colour lines means exactly one tab on each, separating the
            // colour from its name; the first name is BG-1.
            EXPECT_EQ(lines.mid(4).join('\n').count('\t'), 6);
            EXPECT_TRUE(lines[4].endsWith(QStringLiteral("\tBG-1"))) << lines[4].toStdString();
        } else if (name.endsWith(QStringLiteral("PAL"))) {
            // JASC files use CRLF line endings. The final CRLF leaves one empty string at the end,
            // which must be there and is then dropped.
            QStringList lines = text.split(QStringLiteral("\r\n"));
            ASSERT_EQ(lines.takeLast(), QString());
            ASSERT_EQ(lines.mid(0, 3), (QStringList{"JASC-PAL", "0100", "6"}));
            colours = lines.mid(3);
        } else {
            for (const QString &hex : text.split('\n', Qt::SkipEmptyParts)) {
                // Each line is one hex value holding the three 8-bit channels, red highest. It
                // must be written in lower case.
                const uint rgb = hex.toUInt(nullptr, 16);
                EXPECT_EQ(hex, hex.toLower());
                colours << QStringLiteral("%1 %2 %3")
                               .arg(rgb >> 16)
                               .arg(rgb >> 8 & 0xFF)
                               .arg(rgb & 0xFF);
            }
        }
        EXPECT_EQ(colours, expected);
    }
    // An unsupported ending is rejected with exit status 2, and the message lists the endings that
    // are accepted.
    const ToolRun refused = runGen(dir.path(), {"--seed", "1", "--palette-file", "p.act"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find(".gpl, .pal or .hex"), std::string::npos) << refused.err;
}

// A PNG names the program and, where its tiles have seeds, the line that makes it again: the
// line printed for it, byte for byte.
TEST(GenToolPng, CarriesTheProgramAndTheReplayLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The tile name contains UTF-8 bytes for é, so non-ASCII file names are covered both on disk
    // and in the embedded replay line.
    const ToolRun run = runGen(dir.path(), {"--seed", "9", "--count", "2", "--tile",
                                            "t\xC3\xA9%d.png", "--sheet", "s.png", "--indexed"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QStringList lines = QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts);
    // One line for each tile, then the sheet's.
    ASSERT_EQ(lines.size(), 3);
    const QString software = QStringLiteral("frostloom-gen " FROSTLOOM_VERSION);
    for (int i = 0; i < 2; ++i) {
        // Tiles are numbered from 1, so index i reads tile i + 1, and its comment must be line i.
        const QImage tile(dir.filePath(QStringLiteral("t\u00e9%1.png").arg(i + 1)));
        EXPECT_EQ(tile.text(QStringLiteral("Software")), software);
        EXPECT_EQ(tile.text(QStringLiteral("Comment")), lines[i]);
    }
    const QImage sheet(dir.filePath(QStringLiteral("s.png")));
    EXPECT_EQ(sheet.text(QStringLiteral("Software")), software);
    EXPECT_EQ(sheet.text(QStringLiteral("Comment")), lines[2]);
}

struct GridCase
{
    const char *name;
    int count;
    int columns; // 0: not given
    // The expected grid, as columns by rows.
    QSize cells;
};

void PrintTo(const GridCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenToolSheet : public testing::TestWithParam<GridCase>
{
};

// Previews fill the rows left to right, top to bottom; cells no preview fills are black.
TEST_P(GenToolSheet, LaysThePreviewsOutInRows)
{
    const GridCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList args{
        "--count", QString::number(c.count), "--seed", "3", "--preview", "p%d.bmp", "--sheet",
        "s.png"};
    if (c.columns != 0)
        args << "--sheet-columns" << QString::number(c.columns);
    const ToolRun run = runGen(dir.path(), args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage sheet = pixelsOf(dir.filePath(QStringLiteral("s.png")));
    // Each cell is 256 x 256, so a 3 x 2 grid gives a 768 x 512 sheet.
    ASSERT_EQ(sheet.size(), c.cells * 256);
    for (int cell = 0; cell < c.cells.width() * c.cells.height(); ++cell) {
        SCOPED_TRACE(cell);
        // Cells are numbered in row order. With 3 columns, cell 4 sits at left 256 and top 256.
        const int left = cell % c.cells.width() * 256;
        const int top = cell / c.cells.width() * 256;
        const QImage expected =
            cell < c.count ? pixelsOf(dir.filePath(QStringLiteral("p%1.bmp").arg(cell + 1)))
                           : QImage();
        // Only every fifth row and every third column is sampled, which keeps the test short while
        // still covering each cell.
        for (int y = 0; y < 256; y += 5) {
            for (int x = 0; x < 256; x += 3) {
                // Cells at or past the preview count must be black.
                const QRgb want = cell < c.count ? expected.pixel(x, y) : qRgb(0, 0, 0);
                ASSERT_EQ(sheet.pixel(left + x, top + y), want) << x << ", " << y;
            }
        }
    }
}

// Without --sheet-columns the grid is near-square and at least as wide as it is high: five
// previews give 3 x 2, and three give 2 x 2.
INSTANTIATE_TEST_SUITE_P(Grids, GenToolSheet,
                         testing::Values(GridCase{"NearSquareByDefault", 3, 0, QSize(2, 2)},
                                         GridCase{"NearSquareWiderThanHigh", 5, 0, QSize(3, 2)},
                                         GridCase{"SquareByDefault", 9, 0, QSize(3, 3)},
                                         GridCase{"OneByDefault", 1, 0, QSize(1, 1)},
                                         GridCase{"FullRows", 4, 2, QSize(2, 2)},
                                         GridCase{"LastRowPartFilled", 5, 2, QSize(2, 3)},
                                         GridCase{"OneColumn", 3, 1, QSize(1, 3)},
                                         GridCase{"MoreColumnsThanPreviews", 2, 4, QSize(4, 1)}),
                         [](const testing::TestParamInfo<GridCase> &info) {
                             return info.param.name;
                         });

// Killed at any moment, a batch leaves no partial file under a final name, and every line it
// printed names files that are in place and whole.
TEST(GenToolBatch, KilledAtAnyMomentLeavesOnlyWholeFiles)
{
    // Several delays stop the batch at different stages of its 2000 tiles.
    for (const int delayMs : {5, 40, 120, 300}) {
        SCOPED_TRACE(delayMs);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(
            QStringLiteral(FROSTLOOM_GEN_PATH),
            {"--count", "2000", "--seed", "1", "--tile", "t%d.bmp", "--preview", "p%d.bmp"});
        ASSERT_TRUE(process.waitForStarted());
        // Waits at most delayMs for a run that will not finish in that time, which is simply how
        // long the batch runs before the kill.
        process.waitForFinished(delayMs);
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished();
        const QStringList lines =
            QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);

        for (const QString &name : QDir(dir.path()).entryList(QDir::Files)) {
            if (name.startsWith('.'))
                continue; // a temporary the kill left, never under a final name
            // Tile names start with t and preview names with p; a tile is 32 x 32 and a preview
            // 256 x 256.
            const QSize size = name.startsWith('t') ? QSize(32, 32) : QSize(256, 256);
            // A 24-bit BMP has 54 header bytes and 3 bytes a pixel; rows of 96 or 768 bytes need
            // no padding. A tile is therefore 54 + 32 * 32 * 3 = 3126 bytes.
            const qint64 bytes = 54 + size.width() * size.height() * 3;
            EXPECT_EQ(QFileInfo(dir.filePath(name)).size(), bytes) << name.toStdString();
            EXPECT_EQ(QImage(dir.filePath(name)).size(), size) << name.toStdString();
        }
        for (const QString &line : lines) {
            // A line reads "frostloom-gen --seed N --tile tN.bmp --preview pN.bmp", so
            // space-separated fields 4 and 6 are the tile and preview names.
            const QString tile = line.section(' ', 4, 4);
            const QString preview = line.section(' ', 6, 6);
            EXPECT_TRUE(QFileInfo::exists(dir.filePath(tile))) << line.toStdString();
            EXPECT_TRUE(QFileInfo::exists(dir.filePath(preview))) << line.toStdString();
        }
    }
}

} // namespace
} // namespace frostloom
