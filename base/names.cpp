#include "names.h"

#include <cstdint>

namespace frostloom {

namespace {

// The length of the valid UTF-8 sequence that starts at text[pos], or 0 when it is none: no
// overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t ValidSequence(std::string_view text, std::size_t pos, char32_t *code)
{
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[pos + i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead < 0x80U) {
        *code = lead;
        return 1;
    }
    if (lead >= 0xC2U && lead <= 0xDFU) {
        length = 2;
        value = lead & 0x1FU;
        smallest = 0x80;
    } else if (lead >= 0xE0U && lead <= 0xEFU) {
        length = 3;
        value = lead & 0x0FU;
        smallest = 0x800;
    } else if (lead >= 0xF0U && lead <= 0xF4U) {
        length = 4;
        value = lead & 0x07U;
        smallest = 0x10000;
    } else {
        return 0;
    }
    if (pos + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0U) != 0x80U)
            return 0;
        value = (value << 6U) | (byte(i) & 0x3FU);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

bool IsControl(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// Characters that are no controls but still change what a line looks like: the Unicode line and
// paragraph separators, which some readers break lines at, and the direction overrides, which
// can make a name read as another.
bool ChangesTheLine(char32_t code)
{
    return code == 0x2028 || code == 0x2029 || (code >= 0x202A && code <= 0x202E)
           || (code >= 0x2066 && code <= 0x2069);
}

void AppendEscaped(std::string &out, std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        out += "\\x";
        out += kHex[b >> 4U];
        out += kHex[b & 0x0FU];
    }
}

// Walks the text character by character, escaping what may not be shown, and stops before the
// shown text would pass limit characters, an escape counting as the four it shows. Returns
// whether it stopped early.
bool Display(std::string_view bytes, std::size_t limit, std::string &out)
{
    std::size_t shown = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        char32_t code = 0;
        std::size_t length = ValidSequence(bytes, pos, &code);
        const bool escaped = length == 0 || IsControl(code) || ChangesTheLine(code);
        if (length == 0)
            length = 1;
        const std::size_t width = escaped ? 4 * length : 1;
        if (limit - shown < width)
            return true;
        const std::string_view character = bytes.substr(pos, length);
        if (escaped)
            AppendEscaped(out, character);
        else
            out += character;
        pos += length;
        shown += width;
    }
    return false;
}

} // namespace

std::string DisplayName(std::string_view bytes)
{
    std::string out;
    Display(bytes, std::string_view::npos, out);
    return out;
}

std::string DisplayExcerpt(std::string_view bytes, std::size_t maxCharacters)
{
    std::string out;
    if (Display(bytes, maxCharacters, out))
        out += "\u2026";
    return out;
}

bool HasControlCharacter(std::string_view bytes)
{
    for (std::size_t pos = 0; pos < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = ValidSequence(bytes, pos, &code);
        if (length != 0 && IsControl(code))
            return true;
        pos += length == 0 ? 1 : length;
    }
    return false;
}

std::string Quoted(std::string_view text)
{
    // Appended piece by piece: GCC 12 warns of an overlap that cannot happen in "literal" + string.
    std::string shown(1, '"');
    shown += DisplayExcerpt(text);
    shown += '"';
    return shown;
}

} // namespace frostloom
