#include "testfiles.h"
#include "toolrun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace frostloom {
namespace {

using testfiles::readBytes;
using testfiles::writeBytes;
using toolrun::runGen;
using toolrun::runShell;
using toolrun::ToolRun;

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QByteArray zeros(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "0\n";
    return text;
}

QRgb pixelAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0x00FFFFFFu;
}

// Everything a zero stream draws: 1024 background cells, then every one of the 384 strokes in
// full, two numbers for its centre and one for each of its 39 points.
constexpr int kAllStrokesUniforms = 1024 + 384 * (2 + 39);

struct ExitCase
{
    const char *name;
    QStringList args;
    QByteArray input;
    int exitCode;
    std::string stderrFragment;
};

void PrintTo(const ExitCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenToolExit : public testing::TestWithParam<ExitCase>
{
};

// a.bmp is there before every run: a failed run must leave it as it was and write nothing else.
TEST_P(GenToolExit, WritesFilesOnlyOnSuccess)
{
    const ExitCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray oldTile("an older tile");
    ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("a.bmp")), oldTile));

    const ToolRun run = runGen(dir.path(), c.args, c.input);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.stderrFragment), std::string::npos) << run.err;

    if (c.exitCode == 0) {
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(QImage(dir.filePath(QStringLiteral("a.bmp"))).size(), QSize(32, 32));
        EXPECT_EQ(QImage(dir.filePath(QStringLiteral("p.bmp"))).size(), QSize(256, 256));
        return;
    }
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("frostloom-gen: ", 0), 0U) << run.err;
    if (c.exitCode == 2) {
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    }
    EXPECT_TRUE(readBytes(dir.filePath(QStringLiteral("a.bmp"))) == oldTile) << "a.bmp changed";
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("a.bmp")});
}

const QStringList kOutputs{QStringLiteral("--tile"), QStringLiteral("a.bmp"),
                           QStringLiteral("--preview"), QStringLiteral("p.bmp")};

INSTANTIATE_TEST_SUITE_P(
    Cases, GenToolExit,
    testing::Values(
        ExitCase{"Success", kOutputs + QStringList{"--seed", "1"}, {}, 0, ""},
        ExitCase{"CountWithoutPlaceholder",
                 kOutputs + QStringList{"--count", "2"},
                 {},
                 2,
                 "needs a placeholder such as %d"},
        ExitCase{"PercentDoesNotFit",
                 kOutputs + QStringList{"--seed", "1", "--percent", "4=40000"},
                 {},
                 1,
                 "Overflow: the percent of column \"Ice\" (40000) does not fit."},
        ExitCase{"PercentSumDoesNotFit",
                 kOutputs
                     + QStringList{"--seed", "1", "--percent", "0=30000", "--percent", "4=30000"},
                 {},
                 1,
                 "Overflow: the sum of the five percents does not fit"},
        ExitCase{"PercentsAddUpToZero",
                 kOutputs
                     + QStringList{"--seed", "1", "--percent", "0=10", "--percent", "1=0",
                                   "--percent", "2=0", "--percent", "3=0", "--percent", "4=-10"},
                 {},
                 1,
                 "Division by zero: "},
        // One number short of what a zero stream needs.
        ExitCase{"UniformsRunOut", kOutputs + QStringList{"--uniforms", "-"},
                 zeros(kAllStrokesUniforms - 1), 1, "Out of random numbers: "},
        ExitCase{"TileNotWritable",
                 QStringList{"--seed", "1", "--tile", "missing/t.bmp", "--preview", "p.bmp"},
                 {},
                 1,
                 "\"missing/t.bmp\""},
        // The tile can be written, the preview cannot: the tile must not be written either.
        ExitCase{"PreviewNotWritable",
                 QStringList{"--seed", "1", "--tile", "a.bmp", "--preview", "missing/p.bmp"},
                 {},
                 1,
                 "\"missing/p.bmp\""},
        ExitCase{"UnknownArgument",
                 kOutputs + QStringList{"--color", "0=1"},
                 {},
                 2,
                 "unknown option \"--color\""},
        ExitCase{"MissingValue", kOutputs + QStringList{"--seed"}, {}, 2, "--seed needs a value"},
        ExitCase{"SeedAndUniforms",
                 kOutputs + QStringList{"--seed", "1", "--uniforms", "-"},
                 {},
                 2,
                 "exclude each other"},
        ExitCase{"ColourTooLong",
                 kOutputs + QStringList{"--seed", "1", "--red", "0=1000"},
                 {},
                 2,
                 "longer than the 3 characters"},
        ExitCase{"BadUniform", kOutputs + QStringList{"--uniforms", "-"}, "0.5\n1.5\n", 2,
                 "standard input:2: \"1.5\""},
        ExitCase{"UnreadableUniforms",
                 kOutputs + QStringList{"--uniforms", "absent.txt"},
                 {},
                 1,
                 "cannot read \"absent.txt\""},
        ExitCase{"NothingToDo", {"--seed", "1"}, {}, 2, "nothing to do"},
        ExitCase{"OperandAfterTheOptions",
                 kOutputs + QStringList{"--", "x"},
                 {},
                 2,
                 "unexpected operand \"x\""},
        ExitCase{"UnknownFormat",
                 kOutputs + QStringList{"--format", "gif"},
                 {},
                 2,
                 "--format wants bmp or png, not \"gif\""},
        ExitCase{
            "StandardOutputWithoutFormat", {"--seed", "1", "--tile", "-"}, {}, 2, "give --format"},
        ExitCase{"TwoOutputsToStandardOutput",
                 {"--seed", "1", "--format", "png", "--tile", "-", "--sheet", "-"},
                 {},
                 2,
                 "--tile and --sheet both name standard output"},
        ExitCase{"ManyTilesToStandardOutput",
                 {"--count", "2", "--seed", "1", "--format", "png", "--preview", "-"},
                 {},
                 2,
                 "only --sheet can go to standard output"},
        ExitCase{"SheetColumnsWithoutASheet",
                 kOutputs + QStringList{"--sheet-columns", "2"},
                 {},
                 2,
                 "no --sheet is given"},
        ExitCase{"NoSheetColumns",
                 kOutputs + QStringList{"--sheet", "s.bmp", "--sheet-columns", "0"},
                 {},
                 2,
                 "--sheet-columns wants a whole number from 1 to 1024"}),
    [](const testing::TestParamInfo<ExitCase> &info) { return info.param.name; });

TEST(GenTool, SameSeedSameTileOtherSeedOtherTile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto tileOf = [&](const QString &seed, const QString &name) {
        const ToolRun run = runGen(dir.path(), {"--seed", seed, "--tile", name});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return readBytes(dir.filePath(name));
    };
    const QByteArray first = tileOf(QStringLiteral("1"), QStringLiteral("a.bmp"));
    const QByteArray again = tileOf(QStringLiteral("1"), QStringLiteral("b.bmp"));
    const QByteArray other = tileOf(QStringLiteral("2"), QStringLiteral("c.bmp"));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first == again);
    EXPECT_FALSE(first == other);
}

TEST(GenTool, StatsPrintOneLineAndStopAtTheIceTarget)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ToolRun run = runGen(dir.path(), {"--seed", "1", "--stats"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");

    const QRegularExpression pattern(
        QStringLiteral(R"(^uniforms=(\d+) strokes=(\d+) covered=(\d+)\n$)"));
    const auto match = pattern.match(QString::fromStdString(run.out));
    ASSERT_TRUE(match.hasMatch()) << run.out;
    const int uniforms = match.captured(1).toInt();
    const int strokes = match.captured(2).toInt();
    const int covered = match.captured(3).toInt();
    // Default percents: 40 of 100 of 1024 cells is 409.6, rounded to 410; the strokes stop the
    // moment the ice reaches it.
    EXPECT_EQ(covered, 410);
    EXPECT_GE(strokes, 1);
    EXPECT_LE(strokes, 384);
    // Each stroke draws its centre and at least one point, at most all 39 of them.
    EXPECT_GE(uniforms, 1024 + strokes * 3);
    EXPECT_LE(uniforms, 1024 + strokes * 41);
    EXPECT_TRUE(entries(dir.path()).isEmpty()) << "wrote a file nobody asked for";
}

TEST(GenTool, ZeroUniformsFromStandardInputPaintOneRowOfIce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // All zeros: every cell is BG-1, every stroke is centred on (0, 0) with every angle 0, so
    // the ice reaches only cells (0, 0) to (9, 0) and never its target of 410.
    const ToolRun run = runGen(dir.path(), {"--uniforms", "-", "--stats", "--tile", "t.bmp"},
                               zeros(kAllStrokesUniforms));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "uniforms=16768 strokes=384 covered=10\n");

    const QImage tile(dir.filePath(QStringLiteral("t.bmp")));
    ASSERT_EQ(tile.size(), QSize(32, 32));
    const QRgb ice = qRgb(240, 244, 255) & 0x00FFFFFFu;
    const QRgb background = qRgb(192, 208, 255) & 0x00FFFFFFu;
    int mismatches = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb expected = y == 0 && x <= 9 ? ice : background;
            if (pixelAt(tile, x, y) != expected && ++mismatches <= 3)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                              << pixelAt(tile, x, y);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(GenTool, PreviewRepeatsTheTile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ToolRun run =
        runGen(dir.path(), {"--seed", "3", "--tile", "t.bmp", "--preview", "p.bmp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const QImage tile(dir.filePath(QStringLiteral("t.bmp")));
    const QImage preview(dir.filePath(QStringLiteral("p.bmp")));
    ASSERT_EQ(tile.size(), QSize(32, 32));
    ASSERT_EQ(preview.size(), QSize(256, 256));
    const QByteArray previewBytes = readBytes(dir.filePath(QStringLiteral("p.bmp")));
    ASSERT_GE(previewBytes.size(), 30);
    EXPECT_EQ(previewBytes.at(28), 24) << "not 24 bits per pixel";

    int mismatches = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            if (pixelAt(preview, x, y) != pixelAt(tile, x % 32, y % 32) && ++mismatches <= 3)
                ADD_FAILURE() << "preview pixel (" << x << ", " << y << ") differs";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(GenTool, HelpAndVersionExitAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QStringList &args : {QStringList{"--help"}, QStringList{"-h"},
                                    QStringList{"--tile", "a.bmp", "--help", "--percent", "4=0"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const ToolRun run = runGen(dir.path(), args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.rfind("Usage: frostloom-gen", 0), 0U) << run.out;
        EXPECT_NE(run.out.find("--uniforms FILE"), std::string::npos);
        EXPECT_EQ(run.err, "");
        // A terminal of 80 columns shows every line whole.
        for (const QString &line : QString::fromStdString(run.out).split('\n'))
            EXPECT_LE(line.size(), 80) << line.toStdString();
    }

    const ToolRun version = runGen(dir.path(), {"--version", "--tile", "a.bmp"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^frostloom-gen \d+\.\d+\.\d+\n)"
                                                  R"(Copyright \(C\) \d{4} Frostloom developers\n)"
                                                  R"(License: MIT <[^>]+>\n)"))
                    .match(QString::fromStdString(version.out))
                    .hasMatch())
        << version.out;
    EXPECT_EQ(version.err, "");
    EXPECT_TRUE(entries(dir.path()).isEmpty()) << "wrote a file nobody asked for";
}

// How a name's format is told: by its ending in any case, or by --format in any case; an
// ending of a format the tool does not write is refused whatever --format says, and nothing is
// written.
struct NameCase
{
    const char *name;
    QStringList args;
    const char *written = ""; // the one file made; empty: refused
    const char *fileStart = "";
    std::string refusal = ""; // what the refusal says, option and all
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string refusalOf(const char *option, const char *name, const char *ending)
{
    return std::string(option) + " \"" + name + "\" ends in " + ending
           + ", an image format that is not written here: give a name ending in .png for a PNG "
             "file, or any other name for a 24-bit BMP file";
}

class GenToolNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(GenToolNames, GiveTheFormatOrAreRefused)
{
    const NameCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ToolRun run = runGen(dir.path(), QStringList{"--seed", "1"} + c.args);
    EXPECT_EQ(run.out, "");
    if (c.refusal.empty()) {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(entries(dir.path()), QStringList{QString::fromUtf8(c.written)});
        EXPECT_TRUE(readBytes(dir.filePath(QString::fromUtf8(c.written))).startsWith(c.fileStart));
        return;
    }
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "frostloom-gen: " + c.refusal + " (see --help)\n");
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Endings, GenToolNames,
    testing::Values(
        NameCase{"Png", {"--tile", "t.png"}, "t.png", "\x89PNG"},
        NameCase{"PngInCapitals", {"--preview", "P.PNG"}, "P.PNG", "\x89PNG"},
        NameCase{"Bmp", {"--tile", "t.Bmp"}, "t.Bmp", "BM"},
        NameCase{"NoEnding", {"--sheet", "s"}, "s", "BM"},
        NameCase{"FormatInCapitals", {"--tile", "t.png", "--format", "BMP"}, "t.png", "BM"},
        NameCase{"FormatInMixedCase", {"--sheet", "s.bmp", "--format", "Png"}, "s.bmp", "\x89PNG"},
        NameCase{"Jpg", {"--tile", "t.jpg"}, "", "", refusalOf("--tile", "t.jpg", ".jpg")},
        NameCase{"JpegInCapitals",
                 {"--preview", "p.JPEG"},
                 "",
                 "",
                 refusalOf("--preview", "p.JPEG", ".JPEG")},
        NameCase{"Gif", {"--sheet", "s.Gif"}, "", "", refusalOf("--sheet", "s.Gif", ".Gif")},
        NameCase{"WebpPattern",
                 {"--count", "2", "--tile", "t%d.webp"},
                 "",
                 "",
                 refusalOf("--tile", "t%d.webp", ".webp")},
        NameCase{"TifWhateverTheFormat",
                 {"--tile", "t.TIF", "--format", "png"},
                 "",
                 "",
                 refusalOf("--tile", "t.TIF", ".TIF")},
        // The other output is not written either.
        NameCase{"TiffBesideAGoodName",
                 {"--tile", "t.bmp", "--sheet", "s.tiff", "--format", "bmp"},
                 "",
                 "",
                 refusalOf("--sheet", "s.tiff", ".tiff")}),
    [](const testing::TestParamInfo<NameCase> &info) { return info.param.name; });

// An entry that is not a plain whole number in its range is read as the window reads it, with
// one line on standard error saying what it became; the tile is the one its plain form gives.
struct WarningCase
{
    const char *name;
    QStringList entries;
    std::string err;
    QStringList plain; // the same tile written plainly; empty: it has no plain form
};

void PrintTo(const WarningCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenToolEntryWarnings : public testing::TestWithParam<WarningCase>
{
};

TEST_P(GenToolEntryWarnings, SayWhatTheTextIsReadAs)
{
    const WarningCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ToolRun run =
        runGen(dir.path(), QStringList{"--seed", "1", "--tile", "a.bmp"} + c.entries);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
    if (c.plain.isEmpty())
        return;
    const ToolRun plain =
        runGen(dir.path(), QStringList{"--seed", "1", "--tile", "b.bmp"} + c.plain);
    ASSERT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral("a.bmp"))),
              readBytes(dir.filePath(QStringLiteral("b.bmp"))));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, GenToolEntryWarnings,
    testing::Values(WarningCase{"Letters",
                                {"--red", "0=abc"},
                                "frostloom-gen: --red 0=abc is read as 0\n",
                                {"--red", "0=0"}},
                    WarningCase{"AboveTheRange",
                                {"--green", "1=300"},
                                "frostloom-gen: --green 1=300 is read as 255\n",
                                {"--green", "1=255"}},
                    WarningCase{"NegativePercent",
                                {"--percent", "0=-60"},
                                "frostloom-gen: --percent 0=-60 is read as -60\n",
                                {}},
                    WarningCase{"PercentAboveTheRange",
                                {"--percent", "1=0101"},
                                "frostloom-gen: --percent 1=0101 is read as 101\n",
                                {}},
                    WarningCase{"Fraction",
                                {"--percent", "4=12.5"},
                                "frostloom-gen: --percent 4=12.5 is read as 12\n",
                                {"--percent", "4=12"}},
                    WarningCase{"Empty",
                                {"--blue", "2="},
                                "frostloom-gen: --blue 2=\"\" is read as 0\n",
                                {"--blue", "2=0"}},
                    WarningCase{"Blank",
                                {"--red", "3= 7"},
                                "frostloom-gen: --red 3=\" 7\" is read as 7\n",
                                {"--red", "3=7"}},
                    WarningCase{"ControlCharacter",
                                {"--red", "1=\x1b"},
                                "frostloom-gen: --red 1=\"\\x1B\" is read as 0\n",
                                {"--red", "1=0"}},
                    // Column by column, each in the order red, green, blue, percent.
                    WarningCase{"SeveralInColumnOrder",
                                {"--percent", "4=101", "--blue", "0=+5", "--red", "0=-1"},
                                "frostloom-gen: --red 0=-1 is read as 0\n"
                                "frostloom-gen: --blue 0=+5 is read as 5\n"
                                "frostloom-gen: --percent 4=101 is read as 101\n",
                                {}},
                    WarningCase{"PlainTextsAndLeadingZerosSayNothing",
                                {"--red", "0=007", "--percent", "3=100", "--green", "2=0",
                                 "--colour", "1=#00ff0A"},
                                "",
                                {"--red", "0=7", "--percent", "3=100", "--green", "2=0", "--red",
                                 "1=0", "--green", "1=255", "--blue", "1=10"}}),
    [](const testing::TestParamInfo<WarningCase> &info) { return info.param.name; });

std::vector<std::string> linesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Runs one printed command line as a user pasting it would: through the shell, with the tool
// found on the PATH.
ToolRun runPrintedLine(const QString &dir, const std::string &line)
{
    QProcess shell;
    shell.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString toolDir = QFileInfo(QStringLiteral(FROSTLOOM_GEN_PATH)).absolutePath();
    environment.insert(QStringLiteral("PATH"),
                       toolDir + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(line)});
    ToolRun run;
    if (!shell.waitForFinished(120'000)) {
        shell.kill();
        shell.waitForFinished();
        ADD_FAILURE() << "the printed line did not finish: " << line;
        return run;
    }
    run.exitCode = shell.exitCode();
    run.err = shell.readAllStandardError().toStdString();
    return run;
}

// Column texts a shell would mangle unquoted, and file names with a blank in them.
const QStringList kBatchArgs{"--count",   "3",         "--seed",  "41",       "--red",
                             "0=a'b",     "--percent", "4= 30",   "--tile",   "my tile %02d.bmp",
                             "--preview", "p%d.bmp",   "--sheet", "sheet.bmp"};

TEST(GenToolBatch, MakesEveryVariantAndALineThatRemakesEach)
{
    QTemporaryDir dir;
    QTemporaryDir again;
    ASSERT_TRUE(dir.isValid() && again.isValid());
    const ToolRun run = runGen(dir.path(), kBatchArgs);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "frostloom-gen: --red 0=a'b is read as 0\n"
                       "frostloom-gen: --percent 4=\" 30\" is read as 30\n");
    EXPECT_EQ(entries(dir.path()),
              (QStringList{"my tile 01.bmp", "my tile 02.bmp", "my tile 03.bmp", "p1.bmp", "p2.bmp",
                           "p3.bmp", "sheet.bmp"}));

    std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 4U) << run.out;
    // The sheet's line comes last, once the sheet is in place.
    const std::string sheetLine = lines.back();
    lines.pop_back();
    EXPECT_EQ(sheetLine, "frostloom-gen --red '0=a'\\''b' --percent '4= 30' --seed 41 --count 3 "
                         "--sheet sheet.bmp");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        SCOPED_TRACE(line);
        EXPECT_NE(line.find(" --seed " + std::to_string(41 + i) + " "), std::string::npos);
        EXPECT_EQ(line.find("--count"), std::string::npos);
        EXPECT_EQ(line.find("--sheet"), std::string::npos);

        const ToolRun remade = runPrintedLine(again.path(), line);
        ASSERT_EQ(remade.exitCode, 0) << remade.err;
        const QString tile = QStringLiteral("my tile %1.bmp").arg(i + 1, 2, 10, QLatin1Char('0'));
        const QString preview = QStringLiteral("p%1.bmp").arg(i + 1);
        EXPECT_TRUE(readBytes(again.filePath(tile)) == readBytes(dir.filePath(tile)));
        EXPECT_TRUE(readBytes(again.filePath(preview)) == readBytes(dir.filePath(preview)));
    }
    const ToolRun remade = runPrintedLine(again.path(), sheetLine);
    ASSERT_EQ(remade.exitCode, 0) << remade.err;
    EXPECT_TRUE(readBytes(again.filePath(QStringLiteral("sheet.bmp")))
                == readBytes(dir.filePath(QStringLiteral("sheet.bmp"))));
    const auto tile = [&](const char *name) { return readBytes(dir.filePath(name)); };
    EXPECT_FALSE(tile("my tile 01.bmp") == tile("my tile 02.bmp"));
    EXPECT_FALSE(tile("my tile 02.bmp") == tile("my tile 03.bmp"));
}

// Three previews make a grid of two by two by default, the last cell empty.
TEST(GenToolBatch, SheetHoldsThePreviewsLeftToRight)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ToolRun run = runGen(dir.path(), kBatchArgs);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const QByteArray sheetBytes = readBytes(dir.filePath(QStringLiteral("sheet.bmp")));
    ASSERT_GE(sheetBytes.size(), 30);
    EXPECT_EQ(sheetBytes.at(28), 24) << "not 24 bits per pixel";
    const QImage sheet(dir.filePath(QStringLiteral("sheet.bmp")));
    ASSERT_EQ(sheet.size(), QSize(2 * 256, 2 * 256));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        const QImage preview(dir.filePath(QStringLiteral("p%1.bmp").arg(i + 1)));
        ASSERT_EQ(preview.size(), QSize(256, 256));
        int mismatches = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x)
                mismatches +=
                    pixelAt(sheet, i % 2 * 256 + x, i / 2 * 256 + y) != pixelAt(preview, x, y);
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// A failed write stops the run there: the tiles before stay, with their lines printed, and
// neither a later tile nor the sheet is written.
TEST(GenToolBatch, StopsAtTheFirstFailedWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("t2.bmp")));
    const ToolRun run = runGen(
        dir.path(), {"--count", "3", "--seed", "1", "--tile", "t%d.bmp", "--sheet", "s.bmp"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("t2.bmp\": it is a directory"), std::string::npos) << run.err;
    EXPECT_EQ(entries(dir.path()), (QStringList{"t1.bmp", "t2.bmp"}));
    const std::vector<std::string> lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 1U) << run.out;
    EXPECT_EQ(lines[0], "frostloom-gen --seed 1 --tile t1.bmp");
}

TEST(GenToolBatch, StatsFollowEachLineAndTimeOfDaySeedsAreConsecutive)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ToolRun run = runGen(dir.path(), {"--count", "2", "--stats"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QRegularExpression pattern(QStringLiteral(
        R"(^frostloom-gen --seed (\S+) --stats\nuniforms=\d+ strokes=\d+ covered=410\n)"
        R"(frostloom-gen --seed (\S+) --stats\nuniforms=\d+ strokes=\d+ covered=410\n$)"));
    const auto match = pattern.match(QString::fromStdString(run.out));
    ASSERT_TRUE(match.hasMatch()) << run.out;
    const float first = match.captured(1).toFloat();
    EXPECT_GE(first, 0.0F);
    EXPECT_LT(first, 86400.0F);
    EXPECT_EQ(match.captured(2).toFloat(), static_cast<float>(static_cast<double>(first) + 1));
    EXPECT_TRUE(entries(dir.path()).isEmpty()) << "wrote a file nobody asked for";
}

// Pins the whole chain from seed to file bytes. FROSTLOOM_UPDATE_GOLDEN=1 rewrites the file after
// a deliberate change; look at the new tile before committing it.
TEST(GenTool, SeedOneTileMatchesGoldenFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ToolRun run = runGen(dir.path(), {"--seed", "1", "--tile", "tile.bmp"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QByteArray actual = readBytes(dir.filePath(QStringLiteral("tile.bmp")));
    ASSERT_FALSE(actual.isEmpty());

    const QString golden = QStringLiteral(FROSTLOOM_GOLDEN_DIR "/seed1-default-tile.bmp");
    if (qgetenv("FROSTLOOM_UPDATE_GOLDEN") == "1") {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(FROSTLOOM_GOLDEN_DIR)));
        ASSERT_TRUE(writeBytes(golden, actual)) << "cannot write " << golden.toStdString();
        GTEST_SKIP() << "rewrote " << golden.toStdString();
    }

    const QByteArray expected = readBytes(golden);
    ASSERT_FALSE(expected.isEmpty())
        << "missing " << golden.toStdString() << "; run with FROSTLOOM_UPDATE_GOLDEN=1";
    ASSERT_EQ(actual.size(), expected.size());
    qsizetype firstDifference = 0;
    while (firstDifference < actual.size() && actual[firstDifference] == expected[firstDifference])
        ++firstDifference;
    EXPECT_EQ(firstDifference, actual.size()) << "first differing byte at this offset";
}

// The tool as a script or an attacker drives it from a shell: names as raw bytes, streams that
// are full or closed, special files, memory limits. setup prepares the directory (exit 77 skips
// the case, with its own reason); command runs with $GEN the tool and $GOLDEN the seed-1 tile;
// after must succeed once it is done, proving what was written and what was left alone.
struct Attack
{
    const char *name;
    const char *setup;
    const char *command;
    int exitCode;
    const char *stderrFragment;
    const char *after;
    bool needsRealAddressSpace = false;
};

void PrintTo(const Attack &c, std::ostream *os)
{
    *os << c.name;
}

bool HasRawControl(const std::string &text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\n') || byte == 0x7F)
            return true;
    }
    return false;
}

class GenToolAttack : public testing::TestWithParam<Attack>
{
};

TEST_P(GenToolAttack, FailsSafelyAndSaysWhy)
{
    const Attack &c = GetParam();
#if defined(__SANITIZE_ADDRESS__)
    if (c.needsRealAddressSpace)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so no ulimit -v "
                        "lets the tool start";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (*c.setup != '\0') {
        const ToolRun setup = runShell(dir.path(), c.setup);
        if (setup.exitCode == 77)
            GTEST_SKIP() << setup.err;
        ASSERT_EQ(setup.exitCode, 0) << setup.err;
    }
    const ToolRun run = runShell(dir.path(), c.command);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.stderrFragment), std::string::npos) << run.err;
    EXPECT_FALSE(HasRawControl(run.err)) << run.err;
    // One line at most: an echoed argument is shortened, whatever its length.
    EXPECT_LT(run.err.size(), 400U) << run.err;
    const ToolRun after = runShell(dir.path(), c.after);
    EXPECT_EQ(after.exitCode, 0) << "after: " << c.after << "\n" << after.err;
}

INSTANTIATE_TEST_SUITE_P(
    Outside, GenToolAttack,
    testing::Values(
        Attack{"NonUtf8NameWrittenUnderItsBytes", "",
               R"sh("$GEN" --seed 1 --tile "$(printf 'caf\351.bmp')")sh", 0, "",
               R"sh(cmp "$(printf 'caf\351.bmp')" "$GOLDEN" && [ "$(ls | wc -l)" = 1 ])sh"},
        Attack{"NamesDifferingInOneByteStayTwoFiles", "",
               R"sh("$GEN" --seed 1 --tile "$(printf 'a\351')" --preview "$(printf 'a\350')")sh", 0,
               "", R"sh(cmp "$(printf 'a\351')" "$GOLDEN" && [ "$(ls | wc -l)" = 2 ])sh"},
        Attack{"TwoSpellingsOfOneFile", "", R"sh("$GEN" --seed 1 --tile x.bmp --preview ./x.bmp)sh",
               2, "name the same file", R"sh([ -z "$(ls -A)" ])sh"},
        Attack{"OneFileThroughALinkedDirectory", "mkdir d && ln -s d l",
               R"sh("$GEN" --seed 1 --tile d/x.bmp --preview l/x.bmp)sh", 2, "name the same file",
               R"sh([ -z "$(ls -A d)" ])sh"},
        Attack{"AHardLinkToTheTile", "echo old > t.bmp && ln t.bmp h.bmp",
               R"sh("$GEN" --seed 1 --tile t.bmp --preview h.bmp)sh", 2, "name the same file",
               R"sh([ "$(cat t.bmp)" = old ])sh"},
        Attack{"ABatchIndexMeetsTheSheet", "",
               R"sh("$GEN" --count 2 --seed 1 --tile 't%d.bmp' --sheet ./t2.bmp)sh", 2,
               "name the same file", R"sh([ -z "$(ls -A)" ])sh"},
        // Both give "x10.bmp" for the tenth tile; the check comes before the first.
        Attack{"PatternsMeetAtOneIndex", "",
               R"sh("$GEN" --count 10 --seed 1 --tile 'x%d.bmp' --preview 'x%02d.bmp')sh", 2,
               R"sh(--tile "x10.bmp" and --preview "x10.bmp" name the same file)sh",
               R"sh([ -z "$(ls -A)" ])sh"},
        Attack{"SheetIsAPreview", "", R"sh("$GEN" --seed 1 --preview p.bmp --sheet p.bmp)sh", 2,
               R"sh(--preview "p.bmp" and --sheet "p.bmp" name the same file)sh",
               R"sh([ -z "$(ls -A)" ])sh"},
        // The .tsx file beside a tileset is an output like any other.
        Attack{"ATileIsTheTilesetsTsxFile", "",
               R"sh("$GEN" --seed 1 --tile ./set.tsx --tileset set.png)sh", 2,
               R"sh(--tile "./set.tsx" and --tileset "set.tsx" name the same file)sh",
               R"sh([ -z "$(ls -A)" ])sh"},
        // A tileset is both files or neither: the tiles before stay, the old files stay whole.
        Attack{
            "TsxThatIsADirectoryKeepsTheOldPicture", "echo old > set.png && mkdir set.tsx",
            R"sh("$GEN" --count 2 --seed 1 --tile 't%d.bmp' --tileset set.png)sh", 1,
            R"sh(Cannot write "set.tsx": it is a directory.)sh",
            R"sh([ "$(cat set.png)" = old ] && [ "$(ls -A | tr '\n' ' ')" = "set.png set.tsx t1.bmp t2.bmp " ])sh"},
        Attack{
            "PictureThatIsADirectoryKeepsTheOldTsx", "echo old > set.tsx && mkdir set.png",
            R"sh("$GEN" --count 2 --seed 1 --tileset set.png)sh", 1,
            R"sh(Cannot write "set.png": it is a directory.)sh",
            R"sh([ "$(cat set.tsx)" = old ] && [ "$(ls -A | tr '\n' ' ')" = "set.png set.tsx " ])sh"},
        // The shell opens the file before the tool starts: standard output is a named output.
        Attack{"StandardOutputAppendedToThePreview", "printf old > p.bmp",
               R"sh("$GEN" --seed 1 --format bmp --tile - --preview p.bmp >> p.bmp)sh", 2,
               R"sh(--tile - (standard output) and --preview "p.bmp" name the same file)sh",
               R"sh([ "$(cat p.bmp)" = old ] && [ "$(ls -A)" = p.bmp ])sh"},
        Attack{"SheetRedirectedOntoATile", "",
               R"sh("$GEN" --count 2 --seed 1 --tile 't%d.bmp' --format bmp --sheet - > t2.bmp)sh",
               2, R"sh(--sheet - (standard output) and --tile "t2.bmp" name the same file)sh",
               R"sh([ ! -s t2.bmp ] && [ "$(ls -A)" = t2.bmp ])sh"},
        // Each name is checked as it is made: the first is too long, and the others are never
        // built (a hundred thousand of them would take gigabytes).
        Attack{
            "APathTooLongAtTheFirstName", "",
            R"sh("$GEN" --count 100000 --seed 1 --tile "$(head -c 65536 /dev/zero | tr '\0' a)%d.bmp")sh",
            1, "File name too long.", R"sh([ -z "$(ls -A)" ])sh"},
        Attack{
            "ALastPartTooLongAtTheFirstName", "",
            R"sh("$GEN" --count 10 --seed 1 --preview "p%d$(head -c 300 /dev/zero | tr '\0' a).bmp")sh",
            1, R"sh(Cannot write "p1aaaa)sh", R"sh([ -z "$(ls -A)" ])sh"},
        Attack{
            "LineFeedInSharedName", "",
            R"sh("$GEN" --count 10 --seed 1 --tile "$(printf 'x\n%%d')" --preview "$(printf 'x\n%%02d')")sh",
            2, R"sh("x\x0A10" name the same file)sh", R"sh([ -z "$(ls -A)" ])sh"},
        Attack{"FullStandardOutput", "", R"sh("$GEN" --count 3 --seed 1 --stats > /dev/full)sh", 1,
               "cannot write to standard output", "true"},
        Attack{"StatsToAClosedStandardOutput", "", R"sh("$GEN" --seed 1 --stats >&-)sh", 1,
               "cannot write to standard output", "true"},
        Attack{"HelpToAFullStandardOutput", "", R"sh("$GEN" --help > /dev/full)sh", 1,
               "cannot write to standard output", "true"},
        Attack{"VersionToAClosedStandardOutput", "", R"sh("$GEN" --version >&-)sh", 1,
               "cannot write to standard output", "true"},
        // A closed standard output must not let the tile file take its number and receive
        // the line printed for it.
        Attack{"BatchWithClosedStandardOutput", "",
               R"sh("$GEN" --count 1 --seed 1 --tile t.bmp >&-)sh", 1,
               "cannot write to standard output", R"sh(cmp t.bmp "$GOLDEN")sh"},
        Attack{"ClosedStandardInput", "", R"sh("$GEN" --uniforms - --tile t.bmp <&-)sh", 1,
               "cannot read standard input", R"sh([ -z "$(ls -A)" ])sh"},
        Attack{"EndlessUniforms", "", R"sh("$GEN" --uniforms /dev/zero --tile t.bmp)sh", 2,
               "longer than 4096 bytes", R"sh([ -z "$(ls -A)" ])sh"},
        // The shell's own write end waits until the reader is there, so the tool, which
        // waits for no reader, finds one; closing it then lets the reader end.
        Attack{"FifoWrittenThrough", "mkfifo f",
               R"sh(cat f > got & exec 3> f; "$GEN" --seed 1 --tile f 3>&-; s=$?;
                    exec 3>&-; wait; exit $s)sh",
               0, "", R"sh(test -p f && cmp got "$GOLDEN")sh"},
        Attack{"CharacterDeviceWrittenThrough",
               R"sh(mknod dev c 1 3 2>/dev/null && printf x > dev ||
                    { echo "cannot make a working device node here (not root, or nodev)" >&2;
                      exit 77; })sh",
               R"sh("$GEN" --seed 1 --tile dev --preview "$(printf 'p\351.bmp')")sh", 0, "",
               R"sh(test -c dev && [ "$(ls | wc -l)" = 2 ])sh"},
        Attack{"SymbolicLinkLoop", "ln -s loop loop", R"sh("$GEN" --seed 1 --tile loop)sh", 1,
               "\"loop\": Too many levels of symbolic links",
               R"sh(test -L loop && [ "$(ls -A)" = loop ])sh"},
        Attack{"LinkToNothing", "ln -s nowhere/x.bmp dangling",
               R"sh("$GEN" --seed 1 --tile dangling)sh", 1, "leads to no file",
               R"sh(test -L dangling && [ "$(ls -A)" = dangling ])sh"},
        Attack{"EscapesInANameAreShownEscaped", "",
               R"sh("$GEN" --seed 1 --tile "$(printf 'missing/\033]0;owned\007')")sh", 1,
               R"sh(missing/\x1B]0;owned\x07)sh", R"sh([ -z "$(ls -A)" ])sh"},
        Attack{"AHugeArgumentIsEchoedShort", "",
               R"sh("$GEN" "$(head -c 131000 /dev/zero | tr '\0' a)")sh", 2, "unexpected operand",
               "true"},
        // The reader takes the first bytes and goes: the tool's own line is all that is said.
        Attack{
            "APngReaderThatLeaves", "",
            R"sh({ "$GEN" --count 16 --seed 1 --format png --sheet - 2> err; echo $? > status; } |
                    head -c 100 > /dev/null; cat err >&2; exit "$(cat status)")sh",
            1, "cannot write to standard output: Broken pipe",
            R"sh([ "$(cat err)" = "frostloom-gen: cannot write to standard output: Broken pipe" ])sh"},
        // Each staged file keeps its descriptor until it takes its name: a low limit makes the
        // chunks smaller, never a failure.
        Attack{"ALowLimitOnOpenFiles", "",
               R"sh(ulimit -n 24 && "$GEN" --count 40 --seed 1 --tile 't%d.bmp' --preview 'p%d.bmp'
                    > /dev/null)sh",
               0, "", R"sh([ "$(ls -A | wc -l)" = 80 ] && cmp t1.bmp "$GOLDEN")sh"},
        // The sheet of 1024 previews takes 201 MB, more than the whole process may have here.
        Attack{"SheetBeyondTheMemoryLimit", "printf old > s.bmp",
               R"sh(ulimit -v 150000 && "$GEN" --count 1024 --seed 1 --sheet s.bmp)sh", 1, "memory",
               R"sh([ "$(cat s.bmp)" = old ] && [ "$(ls -A)" = s.bmp ])sh", true}),
    [](const testing::TestParamInfo<Attack> &info) { return info.param.name; });

struct StopSignal
{
    const char *name;
    int exitStatus; // as the shell reports a process that this signal ended
};

void PrintTo(const StopSignal &c, std::ostream *os)
{
    *os << c.name;
}

class GenToolSignal : public testing::TestWithParam<StopSignal>
{
};

// A batch stopped from outside between its chunks ends by that very signal, and none of the
// hidden temporaries of the chunk it was writing stays behind.
TEST_P(GenToolSignal, RemovesTheTemporariesAndEndsByTheSignal)
{
    const StopSignal &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A background job starts with INT ignored, which the tool keeps ignored; env gives it back.
    // The signal comes well into the second chunk, while its temporaries are on disk.
    const std::string script = std::string(R"sh(
env --default-signal=INT "$GEN" --count 3000 --seed 1 --tile 't%d.png' --preview 'p%d.png' \
    > lines 2> messages &
pid=$!
while [ ! -s lines ] && kill -0 $pid 2> /dev/null; do sleep 0.02; done
sleep 0.3
kill -)sh") + c.name + R"sh( $pid
wait $pid
echo "status $?"
echo "left $(ls -A | grep -c '^\.frostloom-')"
)sh";
    const ToolRun run = runShell(dir.path(), script.c_str());
    EXPECT_EQ(run.out, "status " + std::to_string(c.exitStatus) + "\nleft 0\n") << run.err;
    // Stopped part way: the first chunk is in place, the last tile is not.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("t1.png"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("t3000.png"))));
}

INSTANTIATE_TEST_SUITE_P(Signals, GenToolSignal,
                         testing::Values(StopSignal{"INT", 128 + 2}, StopSignal{"TERM", 128 + 15},
                                         StopSignal{"HUP", 128 + 1}),
                         [](const testing::TestParamInfo<StopSignal> &info) {
                             return std::string(info.param.name);
                         });

// Killed outright, a batch leaves the temporaries of the chunk it was writing. The next run that
// writes into that directory removes them, once they are old enough that no writer can still be
// about to lock them, and leaves everything else there as it was.
TEST(GenToolBatch, TheNextRunSweepsTheTemporariesOfAKilledOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Stopped until it is caught with temporaries on disk, then killed.
    const ToolRun run = runShell(dir.path(), R"sh(
printf mine > .frostloom-notours
"$GEN" --count 3000 --seed 1 --tile 't%d.png' --preview 'p%d.png' > lines 2> messages &
pid=$!
while kill -STOP $pid 2> /dev/null && [ "$(ls -A | grep -c '^\.frostloom-[a-z0-9]\{10\}$')" = 0 ]; do
    kill -CONT $pid; sleep 0.01
done
kill -KILL $pid
wait $pid
echo "status $?"
left=$(ls -A | grep -c '^\.frostloom-[a-z0-9]\{10\}$')
[ "$left" -gt 0 ] && echo "left some"
others=$(ls -A | grep -v '^\.frostloom-[a-z0-9]\{10\}$')
# As if the safety margin had passed.
touch -c -d '2 minutes ago' .frostloom-*
"$GEN" --seed 1 --tile again.bmp > /dev/null
echo "second $?"
echo "after $(ls -A | grep -c '^\.frostloom-[a-z0-9]\{10\}$')"
[ "$(ls -A | grep -v -x again.bmp)" = "$others" ] && echo "others kept"
)sh");
    EXPECT_EQ(run.out, "status 137\nleft some\nsecond 0\nafter 0\nothers kept\n") << run.err;
    EXPECT_EQ(readBytes(dir.filePath(QStringLiteral(".frostloom-notours"))), QByteArray("mine"));
}

} // namespace
} // namespace frostloom
