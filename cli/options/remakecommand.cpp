#include "remakecommand.h"

#include "names.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace frostloom {

namespace {

bool isAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether the text can stand between single quotes on a line of its own: valid UTF-8 without a
// control character (DisplayName leaves exactly such text as it is), and without the two
// Unicode line breaks that are no control characters, which some line readers split at.
bool showsAsItIsOnOneLine(std::string_view text)
{
    return DisplayName(text) == text && text.find("\u2028") == std::string_view::npos
           && text.find("\u2029") == std::string_view::npos;
}

} // namespace

std::string SeedText(float seed)
{
    // The shortest text that names the float can still lie so near a midpoint between two floats
    // that reading it through a double lands on the neighbour; nine digits never do.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, seed);
    std::string text(buffer, result.ptr);
    if (ParseSeed(text) == seed)
        return text;
    result = std::to_chars(buffer, buffer + sizeof buffer, seed, std::chars_format::general, 9);
    return {buffer, result.ptr};
}

std::string ShellQuoted(std::string_view arg)
{
    const auto plain = [](char c) {
        return isAlphanumeric(c)
               || std::string_view("_-+=./,:@%").find(c) != std::string_view::npos;
    };
    if (!arg.empty() && std::all_of(arg.begin(), arg.end(), plain))
        return std::string(arg);
    if (showsAsItIsOnOneLine(arg)) {
        std::string result = "'";
        for (const char c : arg) {
            if (c == '\'')
                result += "'\\''";
            else
                result += c;
        }
        return result + "'";
    }
    // Neither $'...' nor a quoted line break would do: the first is not POSIX (dash lacks it),
    // the second splits the line. printf's octal escapes are in every shell, and with nothing
    // but letters and digits left as they are, no byte of the argument reaches the line raw.
    std::string result = "\"$(printf '";
    for (const char c : arg) {
        if (isAlphanumeric(c)) {
            result += c;
            continue;
        }
        // Always three digits, so that a digit after the escape is not read as part of it.
        const auto b = static_cast<unsigned char>(c);
        result += '\\';
        result += static_cast<char>('0' + (b >> 6U));
        result += static_cast<char>('0' + ((b >> 3U) & 7U));
        result += static_cast<char>('0' + (b & 7U));
    }
    return result + "')\"";
}

bool QuotableOnOneLine(std::string_view arg)
{
    return !arg.ends_with('\n');
}

namespace {

// "frostloom-gen", the columns that differ from their defaults and the seed.
class CommandLine
{
public:
    CommandLine(const GenOptions &options, float seed)
    {
        for (int k = 0; k < kColumnCount; ++k) {
            const ColumnTexts &texts = options.columns[static_cast<std::size_t>(k)];
            const ColumnTexts defaults = DefaultTexts(k);
            for (const Entry entry : kEntries) {
                const std::string &text = EntryText(texts, entry);
                if (text != EntryText(defaults, entry))
                    add(EntryOption(entry), std::to_string(k) + "=" + text);
            }
        }
        // A seed is never written as an option name: SeedText has no leading "--".
        add("--seed", SeedText(seed));
        if (options.matchingEdges)
            add("--matching-edges");
        if (options.edgeSet)
            add("--edge-set");
    }

    void add(std::string_view option, std::string_view value)
    {
        m_text += ' ';
        m_text += option;
        m_text += ' ';
        m_text += ShellQuoted(value);
    }

    void add(std::string_view option)
    {
        m_text += ' ';
        m_text += option;
    }

    std::string text() const { return m_text; }

private:
    std::string m_text = "frostloom-gen";
};

} // namespace

std::string RemakeCommand(const GenOptions &options, float seed,
                          const std::optional<std::string> &tileFile,
                          const std::optional<std::string> &previewFile,
                          std::optional<int> setIndex)
{
    CommandLine command(options, seed);
    if (setIndex)
        command.add("--set-index", std::to_string(*setIndex));
    // Without it a name's ending tells the format, as it does for the replayed name.
    if (options.format)
        command.add("--format", FormatName(*options.format));
    if (options.indexed)
        command.add("--indexed");
    if (tileFile)
        command.add("--tile", *tileFile);
    if (previewFile)
        command.add("--preview", *previewFile);
    if (!tileFile && !previewFile)
        command.add("--stats");
    return command.text();
}

namespace {

// What a picture of the whole batch needs to be made again: the batch itself, its set and how its
// pictures are encoded; the picture's own options follow.
CommandLine WholeBatchCommand(const GenOptions &options, float firstSeed)
{
    CommandLine command(options, firstSeed);
    if (options.setIndex)
        command.add("--set-index", std::to_string(*options.setIndex));
    if (options.count)
        command.add("--count", std::to_string(*options.count));
    if (options.format)
        command.add("--format", FormatName(*options.format));
    if (options.indexed)
        command.add("--indexed");
    return command;
}

} // namespace

std::string SheetRemakeCommand(const GenOptions &options, float firstSeed)
{
    CommandLine command = WholeBatchCommand(options, firstSeed);
    if (options.sheetFile)
        command.add("--sheet", *options.sheetFile);
    if (options.sheetColumns)
        command.add("--sheet-columns", std::to_string(*options.sheetColumns));
    return command.text();
}

std::string TilesetRemakeCommand(const GenOptions &options, float firstSeed)
{
    CommandLine command = WholeBatchCommand(options, firstSeed);
    if (options.tilesetFile)
        command.add("--tileset", *options.tilesetFile);
    for (const auto &[option, value] :
         {std::pair{"--tileset-columns", options.tilesetColumns},
          std::pair{"--margin", options.margin}, std::pair{"--spacing", options.spacing},
          std::pair{"--extrude", options.extrude}}) {
        if (value)
            command.add(option, std::to_string(*value));
    }
    return command.text();
}

} // namespace frostloom
