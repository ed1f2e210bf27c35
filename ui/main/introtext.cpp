/*
 * Builds the main window's opening text from a fixed table of lines. Each entry gives the count of
 * spaces before its text, the text and the count of spaces after, and IntroText joins them in
 * table order, ending every line with a carriage return and a line feed.
 */
#include "introtext.h"

#include <array>

namespace frostloom {

namespace {

// One line of the text; leading and trailing are numbers of spaces, and zero adds none.
struct IntroLine
{
    int leading;
    const char *text;
    int trailing;
};

// The blanks are counted rather than typed, so an editor that trims lines cannot shift them.
constexpr std::array<IntroLine, 18> kLines{{
    {74, "FROSTLOOM", 0},
    {0, "", 0},
    {2,
     "At the beginning, you can clear this text box, so you can start setting the colors. Or, "
     "you",
     1},
    {2, "can start creating the ice using the default setting by clicking on 'Random Ice'.", 0},
    {0, "", 0},
    {2,
     "To see the 'Color' change after 'RGB' setting, click on 'OK' in that column. "
     "(Unimportant",
     1},
    {2, "to the program, which read the 'RGB' text box changes, not the 'Color' box.)", 0},
    {0, "", 0},
    {2, "To go back to the default color setting in one column, click on 'Reset' in that column.",
     0},
    {1, "", 0},
    {2,
     "One color (in the last column) is used as  the ice color. Other colors are used to draw "
     "the",
     2},
    {2, "background randomly with the given percentages. When the percentage of the ice", 1},
    {2, "covarage is reached, the drawing is stopped.", 0},
    {0, "", 0},
    {2, "The color components are INTEGERS (0-255). The percentages are INTEGERS (0-100).", 0},
    {2,
     "If the total percentage is not equal to 100, the program will use the numbers "
     "proportionally.",
     0},
    {2, "E.g. 8, 39, 26, 44, and 13 become 6, 30, 20, 34, and 10 respectively (Total = 100).", 0},
    {150, "Frostloom, made by the Frostloom developers.", 0},
}};

} // namespace

QString IntroText()
{
    QString text;
    // For example, {2, "can start…", 0} becomes two spaces, the text and "\r\n", while {0, "", 0}
    // becomes a bare "\r\n".
    for (const IntroLine &line : kLines) {
        // QString(n, c) repeats c n times, so a count of 0 gives an empty string.
        text += QString(line.leading, QLatin1Char(' '));
        text += QLatin1String(line.text);
        text += QString(line.trailing, QLatin1Char(' '));
        text += QLatin1String("\r\n");
    }
    return text;
}

} // namespace frostloom
