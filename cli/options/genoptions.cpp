#include "genoptions.h"

#include "names.h"
#include "outputnames.h"
#include "remakecommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace frostloom {

namespace {

std::optional<Entry> entryFor(std::string_view option)
{
    for (const Entry entry : kEntries) {
        if (option == EntryOption(entry))
            return entry;
    }
    return std::nullopt;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A whole token must be a finite decimal number that fits a double, nothing before or after it.
std::optional<double> parseDecimal(std::string_view token)
{
    // from_chars takes a leading minus but not a plus.
    if (token.starts_with('+')) {
        token.remove_prefix(1);
        if (token.starts_with('-') || token.starts_with('+'))
            return std::nullopt;
    }
    if (token.empty())
        return std::nullopt;
    double value = 0.0;
    const char *last = token.data() + token.size();
    const auto result = std::from_chars(token.data(), last, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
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
    const auto seed = parseDecimal(text);
    // Up to halfway to the next power of two a number still rounds to the largest float;
    // from there on it would be infinite.
    constexpr double kInfinityFrom = 0x1.ffffffp127;
    if (!seed || std::fabs(*seed) >= kInfinityFrom)
        return std::nullopt;
    constexpr double kLargest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(*seed, -kLargest, kLargest));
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
    std::set<std::pair<Entry, int>> given;

    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--")) {
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        }
        const auto value = [&]() -> std::string_view {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= args.size())
                throw UsageError(std::string(name) + " needs a value");
            return args[++i];
        };
        // A count from 1 to most, written in decimal digits and nothing else.
        const auto wholeNumber = [&](std::string_view text, int most) {
            int number = 0;
            const char *last = text.data() + text.size();
            const auto result = std::from_chars(text.data(), last, number);
            if (result.ec != std::errc() || result.ptr != last || number < 1 || number > most) {
                throw UsageError(std::string(name) + " wants a whole number from 1 to "
                                 + std::to_string(most) + ", not " + Quoted(text));
            }
            return number;
        };
        const auto flag = [&] {
            if (inlineValue)
                throw UsageError(std::string(name) + " takes no value");
        };

        if (const auto entry = entryFor(name)) {
            const std::string_view assignment = value();
            const auto eq = assignment.find('=');
            const std::string_view column = assignment.substr(0, eq);
            if (eq == std::string_view::npos || column.size() != 1 || column[0] < '0'
                || column[0] > '4') {
                throw UsageError(std::string(name)
                                 + " wants K=TEXT with a column K from 0 to 4, not "
                                 + Quoted(assignment));
            }
            const int k = column[0] - '0';
            const std::string_view text = assignment.substr(eq + 1);
            if (*entry != Entry::Percent
                && EntryLength(text) > static_cast<std::size_t>(kColourEntryLength)) {
                throw UsageError(std::string(name) + " " + std::to_string(k) + "=" + Quoted(text)
                                 + " is longer than the 3 characters a colour entry holds");
            }
            if (!given.insert({*entry, k}).second)
                throw UsageError(std::string(name) + " is given twice for column "
                                 + std::to_string(k));
            EntryText(options.columns[static_cast<std::size_t>(k)], *entry) = std::string(text);
        } else if (name == "--seed") {
            const std::string_view text = value();
            options.seed = ParseSeed(text);
            if (!options.seed)
                throw UsageError("--seed wants a number, not " + Quoted(text));
        } else if (name == "--uniforms") {
            options.uniformsFile = std::string(value());
        } else if (name == "--tile") {
            options.tileFile = std::string(value());
        } else if (name == "--preview") {
            options.previewFile = std::string(value());
        } else if (name == "--count") {
            options.count = wholeNumber(value(), kMaxCount);
        } else if (name == "--sheet") {
            options.sheetFile = std::string(value());
        } else if (name == "--sheet-columns") {
            options.sheetColumns = wholeNumber(value(), kMaxSheetCount);
        } else if (name == "--format") {
            const std::string_view text = value();
            options.format = FormatNamed(text);
            if (!options.format)
                throw UsageError("--format wants bmp or png, not " + Quoted(text));
        } else if (name == "--stats") {
            flag();
            options.stats = true;
        } else if (name == "--help" || name == "-h") {
            flag();
            options.help = true;
        } else if (name == "--version") {
            flag();
            options.version = true;
        } else if (arg == "--") {
            // The tool takes no operands, so whatever follows the end of the options is one.
            if (i + 1 < args.size())
                throw UsageError("unexpected operand " + Quoted(args[i + 1]));
        } else if (!arg.starts_with('-') || arg == kStandardOutput) {
            throw UsageError("unexpected operand " + Quoted(arg));
        } else {
            throw UsageError("unknown option " + Quoted(arg));
        }
    }

    if (options.seed && options.uniformsFile)
        throw UsageError("--seed and --uniforms exclude each other");
    if (options.count && options.uniformsFile) {
        // The list starts again for every tile, so all of them would come out the same.
        throw UsageError("--count and --uniforms exclude each other");
    }
    if (options.count) {
        // Every tile's line gives these back as they were typed, and no one-line form does that
        // for a text that ends in a line feed: the shell drops it.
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
        for (const auto &[option, file] : {std::pair{"--tile", &options.tileFile},
                                           std::pair{"--preview", &options.previewFile}}) {
            if (*file && !QuotableOnOneLine(**file)) {
                throw UsageError(std::string(option) + " " + Quoted(**file)
                                 + " ends in a line feed, and no command line printed for a tile "
                                   "could give that name back");
            }
        }
    }
    if (options.sheetColumns && !options.sheetFile)
        throw UsageError("--sheet-columns lays out a sheet, and no --sheet is given");
    checkStandardOutput(options);
    if (options.sheetFile && options.count.value_or(1) > kMaxSheetCount) {
        throw UsageError("--sheet holds at most " + std::to_string(kMaxSheetCount)
                         + " previews, not " + std::to_string(*options.count));
    }
    // A malformed pattern is a usage error before anything is read or made. Whether two names
    // lead to one file is for the output layer to tell, which sees links and spellings too.
    static_cast<void>(OutputNames(options));
    return options;
}

UniformsReader::UniformsReader(std::string_view sourceName)
    : m_shownSource(DisplayExcerpt(sourceName))
{
}

void UniformsReader::Feed(std::string_view chunk)
{
    std::size_t pos = 0;
    while (pos < chunk.size()) {
        if (isBlank(chunk[pos])) {
            if (!m_pending.empty()) {
                takeWord(m_pending);
                m_pending.clear();
            }
            if (chunk[pos] == '\n')
                ++m_line;
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < chunk.size() && !isBlank(chunk[end]))
            ++end;
        const std::string_view word = chunk.substr(pos, end - pos);
        pos = end;
        // Checked before anything is kept, so an endless word never grows past the bound.
        if (word.size() > kMaxUniformWord - m_pending.size()) {
            const std::string start = m_pending + std::string(word.substr(0, kMaxUniformWord));
            throw UsageError(where() + "a word longer than " + std::to_string(kMaxUniformWord)
                             + " bytes, " + Quoted(start) + ", is no number");
        }
        if (end == chunk.size()) {
            m_pending += word; // the next chunk may go on with it
        } else if (m_pending.empty()) {
            takeWord(word);
        } else {
            m_pending += word;
            takeWord(m_pending);
            m_pending.clear();
        }
    }
}

std::vector<float> UniformsReader::Finish()
{
    if (!m_pending.empty()) {
        takeWord(m_pending);
        m_pending.clear();
    }
    return std::move(m_numbers);
}

void UniformsReader::takeWord(std::string_view word)
{
    if (m_numbers.size() == kMaxUniforms) {
        throw UsageError(where() + "more than " + std::to_string(kMaxUniforms)
                         + " numbers, where a tile draws at most 16768");
    }
    const auto value = parseDecimal(word);
    if (!value)
        throw UsageError(where() + Quoted(word) + " is not a decimal number of a usable size");
    const auto u = static_cast<float>(*value);
    if (!(u >= 0.0F && u < 1.0F))
        throw UsageError(where() + Quoted(word) + " lies outside [0, 1) in single precision");
    m_numbers.push_back(u);
}

std::string UniformsReader::where() const
{
    return m_shownSource + ":" + std::to_string(m_line) + ": ";
}

std::vector<float> ParseUniforms(std::string_view text, std::string_view sourceName)
{
    UniformsReader reader(sourceName);
    reader.Feed(text);
    return reader.Finish();
}

std::string_view GenUsage()
{
    return R"(Usage: frostloom-gen [OPTION]...
Makes a seamless 32 x 32 random ice tile and its 8 x 8 preview, as the window's
Random Ice does.

Colour columns (K is 0 to 3 for the background colours BG-1 to BG-4, 4 for Ice;
TEXT is read as the window reads what is typed into the entry; entries not
given keep their defaults):
  --red K=TEXT         red component of column K (at most 3 characters)
  --green K=TEXT       green component of column K (at most 3 characters)
  --blue K=TEXT        blue component of column K (at most 3 characters)
  --percent K=TEXT     percent of column K; all four background percents 0
                       give a flat tile of the ice colour

Random numbers (by default the seed is the time of day, as in the window):
  --seed S             seed the built-in generator with S; one seed, one tile
  --uniforms FILE      take the uniform numbers from FILE ('-' for standard
                       input): decimal numbers in [0, 1) separated by white
                       space, at most 10000000 of them

Output (a name ending in .png, in any case, gives a PNG file, any other name a
24-bit BMP file; '-' is standard output, which must not be a terminal):
  --tile FILE          write the 32 x 32 tile
  --preview FILE       write the 256 x 256 preview
  --format FORMAT      write every output as bmp or png, whatever its name;
                       needed when an output is '-'
  --stats              print "uniforms=U strokes=S covered=C"
At least one of --tile, --preview, --sheet and --stats is needed. While a
picture goes to standard output, the printed lines go to standard error.

Variants:
  --count N            make N tiles (1 to 100000) from the consecutive seeds S,
                       S+1, ...; %d in the --tile and --preview names (or %03d
                       and the like, %% for a percent sign) stands for the
                       index, counted from 1, and is needed when N is above 1;
                       for every tile a command line that makes it again is
                       printed once its files are in place
  --sheet FILE         write every preview into one picture (at most 1024
                       previews), left to right in one row by default
  --sheet-columns N    lay the sheet out N previews to a row (1 to 1024), rows
                       filled left to right and top to bottom, empty cells
                       black

  --help               show this help and exit
  --version            show the version and exit
  --                   end the options

Exit status: 0 on success; 1 when reading the --uniforms file or the columns,
generating, writing a file or writing to standard output fails (no file of
that tile is written then; with --count, the tiles made before stay); 2 on a
usage error, two outputs that name one file among them.
)";
}

} // namespace frostloom
