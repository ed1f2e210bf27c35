/*
 * Turns the --tile and --preview names into each tile's file names, and makes the seeds of a
 * --count run. NamePattern splits a name once into literal text and printf-like placeholders, and
 * name(index) joins them around the index's decimal digits. OutputNames parses a name as a pattern
 * only when --count is given; otherwise it keeps the name whole, % signs included.
 * ConsecutiveSeeds refuses a run whose seeds collapse in single precision.
 */
#include "outputnames.h"

#include "exactfloat.h"
#include "names.h"
#include "remakecommand.h"

#include <utility>

namespace frostloom {

namespace {

// The width check runs after every digit, so the int never grows past two digits' worth. "%20d"
// passes, "%21d" throws at 21, and "%99d" throws at 99.
constexpr int kMaxPlaceholderWidth = 20;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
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
        // A % at the very end leaves i at size(). It is not a %% pair, so it falls through and is
        // refused by the 'd' check below.
        ++i;
        if (i < pattern.size() && pattern[i] == '%') {
            literal += '%';
            continue;
        }
        // The form is an optional 0 for zero padding, an optional decimal width, then a required
        // d. "%03d" gives zero-padded width 3, "%3d" gives space-padded width 3, and "%0d" gives
        // zero-padded width 0, which pads nothing.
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
        // Text before a placeholder becomes its own part, and empty runs are dropped. The clear()
        // that follows puts the moved-from string back into a known empty state.
        if (!literal.empty())
            m_parts.emplace_back(std::move(literal));
        literal.clear();
        m_parts.emplace_back(placeholder);
    }
    if (!literal.empty())
        m_parts.emplace_back(std::move(literal));
}

// Unlike the constructor, no % is interpreted and nothing can throw. An empty name gives no parts,
// so name() returns an empty string.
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
    // The index is never truncated to the width. With %03d, index 7 gives "007" and index 1234
    // gives "1234". With %2d, index 5 gives " 5".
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
    // A missing name gives nothing. Without --count the name is kept whole. With --count, even a
    // count of 1, the name is parsed, so a malformed % throws. Only a count above 1 also demands a
    // placeholder.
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

// Each seed is first + i computed in double and then rounded, so rounding errors do not build up
// from one seed to the next. Where adjacent floats lie more than 1 apart, above 2^24, first + 1
// can round onto first. That is caught as a repeat of the previous seed.
std::vector<float> ConsecutiveSeeds(float first, int count)
{
    std::vector<float> seeds;
    seeds.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const float seed = RoundToFloat(static_cast<double>(first) + i);
        if (!seeds.empty() && seed == seeds.back()) {
            throw UsageError("--seed " + SeedText(first) + " is too large for "
                             + std::to_string(count) + " different seeds in single precision");
        }
        seeds.push_back(seed);
    }
    return seeds;
}

} // namespace frostloom
