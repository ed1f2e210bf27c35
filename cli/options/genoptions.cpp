#include "genoptions.h"

#include "edgeset.h"
#include "exactfloat.h"
#include "names.h"
#include "outputnames.h"
#include "palette.h"
#include "remakecommand.h"
#include "tilesetlayout.h"
#include "uniformsreader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace frostloom {

namespace {

// The arguments in the order they come, one option at a time with its value.
class Arguments
{
public:
    explicit Arguments(std::span<const std::string_view> args) : m_args(args) {}

    bool atEnd() const { return m_next >= m_args.size(); }

    // Moves on to the next argument; an option written "--name=value" holds its value.
    void takeNext()
    {
        m_argument = m_args[m_next++];
        m_name = m_argument;
        m_inlineValue.reset();
        if (!m_argument.starts_with("--"))
            return;
        if (const auto eq = m_argument.find('='); eq != std::string_view::npos) {
            m_name = m_argument.substr(0, eq);
            m_inlineValue = m_argument.substr(eq + 1);
        }
    }

    std::string_view argument() const { return m_argument; }
    std::string_view name() const { return m_name; }

    // The value after "=", or else the next argument, which it uses up.
    std::string_view value()
    {
        if (m_inlineValue)
            return *m_inlineValue;
        if (atEnd())
            throw UsageError(std::string(m_name) + " needs a value");
        return m_args[m_next++];
    }

    // For an option that is a switch.
    void noValue() const
    {
        if (m_inlineValue)
            throw UsageError(std::string(m_name) + " takes no value");
    }

    // A count from least to most, written in decimal digits and nothing else.
    int wholeNumber(int most, int least = 1)
    {
        const std::string_view text = value();
        int number = 0;
        const char *last = text.data() + text.size();
        const auto result = std::from_chars(text.data(), last, number);
        if (result.ec != std::errc() || result.ptr != last || number < least || number > most) {
            throw UsageError(std::string(m_name) + " wants a whole number from "
                             + std::to_string(least) + " to " + std::to_string(most) + ", not "
                             + Quoted(text));
        }
        return number;
    }

    // The tool takes no operands, so whatever follows the end of the options is one.
    void endOfOptions() const
    {
        if (!atEnd())
            throw UsageError("unexpected operand " + Quoted(m_args[m_next]));
    }

private:
    std::span<const std::string_view> m_args;
    std::size_t m_next = 0;
    std::string_view m_argument;
    std::string_view m_name;
    std::optional<std::string_view> m_inlineValue;
};

std::optional<Entry> entryFor(std::string_view option)
{
    for (const Entry entry : kEntries) {
        if (option == EntryOption(entry))
            return entry;
    }
    return std::nullopt;
}

// Which option set each entry of each column, so that each is set at most once.
using GivenEntries = std::map<std::pair<Entry, int>, std::string>;

void setEntry(GivenEntries &given, const std::string &option, Entry entry, int k)
{
    const auto [place, fresh] = given.try_emplace({entry, k}, option);
    if (fresh)
        return;
    if (place->second == option)
        throw UsageError(option + " is given twice for column " + std::to_string(k));
    throw UsageError(place->second + " and " + option + " both set the "
                     + std::string(EntryOption(entry).substr(2)) + " of column "
                     + std::to_string(k));
}

// The column of "K=...", or nothing when K is not one digit from 0 to 4.
std::optional<int> columnOf(std::string_view assignment)
{
    const auto eq = assignment.find('=');
    const std::string_view column = assignment.substr(0, eq);
    if (eq == std::string_view::npos || column.size() != 1 || column[0] < '0' || column[0] > '4')
        return std::nullopt;
    return column[0] - '0';
}

// "--red K=TEXT" and its kind.
void readEntry(Entry entry, Arguments &args, GenOptions &options, GivenEntries &given)
{
    const std::string name(args.name());
    const std::string_view assignment = args.value();
    const std::optional<int> k = columnOf(assignment);
    if (!k) {
        throw UsageError(name + " wants K=TEXT with a column K from 0 to 4, not "
                         + Quoted(assignment));
    }
    const std::string_view text = assignment.substr(2);
    if (entry != Entry::Percent
        && EntryLength(text) > static_cast<std::size_t>(kColourEntryLength)) {
        throw UsageError(name + " " + std::to_string(*k) + "=" + Quoted(text)
                         + " is longer than the 3 characters a colour entry holds");
    }
    setEntry(given, name, entry, *k);
    EntryText(options.columns[static_cast<std::size_t>(*k)], entry) = std::string(text);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "--colour K=#RRGGBB": the column's red, green and blue entries as the decimal texts the window
// would hold, so that the tile's line gives them back as --red, --green and --blue.
void readColour(Arguments &args, GenOptions &options, GivenEntries &given)
{
    const std::string name(args.name());
    const std::string_view assignment = args.value();
    const std::optional<int> k = columnOf(assignment);
    const std::string_view hex = assignment.substr(std::min<std::size_t>(assignment.size(), 3));
    const bool wellFormed =
        k && assignment.size() == 9 && assignment[2] == '#'
        && std::all_of(hex.begin(), hex.end(), [](char c) { return hexDigit(c) >= 0; });
    if (!wellFormed) {
        throw UsageError(name
                         + " wants K=#RRGGBB with a column K from 0 to 4 and six hex "
                           "digits, not "
                         + Quoted(assignment));
    }
    ColumnTexts &texts = options.columns[static_cast<std::size_t>(*k)];
    for (std::size_t i = 0; i < 3; ++i) {
        const Entry entry = kEntries.at(i);
        setEntry(given, name, entry, *k);
        const int component = hexDigit(hex[2 * i]) * 16 + hexDigit(hex[2 * i + 1]);
        EntryText(texts, entry) = std::to_string(component);
    }
}

void readSeed(Arguments &args, GenOptions &options)
{
    const std::string_view text = args.value();
    options.seed = ParseSeed(text);
    if (!options.seed)
        throw UsageError("--seed wants a number, not " + Quoted(text));
}

void readFormat(Arguments &args, GenOptions &options)
{
    const std::string_view text = args.value();
    options.format = FormatNamed(text);
    if (!options.format)
        throw UsageError("--format wants bmp or png, not " + Quoted(text));
}

void readPaletteFile(Arguments &args, GenOptions &options)
{
    const std::string_view name = args.value();
    if (!PaletteFileFormatForName(name)) {
        throw UsageError("--palette-file wants a name ending in " + std::string(kPaletteFileEndings)
                         + ", not " + Quoted(name));
    }
    options.paletteFile = std::string(name);
}

template <std::optional<std::string> GenOptions::*file>
void readFileName(Arguments &args, GenOptions &options)
{
    options.*file = std::string(args.value());
}

template <std::optional<int> GenOptions::*number, int most>
void readWholeNumber(Arguments &args, GenOptions &options)
{
    options.*number = args.wholeNumber(most);
}

// A size in pixels, which may be none.
template <std::optional<int> GenOptions::*number, int most>
void readPixels(Arguments &args, GenOptions &options)
{
    options.*number = args.wholeNumber(most, 0);
}

template <bool GenOptions::*flag> void readSwitch(Arguments &args, GenOptions &options)
{
    args.noValue();
    options.*flag = true;
}

using OptionReader = void (*)(Arguments &, GenOptions &);

struct NamedOption
{
    std::string_view name;
    OptionReader read;
};

// Every option but the colour entries.
constexpr NamedOption kOptions[] = {
    {"--seed", readSeed},
    {"--uniforms", readFileName<&GenOptions::uniformsFile>},
    {"--tile", readFileName<&GenOptions::tileFile>},
    {"--preview", readFileName<&GenOptions::previewFile>},
    {"--count", readWholeNumber<&GenOptions::count, kMaxCount>},
    {"--sheet", readFileName<&GenOptions::sheetFile>},
    {"--sheet-columns", readWholeNumber<&GenOptions::sheetColumns, kMaxSheetCount>},
    {"--tileset", readFileName<&GenOptions::tilesetFile>},
    {"--tileset-columns", readWholeNumber<&GenOptions::tilesetColumns, kMaxTilesetCount>},
    {"--margin", readPixels<&GenOptions::margin, kMaxTilesetMargin>},
    {"--spacing", readPixels<&GenOptions::spacing, kMaxTilesetSpacing>},
    {"--extrude", readPixels<&GenOptions::extrude, kMaxTilesetExtrude>},
    {"--format", readFormat},
    {"--indexed", readSwitch<&GenOptions::indexed>},
    {"--palette-file", readPaletteFile},
    {"--matching-edges", readSwitch<&GenOptions::matchingEdges>},
    {"--edge-set", readSwitch<&GenOptions::edgeSet>},
    {"--set-index", readWholeNumber<&GenOptions::setIndex, kMaxCount>},
    {"--stats", readSwitch<&GenOptions::stats>},
    {"--help", readSwitch<&GenOptions::help>},
    {"-h", readSwitch<&GenOptions::help>},
    {"--version", readSwitch<&GenOptions::version>},
};

OptionReader readerFor(std::string_view name)
{
    for (const NamedOption &option : kOptions) {
        if (option.name == name)
            return option.read;
    }
    return nullptr;
}

[[noreturn]] void refuseArgument(std::string_view arg)
{
    if (!arg.starts_with('-') || arg == kStandardOutput)
        throw UsageError("unexpected operand " + Quoted(arg));
    throw UsageError("unknown option " + Quoted(arg));
}

void checkRandomSource(const GenOptions &options)
{
    if (options.seed && options.uniformsFile)
        throw UsageError("--seed and --uniforms exclude each other");
    if (options.count && options.uniformsFile) {
        // The list starts again for every tile, so all of them would come out the same.
        throw UsageError("--count and --uniforms exclude each other");
    }
}

// A set is drawn from its seeds and made one tile at a time or whole, and an edge set is sixteen
// tiles.
void checkSetModes(const GenOptions &options)
{
    if (options.matchingEdges && options.edgeSet)
        throw UsageError("--matching-edges and --edge-set exclude each other");
    const char *mode = options.matchingEdges ? "--matching-edges"
                       : options.edgeSet     ? "--edge-set"
                                             : nullptr;
    if (mode == nullptr) {
        if (options.setIndex)
            throw UsageError("--set-index needs --matching-edges or --edge-set, the set it is in");
        return;
    }
    if (options.uniformsFile) {
        throw UsageError(std::string(mode)
                         + " and --uniforms exclude each other: a set is drawn from its seeds");
    }
    if (options.setIndex && options.count) {
        throw UsageError("--set-index and --count exclude each other: --set-index makes one tile "
                         "of a set");
    }
    if (options.edgeSet && options.setIndex && *options.setIndex > kEdgeSetSize) {
        throw UsageError("--set-index wants a whole number from 1 to "
                         + std::to_string(kEdgeSetSize) + " with --edge-set, not "
                         + std::to_string(*options.setIndex));
    }
    if (options.edgeSet && options.count && *options.count != kEdgeSetSize) {
        throw UsageError("--edge-set makes its " + std::to_string(kEdgeSetSize)
                         + " tiles: leave --count out or give " + std::to_string(kEdgeSetSize)
                         + ", not " + std::to_string(*options.count));
    }
    if (options.matchingEdges && !options.count && !options.setIndex) {
        throw UsageError(
            "--matching-edges needs --count N, the tiles of the set, or --set-index I, "
            "one tile of it");
    }
}

// Every tile's line gives the column texts and the names back as they were typed, and no
// one-line form does that for a text that ends in a line feed: the shell drops it.
void checkRemakeable(const GenOptions &options)
{
    for (int k = 0; k < kColumnCount; ++k) {
        for (const Entry entry : kEntries) {
            const std::string &text =
                EntryText(options.columns[static_cast<std::size_t>(k)], entry);
            if (!QuotableOnOneLine(text)) {
                throw UsageError(std::string(EntryOption(entry)) + " " + std::to_string(k) + "="
                                 + Quoted(text)
                                 + " ends in a line feed, and no command line printed for a "
                                   "tile could give that text back");
            }
        }
    }
    for (const auto &[option, file] :
         {std::pair{"--tile", &options.tileFile}, std::pair{"--preview", &options.previewFile},
          std::pair{"--sheet", &options.sheetFile}}) {
        if (*file && !QuotableOnOneLine(**file)) {
            const std::string_view whose =
                std::string_view(option) == "--sheet" ? "the sheet" : "a tile";
            throw UsageError(std::string(option) + " " + Quoted(**file)
                             + " ends in a line feed, and no command line printed for "
                             + std::string(whose) + " could give that name back");
        }
    }
}

// Binary data goes to standard output only where it is asked for in so many words, once, and
// whole: a picture cannot share the stream with another.
void checkStandardOutput(const GenOptions &options)
{
    const std::pair<const char *, const std::optional<std::string> *> outputs[] = {
        {"--tile", &options.tileFile},
        {"--preview", &options.previewFile},
        {"--sheet", &options.sheetFile}};
    const char *first = nullptr;
    for (const auto &[option, file] : outputs) {
        if (!*file || **file != kStandardOutput)
            continue;
        if (first != nullptr) {
            throw UsageError(std::string(first) + " and " + option
                             + " both name standard output (-), which takes one picture");
        }
        first = option;
        if (!options.format) {
            throw UsageError(std::string(option)
                             + " - writes to standard output, which has no name to tell the "
                               "format by: give --format bmp or --format png");
        }
        if (std::string_view(option) != "--sheet" && options.count.value_or(1) > 1) {
            throw UsageError(std::string(option) + " - with --count "
                             + std::to_string(*options.count)
                             + " would put many pictures into one stream; only --sheet can "
                               "go to standard output then");
        }
    }
}

void checkSheetColumns(const GenOptions &options)
{
    if (options.sheetColumns && !options.sheetFile)
        throw UsageError("--sheet-columns lays out a sheet, and no --sheet is given");
}

// The tileset is two files, its picture and the .tsx file named after it, so it needs a name
// of its own and cannot go to standard output.
void checkTileset(const GenOptions &options)
{
    for (const auto &[option, given] :
         {std::pair{"--tileset-columns", options.tilesetColumns.has_value()},
          std::pair{"--margin", options.margin.has_value()},
          std::pair{"--spacing", options.spacing.has_value()},
          std::pair{"--extrude", options.extrude.has_value()}}) {
        if (given && !options.tilesetFile) {
            throw UsageError(std::string(option)
                             + " lays out a tileset, and no --tileset is given");
        }
    }
    if (!options.tilesetFile)
        return;
    if (*options.tilesetFile == kStandardOutput) {
        throw UsageError("--tileset - would send a tileset to standard output, which takes one "
                         "picture, and a tileset is its picture and a .tsx file");
    }
    if (const auto problem = TilesetNameProblem(*options.tilesetFile))
        throw UsageError("--tileset " + *problem);
    const int count = options.count.value_or(1);
    if (count > kMaxTilesetCount) {
        throw UsageError("--tileset holds at most " + std::to_string(kMaxTilesetCount)
                         + " tiles, not " + std::to_string(count));
    }
    const TilesetLayout layout = TilesetLayout::Of(options);
    if (layout.width() * layout.height() > kMaxTilesetPixels) {
        throw UsageError("--tileset would be " + std::to_string(layout.width()) + " x "
                         + std::to_string(layout.height()) + " pixels, more than the "
                         + std::to_string(kMaxTilesetPixels) + " a tileset may hold");
    }
}

void checkSheetSize(const GenOptions &options)
{
    if (options.sheetFile && options.count.value_or(1) > kMaxSheetCount) {
        throw UsageError("--sheet holds at most " + std::to_string(kMaxSheetCount)
                         + " previews, not " + std::to_string(*options.count));
    }
}

// A name is refused for its ending whatever --format asks: the file would contradict its name.
// A pattern's ending is its names' ending, as no placeholder gives letters.
void checkImageNames(const GenOptions &options)
{
    for (const auto &[option, file] :
         {std::pair{"--tile", &options.tileFile}, std::pair{"--preview", &options.previewFile},
          std::pair{"--sheet", &options.sheetFile}}) {
        if (!*file)
            continue;
        if (const auto refusal = RefusedImageName(**file))
            throw UsageError(std::string(option) + " " + *refusal);
    }
}

} // namespace

std::string_view EntryOption(Entry entry)
{
    switch (entry) {
    case Entry::Red: return "--red";
    case Entry::Green: return "--green";
    case Entry::Blue: return "--blue";
    case Entry::Percent: return "--percent";
    }
    return "";
}

std::optional<float> ParseSeed(std::string_view text)
{
    const auto seed = ParseDecimal(text);
    // Up to halfway to the next power of two a number still rounds to the largest float;
    // from there on it would be infinite.
    constexpr double kInfinityFrom = 0x1.ffffffp127;
    if (!seed || std::fabs(*seed) >= kInfinityFrom)
        return std::nullopt;
    constexpr double kLargest = std::numeric_limits<float>::max();
    return RoundToFloat(std::clamp(*seed, -kLargest, kLargest));
}

std::size_t EntryLength(std::string_view utf8)
{
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0U) == 0x80U)
            continue; // a continuation byte belongs to the character before it
        units += byte >= 0xF0U ? 2 : 1;
    }
    return units;
}

GenOptions ParseGenOptions(std::span<const std::string_view> args)
{
    GenOptions options;
    GivenEntries givenEntries;
    Arguments arguments(args);
    while (!arguments.atEnd()) {
        arguments.takeNext();
        if (const auto entry = entryFor(arguments.name()))
            readEntry(*entry, arguments, options, givenEntries);
        else if (arguments.name() == "--colour")
            readColour(arguments, options, givenEntries);
        else if (const OptionReader read = readerFor(arguments.name()))
            read(arguments, options);
        else if (arguments.argument() == "--")
            arguments.endOfOptions();
        else
            refuseArgument(arguments.argument());
    }
    if (options.edgeSet && !options.count && !options.setIndex)
        options.count = kEdgeSetSize;
    ValidateGenOptions(options);
    return options;
}

void ValidateGenOptions(const GenOptions &options)
{
    checkSetModes(options);
    checkRandomSource(options);
    if (PrintsRemakeLines(options))
        checkRemakeable(options);
    checkSheetColumns(options);
    checkStandardOutput(options);
    checkSheetSize(options);
    checkTileset(options);
    // A malformed pattern is a usage error before anything is read or made. Whether two names
    // lead to one file is for the output layer to tell, which sees links and spellings too.
    static_cast<void>(OutputNames(options));
    checkImageNames(options);
}

std::vector<std::string> EntryWarnings(const GenOptions &options, const ColumnSettings &settings)
{
    std::vector<std::string> lines;
    for (int k = 0; k < kColumnCount; ++k) {
        const auto column = static_cast<std::size_t>(k);
        for (const Entry entry : kEntries) {
            const std::string &text = EntryText(options.columns[column], entry);
            if (IsPlainEntry(entry, text))
                continue;
            // Quoted where the bare text would be hard to see: empty, with a blank or a quote in
            // it, or with bytes that are shown as escapes.
            const bool bare = !text.empty() && text.find_first_of(" \t\"") == std::string::npos
                              && DisplayName(text) == text;
            lines.push_back(std::string(EntryOption(entry)) + " " + std::to_string(k) + "="
                            + (bare ? text : Quoted(text)) + " is read as "
                            + std::to_string(SettingValue(settings[column], entry)));
        }
    }
    return lines;
}

std::optional<SetMode> SetModeOf(const GenOptions &options)
{
    if (options.matchingEdges)
        return SetMode::MatchingEdges;
    if (options.edgeSet)
        return SetMode::EdgeSet;
    return std::nullopt;
}

int NearSquareColumns(int count)
{
    int columns = 1;
    while (columns * columns < count)
        ++columns;
    return columns;
}

bool PrintsRemakeLines(const GenOptions &options)
{
    return !options.uniformsFile && (options.count || !options.seed);
}

} // namespace frostloom
