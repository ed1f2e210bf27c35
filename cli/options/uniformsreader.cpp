/*
 * Reads the --uniforms numbers from text that may arrive in several chunks. Feed splits each chunk
 * at ASCII white space and counts line feeds for messages. A word cut off at a chunk's end is held
 * in m_pending until a blank or Finish completes it. takeWord parses and range-checks each word
 * into a float. Finish moves the numbers out, so it comes once, after the last Feed. ParseUniforms
 * does a whole text as one chunk.
 */
#include "uniformsreader.h"

#include "decimaltext.h"
#include "exactfloat.h"
#include "names.h"

#include <charconv>
#include <utility>

namespace frostloom {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

// A single leading plus is stripped here, since ReadDouble is taken not to accept it. "+-1" and
// "++1" are refused so that a token never carries two signs.
std::optional<double> ParseDecimal(std::string_view token)
{
    // The reader takes a leading minus but not a plus.
    if (token.starts_with('+')) {
        token.remove_prefix(1);
        if (token.starts_with('-') || token.starts_with('+'))
            return std::nullopt;
    }
    if (token.empty())
        return std::nullopt;
    double value = 0.0;
    const char *last = token.data() + token.size();
    const auto result = ReadDouble(token.data(), last, value, std::chars_format::general);
    // The whole token must be consumed, so "0.5x" fails. The value must also pass IsFiniteNumber.
    if (result.ec != std::errc() || result.ptr != last || !IsFiniteNumber(value))
        return std::nullopt;
    return value;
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
            // A blank completes a word carried over from earlier chunks before the blank itself is
            // handled.
            if (!m_pending.empty()) {
                takeWord(m_pending);
                m_pending.clear();
            }
            // Only a line feed advances the line, so "\r\n" counts as one line.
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
        // A word that reaches the chunk's end may continue in the next chunk, so it is only
        // stored, even when it extends an earlier piece.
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
    // The limit is checked before parsing, so the error names the first word beyond it.
    if (m_numbers.size() == kMaxUniforms) {
        throw UsageError(where() + "more than " + std::to_string(kMaxUniforms)
                         + " numbers, where a tile draws at most 16768");
    }
    const auto value = ParseDecimal(word);
    if (!value)
        throw UsageError(where() + Quoted(word) + " is not a decimal number of a usable size");
    // The range is checked after rounding to float. A decimal just below 1 that rounds to 1.0F is
    // therefore refused, while "-0" passes, since -0.0F >= 0.0F.
    const float u = RoundToFloat(*value);
    if (!(u >= 0.0F && u < 1.0F))
        throw UsageError(where() + Quoted(word) + " lies outside [0, 1) in single precision");
    m_numbers.push_back(u);
}

std::string UniformsReader::where() const
{
    // Messages start with "source:line: ", where source is the shown excerpt of the name.
    return m_shownSource + ":" + std::to_string(m_line) + ": ";
}

std::vector<float> ParseUniforms(std::string_view text, std::string_view sourceName)
{
    UniformsReader reader(sourceName);
    reader.Feed(text);
    return reader.Finish();
}

} // namespace frostloom
