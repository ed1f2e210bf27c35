#include "genoptions.h"

#include "names.h"
#include "outputnames.h"
#include "remakecommand.h"
#include "uniformsreader.h"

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
    const auto seed = ParseDecimal(text);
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

} // namespace frostloom
