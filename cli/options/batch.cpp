#include "batch.h"

#include "names.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace frostloom {

namespace {

constexpr int kMaxPlaceholderWidth = 20;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c);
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

NamePattern::NamePattern(std::string_view option, std::string_view pattern)
{
    const auto fault = [&](std::string_view what) {
        return UsageError(std::string(option) + " " + Quoted(pattern) + ": " + std::string(what));
    };
    std::string literal;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            literal += pattern[i];
            continue;
        }
        ++i;
        if (i < pattern.size() && pattern[i] == '%') {
            literal += '%';
            continue;
        }
        Placeholder placeholder;
        if (i < pattern.size() && pattern[i] == '0') {
            placeholder.zeroPadded = true;
            ++i;
        }
        while (i < pattern.size() && isDigit(pattern[i])) {
            placeholder.width = placeholder.width * 10 + (pattern[i] - '0');
            if (placeholder.width > kMaxPlaceholderWidth)
                throw fault("a placeholder is wider than " + std::to_string(kMaxPlaceholderWidth));
            ++i;
        }
        if (i >= pattern.size() || pattern[i] != 'd')
            throw fault("a % must begin a placeholder such as %d or %03d, or be doubled as %%");
        if (!literal.empty())
            m_parts.emplace_back(std::move(literal));
        literal.clear();
        m_parts.emplace_back(placeholder);
    }
    if (!literal.empty())
        m_parts.emplace_back(std::move(literal));
}

NamePattern NamePattern::Literal(std::string_view name)
{
    NamePattern pattern;
    if (!name.empty())
        pattern.m_parts.emplace_back(std::string(name));
    return pattern;
}

bool NamePattern::hasPlaceholder() const
{
    for (const auto &part : m_parts) {
        if (std::holds_alternative<Placeholder>(part))
            return true;
    }
    return false;
}

std::string NamePattern::name(int index) const
{
    std::string result;
    const std::string digits = std::to_string(index);
    for (const auto &part : m_parts) {
        if (const auto *text = std::get_if<std::string>(&part)) {
            result += *text;
            continue;
        }
        const auto &placeholder = std::get<Placeholder>(part);
        const auto width = static_cast<std::size_t>(placeholder.width);
        if (digits.size() < width)
            result.append(width - digits.size(), placeholder.zeroPadded ? '0' : ' ');
        result += digits;
    }
    return result;
}

OutputNames::OutputNames(const GenOptions &options)
{
    const auto patternOf = [&](std::string_view option, const std::optional<std::string> &file) {
        std::optional<NamePattern> pattern;
        if (!file)
            return pattern;
        if (!options.count)
            return std::optional(NamePattern::Literal(*file));
        pattern.emplace(option, *file);
        if (*options.count > 1 && !pattern->hasPlaceholder()) {
            throw UsageError(std::string(option) + " " + Quoted(*file)
                             + " needs a placeholder such as %d for the index when --count is "
                               "above 1");
        }
        return pattern;
    };
    m_tile = patternOf("--tile", options.tileFile);
    m_preview = patternOf("--preview", options.previewFile);
}

std::optional<std::string> OutputNames::tile(int index) const
{
    return m_tile ? std::optional(m_tile->name(index)) : std::nullopt;
}

std::optional<std::string> OutputNames::preview(int index) const
{
    return m_preview ? std::optional(m_preview->name(index)) : std::nullopt;
}

std::vector<float> ConsecutiveSeeds(float first, int count)
{
    std::vector<float> seeds;
    seeds.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto seed = static_cast<float>(static_cast<double>(first) + i);
        if (!seeds.empty() && seed == seeds.back()) {
            throw UsageError("--seed " + SeedText(first) + " is too large for "
                             + std::to_string(count) + " different seeds in single precision");
        }
        seeds.push_back(seed);
    }
    return seeds;
}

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

std::string RemakeCommand(const GenOptions &options, float seed,
                          const std::optional<std::string> &tileFile,
                          const std::optional<std::string> &previewFile)
{
    std::string command = "frostloom-gen";
    const auto add = [&](std::string_view option, std::string_view value) {
        command += ' ';
        command += option;
        command += ' ';
        command += ShellQuoted(value);
    };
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
    // Without it a name's ending tells the format, as it does for the replayed name.
    if (options.format)
        add("--format", FormatName(*options.format));
    if (tileFile)
        add("--tile", *tileFile);
    if (previewFile)
        add("--preview", *previewFile);
    return command;
}

} // namespace frostloom
