#include "names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace frostloom {
namespace {

using namespace std::string_literals;

std::string Repeated(const std::string &text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(DisplayName, ShowsValidTextAsItIsAndEscapesEverythingElse)
{
    struct Case
    {
        std::string bytes;
        std::string shown;
        bool control;
    };
    const std::vector<Case> cases{
        {"tile.bmp", "tile.bmp", false},
        {"", "", false},
        {"caf\xC3\xA9 \xE2\x9D\x84 \xF0\x9F\xA7\x8A.bmp",
         "caf\xC3\xA9 \xE2\x9D\x84 \xF0\x9F\xA7\x8A.bmp", false},
        {"caf\xE9.bmp", R"(caf\xE9.bmp)", false},
        {"\x80", R"(\x80)", false},
        {"\xFF\xFE", R"(\xFF\xFE)", false},
        // A broken sequence costs only its own bytes: the valid text after it stays.
        {"\xE2\x9D!", R"(\xE2\x9D!)", false},
        {"\xE9\xC3\xA9", "\\xE9\xC3\xA9", false},
        {"\xF0\x9F\xA7", R"(\xF0\x9F\xA7)", false},
        // Overlong forms, one of them of a slash and one of NUL, are no characters.
        {"\xC0\xAF", R"(\xC0\xAF)", false},
        {"\xE0\x80\xAF", R"(\xE0\x80\xAF)", false},
        {"\xF0\x80\x80\xAF", R"(\xF0\x80\x80\xAF)", false},
        {"\xC0\x80", R"(\xC0\x80)", false},
        // A UTF-16 surrogate, and the first code point past U+10FFFF.
        {"\xED\xA0\x80", R"(\xED\xA0\x80)", false},
        {"\xF4\x90\x80\x80", R"(\xF4\x90\x80\x80)", false},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", false},
        {"\x1B[2Jred", R"(\x1B[2Jred)", true},
        {"a\ab", R"(a\x07b)", true},
        {"a\0b"s, R"(a\x00b)", true},
        {"a\rb", R"(a\x0Db)", true},
        {"a\nb", R"(a\x0Ab)", true},
        {"a\tb", R"(a\x09b)", true},
        {"a\x7F", R"(a\x7F)", true},
        // The C1 range, U+0080 to U+009F, as UTF-8; U+009B opens a terminal command as ESC [ does.
        {"\xC2\x9B[2J", R"(\xC2\x9B[2J)", true},
        {"\xC2\x80", R"(\xC2\x80)", true},
        {"\xC2\x85", R"(\xC2\x85)", true},
        {"\xC2\x9F", R"(\xC2\x9F)", true},
        {"\xC2\xA0", "\xC2\xA0", false},
        // No controls, but a line break to some readers, and a name that reads backwards.
        {"a\xE2\x80\xA8"
         "b",
         R"(a\xE2\x80\xA8b)", false},
        {"evil\xE2\x80\xAEpmb.exe", R"(evil\xE2\x80\xAEpmb.exe)", false},
        {"\xE2\x81\xA6x\xE2\x81\xA9", R"(\xE2\x81\xA6x\xE2\x81\xA9)", false},
        {" ~", " ~", false},
        // The byte alone is no character, so no control character either; it is escaped anyway.
        {"\x9B", R"(\x9B)", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        const std::string shown = DisplayName(c.bytes);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(HasControlCharacter(c.bytes), c.control);
        // What is shown needs no more escaping, so a message built of it is safe as a whole.
        EXPECT_EQ(DisplayName(shown), shown);
        EXPECT_FALSE(HasControlCharacter(shown));
        EXPECT_EQ(DisplayExcerpt(c.bytes), shown);
    }
}

// The number of characters of UTF-8 text: every byte but a continuation byte starts one.
std::size_t CharactersOf(const std::string &text)
{
    std::size_t count = 0;
    for (const char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    return count;
}

TEST(DisplayExcerpt, CutsBeforeTheLimitAndNeverInsideACharacterOrAnEscape)
{
    struct Case
    {
        const char *name;
        std::string bytes;
        std::size_t limit;
        std::string shown;
    };
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string e = "\xC3\xA9";
    const std::string ice = "\xF0\x9F\xA7\x8A";
    const std::string csi = "\xC2\x9B";
    const auto a = [](std::size_t count) { return std::string(count, 'a'); };
    const std::vector<Case> cases{
        {"exactly the limit", a(80), 80, a(80)},
        {"one past the limit", a(80) + "b", 80, a(80) + ellipsis},
        {"two-byte character at the cut", a(79) + e + "b", 80, a(79) + e + ellipsis},
        {"four-byte character at the cut", a(79) + ice + "b", 80, a(79) + ice + ellipsis},
        // 160 bytes: a cut by bytes would keep 40 characters.
        {"exactly the limit of two-byte characters", Repeated(e, 80), 80, Repeated(e, 80)},
        {"past the limit of two-byte characters", Repeated(e, 81), 80, Repeated(e, 80) + ellipsis},
        // An escape shows four characters and is kept whole or left out whole.
        {"escape that just fits", a(76) + "\x1B", 80, a(76) + R"(\x1B)"},
        {"escape that fits, then more", a(76) + "\x1B" + "b", 80, a(76) + R"(\x1B)" + ellipsis},
        {"escape across the limit", a(77) + "\x1B" + "b", 80, a(77) + ellipsis},
        {"invalid byte across the limit", a(79) + "\xE9" + "b", 80, a(79) + ellipsis},
        {"C1 character that just fits", a(72) + csi, 80, a(72) + R"(\xC2\x9B)"},
        {"C1 character across the limit", a(73) + csi, 80, a(73) + ellipsis},
        {"invalid bytes only", std::string(200, '\xFF'), 80, Repeated(R"(\xFF)", 20) + ellipsis},
        {"smaller limit", "abcdef", 3, "abc" + ellipsis},
        {"empty", "", 80, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown =
            c.limit == 80 ? DisplayExcerpt(c.bytes) : DisplayExcerpt(c.bytes, c.limit);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(DisplayName(shown), shown);
        const bool cut =
            shown.size() >= ellipsis.size()
            && shown.compare(shown.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
        EXPECT_LE(CharactersOf(shown) - (cut ? 1 : 0), c.limit);
    }
}

} // namespace
} // namespace frostloom
