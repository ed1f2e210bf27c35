#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace frostloom {

// File names are the system's bytes, held in std::string as the system gave them: a name need
// not be valid UTF-8, and two names that differ in any byte are two files. Text is made of them
// only to be shown, never to be opened.

// The name as a person may see it in a message, a list or a terminal: valid UTF-8 passes
// unchanged, each byte that is not part of a valid character is written as \xE9, and each
// control character (NUL, ESC, BEL, CR, line feed, DEL, the C1 range) as \x1B, so nothing in
// a name can move a terminal's cursor or pass for a second line. The Unicode line separators and
// direction overrides are escaped byte by byte too (\xE2\x80\xAE), so a name cannot read as
// another.
std::string DisplayName(std::string_view bytes);

// The same, cut with an ellipsis where it would show more than maxCharacters characters (an
// escape counts as the four it shows), for echoing what a user typed or a file held, which may
// be of any length.
std::string DisplayExcerpt(std::string_view bytes, std::size_t maxCharacters = 80);

// The excerpt between double quotes, for a message that echoes what was typed or read.
std::string Quoted(std::string_view text);

// Whether the text holds a control character (C0, DEL or, as UTF-8, C1).
bool HasControlCharacter(std::string_view bytes);

} // namespace frostloom
