/*
 * Tests ParseGenOptions, which turns the generator's command-line arguments into a GenOptions or
 * throws UsageError. Each rejected case pairs arguments with a fragment the message must contain.
 * The message must also be one displayable line under 400 bytes, which long or control-laden
 * arguments test through escaping and an 80-character shortened echo. Each accepted case describes
 * the expected options as edits to a default GenOptions, and every field is then compared. A last
 * test checks that EntryLength counts UTF-16 units.
 */
#include "genoptions.h"

#include "names.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace frostloom {
namespace {

using Args = std::vector<std::string_view>;

// Runs the parser only for its throw. It gives the UsageError text, or nothing when the arguments
// are accepted, which the rejection test counts as a failure. Exceptions of other types are not
// caught here and end the test.
std::optional<std::string> usageErrorOf(const Args &args)
{
    try {
        (void)ParseGenOptions(args);
    } catch (const UsageError &error) {
        return error.what();
    }
    return std::nullopt;
}

// Builds the trace line shown on failure: the arguments separated by single spaces, unquoted, so
// an argument that holds a space reads as two.
std::string joined(const Args &args)
{
    std::string text;
    for (const std::string_view arg : args) {
        if (!text.empty())
            text += ' ';
        text += arg;
    }
    return text;
}

// What a terminal shows as it is: valid UTF-8 without a control character.
bool showsAsItIs(const std::string &text)
{
    // DisplayName returns valid UTF-8 without control characters unchanged and escapes everything
    // else, newlines included. So equality means the text needed no escaping and holds no line
    // break.
    return DisplayName(text) == text;
}

// Longer than any message, and too long to echo whole.
const std::string &hugeArgument()
{
    // 131072 bytes, kept in a function-local static because Args holds string_views. The parameter
    // tables point into this text, so it must outlive them.
    static const std::string text(131072, 'x');
    return text;
}

const std::string &hugeColumnText()
{
    // Column 0 is valid, so only the 131072-byte text is wrong. The message quotes just the text
    // after the equals sign, which is why the expected echo is the same excerpt as for the bare
    // huge argument.
    static const std::string text = "0=" + hugeArgument();
    return text;
}

const std::string &hugeExcerpt()
{
    // The expected echo of hugeArgument: a quote, the first 80 characters, a U+2026 ellipsis
    // marking the cut, and the closing quote.
    static const std::string text = "\"" + std::string(80, 'x') + "\u2026\"";
    return text;
}

struct UsageErrorCase
{
    const char *name;
    Args args;
    // Matched as a substring, so a case pins only the part of the reason it is about.
    std::string_view fragment; // must appear in the message
};

// Lets gtest print a failing parameter by its name instead of dumping the struct's bytes.
void PrintTo(const UsageErrorCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenOptionsUsageError : public testing::TestWithParam<UsageErrorCase>
{
};

TEST_P(GenOptionsUsageError, IsRejectedWithAOneLineReason)
{
    const UsageErrorCase &c = GetParam();
    // Set before the checks, so each failure below names the arguments behind it.
    SCOPED_TRACE(joined(c.args));
    const auto message = usageErrorOf(c.args);
    ASSERT_TRUE(message.has_value()) << "accepted";
    // find gives npos when the fragment is missing; the whole message is printed then, so the
    // actual wording can be compared.
    EXPECT_NE(message->find(c.fragment), std::string::npos) << *message;
    // main() adds the program's name and a hint around it; a newline inside breaks that line,
    // and a control character echoed raw would reach the terminal.
    EXPECT_TRUE(showsAsItIs(*message)) << DisplayName(*message);
    // A huge argument echoed whole would be far past this bound, so the Huge cases fail here
    // unless the echo is shortened.
    EXPECT_LT(message->size(), 400U) << *message;
}

// Each case runs under its own name. Columns are 0 to 4, written as one bare digit, so 5, 01, -1,
// x or nothing are refused and the whole K=text is quoted. Red, green and blue texts take at most
// 3 UTF-16 units; percent has no such limit. With --count above 1, or --edge-set making its 16
// tiles, each output name needs a placeholder. A trailing line feed is refused wherever a command
// line would be printed: with --count, or when no --seed is given.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenOptionsUsageError,
    testing::Values(
        UsageErrorCase{"UnknownOption", {"--color", "0=1"}, "unknown option \"--color\""},
        UsageErrorCase{"BareWord", {"tile.bmp"}, "unexpected operand \"tile.bmp\""},
        UsageErrorCase{"SingleDashLongName", {"-seed", "1"}, "unknown option \"-seed\""},
        UsageErrorCase{"MissingFileName", {"--tile"}, "--tile needs a value"},
        UsageErrorCase{"MissingAssignment", {"--seed", "1", "--red"}, "--red needs a value"},
        UsageErrorCase{"ColumnTooHigh", {"--red", "5=1"}, "not \"5=1\""},
        UsageErrorCase{"ColumnNotADigit", {"--green", "x=1"}, "not \"x=1\""},
        UsageErrorCase{"ColumnWithLeadingZero", {"--blue", "01=1"}, "not \"01=1\""},
        UsageErrorCase{"ColumnNegative", {"--percent", "-1=1"}, "not \"-1=1\""},
        UsageErrorCase{"ColumnMissing", {"--red", "=1"}, "not \"=1\""},
        UsageErrorCase{"NoEqualsSign", {"--percent", "4"}, "not \"4\""},
        UsageErrorCase{"InlineBadColumn", {"--percent=7=1"}, "not \"7=1\""},
        UsageErrorCase{"ColourTooLong", {"--red", "0=1000"}, "longer than the 3 characters"},
        UsageErrorCase{"BlueTooLong", {"--blue", "3=    "}, "longer than the 3 characters"},
        // Three code points, but the one outside the BMP is two UTF-16 units.
        UsageErrorCase{
            "ColourTooLongInUtf16", {"--green", "1=ab\U0001F600"}, "longer than the 3 characters"},
        UsageErrorCase{"SameEntryTwice",
                       {"--red", "2=1", "--red", "2=3"},
                       "--red is given twice for column 2"},
        UsageErrorCase{"SameEntryTwiceInlineAndSeparate",
                       {"--percent=4=1", "--percent", "4=1"},
                       "--percent is given twice for column 4"},
        UsageErrorCase{"SeedThenUniforms",
                       {"--seed", "1", "--uniforms", "u.txt"},
                       "--seed and --uniforms exclude each other"},
        UsageErrorCase{"UniformsThenSeed",
                       {"--uniforms", "-", "--seed", "1"},
                       "--seed and --uniforms exclude each other"},
        UsageErrorCase{"PaletteFileOfAnotherEnding",
                       {"--palette-file", "ice.txt"},
                       "--palette-file wants a name ending in .gpl, .pal or .hex, not \"ice.txt\""},
        UsageErrorCase{"PaletteFileToStandardOutput", {"--palette-file", "-"}, "not \"-\""},
        UsageErrorCase{"IndexedWithAValue", {"--indexed=yes"}, "--indexed takes no value"},
        UsageErrorCase{"SeedNotANumber", {"--seed", "abc"}, "--seed wants a number, not \"abc\""},
        UsageErrorCase{"SeedTrailingText", {"--seed", "12x"}, "not \"12x\""},
        UsageErrorCase{"SeedEmptyInline", {"--seed="}, "--seed wants a number, not \"\""},
        UsageErrorCase{"SeedBeyondFloat", {"--seed", "1e39"}, "not \"1e39\""},
        UsageErrorCase{"SeedNotFinite", {"--seed", "nan"}, "not \"nan\""},
        UsageErrorCase{"StatsWithValue", {"--stats=1"}, "--stats takes no value"},
        UsageErrorCase{"HelpWithValue", {"--help=yes"}, "--help takes no value"},
        UsageErrorCase{"CountZero", {"--count", "0"}, "--count wants a whole number from 1 to"},
        UsageErrorCase{"CountNegative", {"--count", "-3"}, "not \"-3\""},
        UsageErrorCase{"CountFraction", {"--count", "2.5"}, "not \"2.5\""},
        UsageErrorCase{"CountAboveLimit", {"--count", "100001"}, "not \"100001\""},
        UsageErrorCase{"CountBeyondInt", {"--count", "99999999999"}, "not \"99999999999\""},
        // Each tile would restart the list and come out the same.
        UsageErrorCase{"CountWithUniforms",
                       {"--count", "2", "--uniforms", "-"},
                       "--count and --uniforms exclude each other"},
        UsageErrorCase{"CountWithoutPlaceholder",
                       {"--count", "2", "--tile", "Ice.bmp"},
                       "--tile \"Ice.bmp\" needs a placeholder such as %d"},
        UsageErrorCase{"CountWithPlaceholderOnlyInTile",
                       {"--count", "2", "--tile", "t%d.bmp", "--preview", "p.bmp"},
                       "--preview \"p.bmp\" needs a placeholder"},
        UsageErrorCase{"PercentWithoutConversion",
                       {"--count", "1", "--tile", "100%.bmp"},
                       "a % must begin a placeholder such as %d or %03d, or be doubled as %%"},
        UsageErrorCase{"OtherConversion", {"--count", "2", "--preview", "p%s.bmp"}, "p%s.bmp"},
        UsageErrorCase{
            "PlaceholderTooWide", {"--count", "2", "--tile", "t%099d.bmp"}, "wider than 20"},
        UsageErrorCase{"SheetTooWide",
                       {"--count", "1025", "--sheet", "s.bmp"},
                       "--sheet holds at most 1024 previews"},
        UsageErrorCase{"TilesetLayoutWithoutATileset",
                       {"--tile", "t.bmp", "--spacing", "2"},
                       "--spacing lays out a tileset, and no --tileset is given"},
        UsageErrorCase{"NegativeMargin",
                       {"--tileset", "s.png", "--margin", "-1"},
                       "--margin wants a whole number from 0 to 31, not \"-1\""},
        // As wide as a cell, the margin would be counted as one more column.
        UsageErrorCase{"MarginOfACell",
                       {"--tileset", "s.png", "--margin=32"},
                       "--margin wants a whole number from 0 to 31"},
        UsageErrorCase{"ExtrusionBeyondTheTile",
                       {"--tileset", "s.png", "--extrude", "33"},
                       "--extrude wants a whole number from 0 to 32"},
        UsageErrorCase{"NoTilesetColumns",
                       {"--tileset", "s.png", "--tileset-columns", "0"},
                       "--tileset-columns wants a whole number from 1 to 4096"},
        UsageErrorCase{"TilesetToStandardOutput",
                       {"--tileset", "-", "--format", "png"},
                       "--tileset - would send a tileset to standard output"},
        UsageErrorCase{"TilesetWithoutAnImageEnding",
                       {"--tileset", "set"},
                       "--tileset wants a name ending in .png or .bmp, as its .tsx file takes the "
                       "name with that ending replaced, not \"set\""},
        UsageErrorCase{"TilesetOfAnUnwrittenFormat",
                       {"--tileset", "set.jpg", "--format", "png"},
                       "--tileset wants a name ending in .png or .bmp"},
        // The .tsx file is UTF-8 text, which these bytes are not; the directory may be any.
        UsageErrorCase{"TilesetNameNotUtf8",
                       {"--tileset", "d\xE9/caf\xE9.png"},
                       "--tileset \"d\\xE9/caf\\xE9.png\" is not plain UTF-8 text"},
        UsageErrorCase{"TilesetTooManyTiles",
                       {"--count", "4097", "--tile", "t%d.bmp", "--tileset", "s.png"},
                       "--tileset holds at most 4096 tiles, not 4097"},
        UsageErrorCase{"TilesetTooLarge",
                       {"--count", "4096", "--tileset", "s.png", "--spacing", "256"},
                       "--tileset would be 18176 x 18176 pixels, more than the 67108864 a tileset "
                       "may hold"},
        // What is echoed is shortened, and shown with its control characters and stray bytes
        // escaped.
        UsageErrorCase{"HugeArgument", {hugeArgument()}, hugeExcerpt()},
        UsageErrorCase{"HugeSeed", {"--seed", hugeArgument()}, hugeExcerpt()},
        UsageErrorCase{"HugeColumnText", {"--red", hugeColumnText()}, hugeExcerpt()},
        UsageErrorCase{"HugePattern", {"--count", "2", "--tile", hugeArgument()}, hugeExcerpt()},
        UsageErrorCase{
            "EscapeInArgument", {"--tile\x1b]0;x\a"}, "unknown option \"--tile\\x1B]0;x\\x07\""},
        UsageErrorCase{"BellInSeed", {"--seed", "1\a"}, "not \"1\\x07\""},
        UsageErrorCase{"CarriageReturnInCount", {"--count", "2\r"}, "not \"2\\x0D\""},
        UsageErrorCase{"StrayByteInColumn", {"--red", "9=\xe9"}, "not \"9=\\xE9\""},
        UsageErrorCase{"EscapeInColourText", {"--blue", "1=\x1b[2J"}, "1=\"\\x1B[2J\" is longer"},
        UsageErrorCase{"EscapeInPattern",
                       {"--count", "2", "--tile", "\x1b%s"},
                       "--tile \"\\x1B%s\": a % must"},
        // A batch prints a command line for every tile, and none gives back a trailing line
        // feed.
        UsageErrorCase{"TileEndsInLineFeed",
                       {"--count", "1", "--tile", "ice.bmp\n"},
                       "--tile \"ice.bmp\\x0A\" ends in a line feed, and no command line printed "
                       "for a tile could give that name back"},
        UsageErrorCase{"PreviewEndsInLineFeed",
                       {"--preview", "p%d\n\n", "--count", "2"},
                       "--preview \"p%d\\x0A\\x0A\" ends in a line feed"},
        UsageErrorCase{"PercentEndsInLineFeed",
                       {"--count", "3", "--percent", "4=30\n"},
                       "--percent 4=\"30\\x0A\" ends in a line feed, and no command line printed "
                       "for a tile could give that text back"},
        UsageErrorCase{
            "ColourEndsInLineFeed", {"--green=2=\n", "--count=1"}, "--green 2=\"\\x0A\" ends"},
        // A run that picks its own seed prints its line too, and so does a sheet's batch.
        UsageErrorCase{"TileEndsInLineFeedWithoutSeed",
                       {"--tile", "ice\n"},
                       "--tile \"ice\\x0A\" ends in a line feed"},
        UsageErrorCase{"SheetEndsInLineFeed",
                       {"--count", "2", "--seed", "1", "--sheet", "s\n"},
                       "--sheet \"s\\x0A\" ends in a line feed, and no command line printed for "
                       "the sheet could give that name back"},
        UsageErrorCase{"ColourWithoutHash", {"--colour", "1=0aff80"}, "--colour wants K=#RRGGBB"},
        UsageErrorCase{"ColourShort", {"--colour", "1=#0aff8"}, "not \"1=#0aff8\""},
        UsageErrorCase{"ColourLong", {"--colour", "1=#0aff80f"}, "not \"1=#0aff80f\""},
        UsageErrorCase{"ColourNotHex", {"--colour=1=#0aff8g"}, "not \"1=#0aff8g\""},
        UsageErrorCase{"ColourColumnTooHigh", {"--colour", "5=#000000"}, "not \"5=#000000\""},
        UsageErrorCase{"ColourMissingValue", {"--colour"}, "--colour needs a value"},
        UsageErrorCase{"ColourThenRed",
                       {"--colour", "1=#000000", "--red", "1=5"},
                       "--colour and --red both set the red of column 1"},
        UsageErrorCase{"BlueThenColour",
                       {"--blue", "3=1", "--colour", "3=#000000"},
                       "--blue and --colour both set the blue of column 3"},
        UsageErrorCase{"ColourTwice",
                       {"--colour", "0=#000000", "--colour=0=#ffffff"},
                       "--colour is given twice for column 0"},
        // A file whose content contradicts its name is refused, whatever --format asks for.
        UsageErrorCase{"TileOfAnUnwrittenFormat",
                       {"--tile", "t.jpg"},
                       "--tile \"t.jpg\" ends in .jpg, an image format that is not written here"},
        UsageErrorCase{"PreviewPatternOfAnUnwrittenFormat",
                       {"--count", "2", "--preview", "p%d.JPEG", "--format", "png"},
                       "--preview \"p%d.JPEG\" ends in .JPEG"},
        UsageErrorCase{"SheetOfAnUnwrittenFormat",
                       {"--sheet", "s.tif", "--format", "bmp"},
                       "--sheet \"s.tif\" ends in .tif"},
        UsageErrorCase{"FormatOfAnUnwrittenKind", {"--format", "JPG"}, "not \"JPG\""},
        UsageErrorCase{"MatchingEdgesAlone",
                       {"--matching-edges", "--stats"},
                       "--matching-edges needs --count N, the tiles of the set, or --set-index I"},
        UsageErrorCase{"MatchingEdgesWithAValue", {"--matching-edges=1"}, "takes no value"},
        UsageErrorCase{"BothSetModes",
                       {"--matching-edges", "--edge-set", "--count", "16"},
                       "--matching-edges and --edge-set exclude each other"},
        UsageErrorCase{"SetIndexWithoutASet",
                       {"--set-index", "2"},
                       "--set-index needs --matching-edges or --edge-set"},
        UsageErrorCase{"SetIndexZero",
                       {"--matching-edges", "--set-index", "0"},
                       "--set-index wants a whole number from 1 to"},
        UsageErrorCase{"SetIndexWithCount",
                       {"--matching-edges", "--count", "3", "--set-index", "2"},
                       "--set-index and --count exclude each other"},
        UsageErrorCase{"SetIndexBeyondTheEdgeSet",
                       {"--edge-set", "--set-index", "17"},
                       "--set-index wants a whole number from 1 to 16 with --edge-set, not 17"},
        UsageErrorCase{"EdgeSetOfAnotherCount",
                       {"--edge-set", "--count", "4"},
                       "--edge-set makes its 16 tiles: leave --count out or give 16, not 4"},
        // Not the --count it stands for: the user gave none.
        UsageErrorCase{"EdgeSetWithUniforms",
                       {"--edge-set", "--uniforms", "-"},
                       "--edge-set and --uniforms exclude each other"},
        UsageErrorCase{"MatchingEdgesWithUniforms",
                       {"--uniforms", "u.txt", "--matching-edges", "--set-index", "1"},
                       "--matching-edges and --uniforms exclude each other"},
        UsageErrorCase{"EdgeSetTileWithoutPlaceholder",
                       {"--edge-set", "--tile", "e.png"},
                       "--tile \"e.png\" needs a placeholder such as %d"}),
    [](const testing::TestParamInfo<UsageErrorCase> &info) { return info.param.name; });

// An accepted command line and the edits that turn a default GenOptions into what the parser must
// return, so a case lists only the fields it changes.
struct AcceptedCase
{
    const char *name;
    Args args;
    std::function<void(GenOptions &)> expect; // applied to a default GenOptions
};

void PrintTo(const AcceptedCase &c, std::ostream *os)
{
    *os << c.name;
}

class GenOptionsAccepted : public testing::TestWithParam<AcceptedCase>
{
};

// Parses the arguments and compares the result field by field with the expected options. Each
// column's four texts are checked under a trace naming the column.
TEST_P(GenOptionsAccepted, GivesTheExpectedOptions)
{
    const AcceptedCase &c = GetParam();
    SCOPED_TRACE(joined(c.args));
    // The expected value starts from the defaults as well, so any field a case leaves alone must
    // come out of the parser at its default.
    GenOptions expected;
    c.expect(expected);

    GenOptions actual;
    // A throw inside ASSERT_NO_THROW ends this case as a failure before any field is compared.
    ASSERT_NO_THROW(actual = ParseGenOptions(c.args));
    // kColumnCount bounds the loop. A mismatch is reported with the column it sits in, not as a
    // difference of whole structs.
    for (int k = 0; k < kColumnCount; ++k) {
        SCOPED_TRACE("column " + std::to_string(k));
        const auto i = static_cast<std::size_t>(k);
        EXPECT_EQ(actual.columns[i].red, expected.columns[i].red);
        EXPECT_EQ(actual.columns[i].green, expected.columns[i].green);
        EXPECT_EQ(actual.columns[i].blue, expected.columns[i].blue);
        EXPECT_EQ(actual.columns[i].percent, expected.columns[i].percent);
    }
    // Floats are compared exactly. Expected seeds are written as float literals such as 0.1F, so
    // both sides round the same decimal to the same float.
    EXPECT_EQ(actual.seed, expected.seed);
    EXPECT_EQ(actual.uniformsFile, expected.uniformsFile);
    EXPECT_EQ(actual.tileFile, expected.tileFile);
    EXPECT_EQ(actual.previewFile, expected.previewFile);
    EXPECT_EQ(actual.count, expected.count);
    EXPECT_EQ(actual.sheetFile, expected.sheetFile);
    EXPECT_EQ(actual.format, expected.format);
    EXPECT_EQ(actual.indexed, expected.indexed);
    EXPECT_EQ(actual.paletteFile, expected.paletteFile);
    EXPECT_EQ(actual.matchingEdges, expected.matchingEdges);
    EXPECT_EQ(actual.edgeSet, expected.edgeSet);
    EXPECT_EQ(actual.setIndex, expected.setIndex);
    EXPECT_EQ(actual.tilesetFile, expected.tilesetFile);
    EXPECT_EQ(actual.tilesetColumns, expected.tilesetColumns);
    EXPECT_EQ(actual.margin, expected.margin);
    EXPECT_EQ(actual.spacing, expected.spacing);
    EXPECT_EQ(actual.extrude, expected.extrude);
    EXPECT_EQ(actual.stats, expected.stats);
    EXPECT_EQ(actual.help, expected.help);
    EXPECT_EQ(actual.version, expected.version);
}

// NothingGiven checks that an empty argument list parses to exactly the defaults. The other
// lambdas set only what the arguments change.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenOptionsAccepted,
    testing::Values(
        AcceptedCase{"NothingGiven", {}, [](GenOptions &) {}},
        AcceptedCase{"MatchingEdgesBatch",
                     {"--matching-edges", "--count", "4", "--stats"},
                     [](GenOptions &o) {
                         o.matchingEdges = true;
                         // --matching-edges needs this --count or a --set-index; alone it is
                         // refused, as MatchingEdgesAlone shows.
                         o.count = 4;
                         o.stats = true;
                     }},
        AcceptedCase{"EdgeSetAloneIsItsSixteenTiles",
                     {"--edge-set", "--tile", "e%d.png"},
                     [](GenOptions &o) {
                         o.edgeSet = true;
                         // --edge-set without --count still gives a count of 16, its fixed number
                         // of tiles. Any other count is refused.
                         o.count = 16;
                         o.tileFile = "e%d.png";
                     }},
        AcceptedCase{"EdgeSetWithItsCount",
                     {"--count=16", "--edge-set", "--stats"},
                     [](GenOptions &o) {
                         o.edgeSet = true;
                         // Giving --count 16 next to --edge-set comes out the same as leaving it
                         // out.
                         o.count = 16;
                         o.stats = true;
                     }},
        AcceptedCase{"OneTileOfAnEdgeSet",
                     {"--edge-set", "--set-index", "16", "--seed", "2", "--tile", "e.png"},
                     [](GenOptions &o) {
                         o.edgeSet = true;
                         // With --set-index only one tile of the set is made. So count stays at
                         // its default, and the tile name needs no placeholder.
                         o.setIndex = 16;
                         o.seed = 2.0F;
                         o.tileFile = "e.png";
                     }},
        AcceptedCase{"OneTileOfAVariantSet",
                     {"--set-index=99999", "--matching-edges", "--stats"},
                     [](GenOptions &o) {
                         o.matchingEdges = true;
                         // 99999 is accepted with --matching-edges, while --edge-set caps the
                         // index at 16, so the upper bound depends on the set mode.
                         o.setIndex = 99999;
                         o.stats = true;
                     }},
        AcceptedCase{"TextSplitAtFirstEquals",
                     {"--percent", "4=1=2"},
                     [](GenOptions &o) { o.columns[4].percent = "1=2"; }},
        AcceptedCase{"EmptyText", {"--blue", "2="}, [](GenOptions &o) { o.columns[2].blue = ""; }},
        AcceptedCase{"IndexedWithAPaletteFileOfAnyCase",
                     {"--indexed", "--palette-file=Ice.GPL"},
                     [](GenOptions &o) {
                         o.indexed = true;
                         // The ending is checked in any letter case, and the name is stored as
                         // typed, case included.
                         o.paletteFile = "Ice.GPL";
                     }},
        // Any case of ending, and the largest layout within the bounds.
        AcceptedCase{"TilesetWithItsLayout",
                     {"--count", "16", "--tileset", "d\xE9/Set.BMP", "--tileset-columns=4",
                      "--margin", "31", "--spacing", "0", "--extrude", "32"},
                     [](GenOptions &o) {
                         o.count = 16;
                         // The directory part may hold bytes that are not UTF-8. Only the file
                         // name must be plain UTF-8, as TilesetNameNotUtf8 shows.
                         o.tilesetFile = "d\xE9/Set.BMP";
                         o.tilesetColumns = 4;
                         // 31 and 32 are the largest margin and extrusion taken; one more of
                         // either is refused in the rejection table.
                         o.margin = 31;
                         o.spacing = 0;
                         o.extrude = 32;
                     }},
        AcceptedCase{"InlineForm", {"--red=0=12"}, [](GenOptions &o) { o.columns[0].red = "12"; }},
        // Taken as typed: the entries read the number later, so blanks and letters stay.
        AcceptedCase{"TextKeptVerbatim",
                     {"--green", "3= 7x"},
                     [](GenOptions &o) { o.columns[3].green = " 7x"; }},
        // Six bytes of UTF-8, but three characters to the entry.
        AcceptedCase{"ThreeTwoByteCharacters",
                     {"--red", "1=\u00e9\u00e9\u00e9"},
                     [](GenOptions &o) { o.columns[1].red = "\u00e9\u00e9\u00e9"; }},
        AcceptedCase{"SurrogatePairFillsThree",
                     {"--blue", "4=a\U0001F600"},
                     [](GenOptions &o) { o.columns[4].blue = "a\U0001F600"; }},
        AcceptedCase{"PercentHasNoLengthLimit",
                     {"--percent", "0=12345"},
                     [](GenOptions &o) { o.columns[0].percent = "12345"; }},
        AcceptedCase{"SameEntryOtherColumns",
                     {"--red", "0=1", "--red", "4=2", "--green", "0=3"},
                     [](GenOptions &o) {
                         // One entry per column and colour: the same option for another column, or
                         // another colour of the same column, counts as no repeat.
                         o.columns[0].red = "1";
                         o.columns[4].red = "2";
                         o.columns[0].green = "3";
                     }},
        AcceptedCase{"Seed", {"--seed", "1.5"}, [](GenOptions &o) { o.seed = 1.5F; }},
        AcceptedCase{
            "NegativeSeedInline", {"--seed=-2e3"}, [](GenOptions &o) { o.seed = -2000.0F; }},
        AcceptedCase{"SeedRoundedToFloat", {"--seed", "0.1"}, [](GenOptions &o) { o.seed = 0.1F; }},
        AcceptedCase{"UniformsFromStandardInput",
                     {"--uniforms", "-"},
                     [](GenOptions &o) { o.uniformsFile = "-"; }},
        AcceptedCase{"OutputsAndFlags",
                     {"--tile", "t.bmp", "--preview=p.bmp", "--stats", "-h", "--version"},
                     [](GenOptions &o) {
                         o.tileFile = "t.bmp";
                         o.previewFile = "p.bmp";
                         o.stats = true;
                         // -h sets help. Parsing goes on past these flags, so the options after
                         // them are still read.
                         o.help = true;
                         o.version = true;
                     }},
        // A value is taken whole even when it looks like an option.
        AcceptedCase{"FileNamedLikeAnOption",
                     {"--tile", "--stats"},
                     [](GenOptions &o) { o.tileFile = "--stats"; }},
        // Without --count a name is not a pattern: a percent sign is only a character.
        AcceptedCase{"PercentInAPlainName",
                     {"--tile", "100%.bmp"},
                     [](GenOptions &o) { o.tileFile = "100%.bmp"; }},
        AcceptedCase{"OneTileNeedsNoPlaceholder",
                     {"--count", "1", "--tile", "Ice.bmp", "--sheet=s.bmp"},
                     [](GenOptions &o) {
                         o.count = 1;
                         // With a count of one there is a single tile, so a fixed name is allowed
                         // and no placeholder is required.
                         o.tileFile = "Ice.bmp";
                         o.sheetFile = "s.bmp";
                     }},
        AcceptedCase{"CountWithSeedAndPatterns",
                     {"--seed", "5", "--count=1024", "--tile", "t%d.bmp", "--preview", "p%04d.bmp",
                      "--sheet", "t%d.bmp"},
                     [](GenOptions &o) {
                         o.seed = 5.0F;
                         o.count = 1024;
                         o.tileFile = "t%d.bmp";
                         o.previewFile = "p%04d.bmp";
                         o.sheetFile = "t%d.bmp"; // taken as it stands, so no tile's name
                     }},
        // Without --count a run given its seed prints no command line, so any name will do.
        AcceptedCase{"LineFeedAtTheEndWithoutCount",
                     {"--tile", "ice\n", "--percent", "4=5\n", "--seed", "1"},
                     [](GenOptions &o) {
                         o.tileFile = "ice\n";
                         o.columns[4].percent = "5\n";
                         // Without this seed the run would pick its own and print its command
                         // line. Then the trailing line feeds would be refused, as
                         // TileEndsInLineFeedWithoutSeed shows.
                         o.seed = 1.0F;
                     }},
        AcceptedCase{"FormatInAnyCase",
                     {"--format", "PNG", "--format=Bmp", "--format", "pNg"},
                     [](GenOptions &o) { o.format = ImageFormat::Png; }},
        AcceptedCase{"ColourSetsThreeEntriesInDecimal",
                     {"--colour", "2=#0aFf80"},
                     [](GenOptions &o) {
                         // #RRGGBB is split into three hex bytes, read in either letter case and
                         // stored as decimal text: 0a is 10, Ff is 255, 80 is 128.
                         o.columns[2].red = "10";
                         o.columns[2].green = "255";
                         o.columns[2].blue = "128";
                     }},
        AcceptedCase{"ColourBesideOtherEntries",
                     {"--percent", "1=50", "--colour=1=#000000", "--red", "2=5"},
                     [](GenOptions &o) {
                         // The braces list red, green, blue and percent in that order. --colour
                         // sets the three colours to 0 and keeps the percent given before it.
                         o.columns[1] = {"0", "0", "0", "50"};
                         o.columns[2].red = "5";
                     }},
        AcceptedCase{"LineFeedInsideWithCount",
                     {"--count", "1", "--tile", "a\nb.bmp", "--percent", "4=\n5"},
                     [](GenOptions &o) {
                         o.count = 1;
                         // A line feed inside a name or text passes even with --count. Only one at
                         // the end is refused.
                         o.tileFile = "a\nb.bmp";
                         o.columns[4].percent = "\n5";
                     }}),
    [](const testing::TestParamInfo<AcceptedCase> &info) { return info.param.name; });

// EntryLength counts UTF-16 units, the measure of the 3-character limit in the rejection table. A
// code point up to U+FFFF counts as one unit; one that needs a surrogate pair counts as two.
TEST(EntryLength, CountsUtf16Units)
{
    const std::vector<std::pair<std::string_view, std::size_t>> cases{
        {"", 0},
        {"abc", 3},
        {"\u00e9", 1},     // two bytes
        {"\u20ac", 1},     // three bytes
        {"\U0001F600", 2}, // four bytes, a surrogate pair
        {"a\U0001F600\u00e9b", 5},
    };
    for (const auto &[text, units] : cases) {
        SCOPED_TRACE(std::string(text));
        // In the mixed case, a counts 1, the four-byte character 2, é 1 and b 1, so 8 bytes give 5
        // units.
        EXPECT_EQ(EntryLength(text), units);
    }
}

} // namespace
} // namespace frostloom
