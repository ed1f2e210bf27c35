/*
 * Tests reading a text of numbers in two ways: ParseUniforms takes the whole text at once, and
 * UniformsReader takes it in chunks through Feed and then Finish. Words may be split by any
 * whitespace and must be floats in [0, 1). Anything else raises a UsageError that starts with
 * "source:line: ", quotes the word, escapes what a terminal would not show as it is and shortens
 * long input. The chunk tests require the same numbers or the same message however the text is
 * cut. Further tests check the bounds on how many numbers are taken and how long a word may grow.
 */
#include "uniformsreader.h"

#include "names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace frostloom {
namespace {

// Returns the UsageError's message, or nullopt when the text is accepted; the parsed numbers are
// thrown away.
std::optional<std::string> uniformsErrorOf(std::string_view text, std::string_view source)
{
    try {
        (void)ParseUniforms(text, source);
    } catch (const UsageError &error) {
        return error.what();
    }
    return std::nullopt;
}

// What a terminal shows as it is: valid UTF-8 without a control character.
bool showsAsItIs(const std::string &text)
{
    return DisplayName(text) == text;
}

TEST(ParseUniforms, ReadsNumbersSeparatedByAnyWhiteSpace)
{
    // Covers space, tab, LF, CRLF, a blank line, form feed and vertical tab, as well as a leading
    // dot and exponent forms.
    const std::vector<float> numbers =
        ParseUniforms("0 .5\t1e-3\n0.25\r\n\n   0.9999999\f0.125\v0.75\n", "in.txt");
    const std::vector<float> expected{0.0F, 0.5F, 1e-3F, 0.25F, 0.9999999F, 0.125F, 0.75F};
    EXPECT_EQ(numbers, expected);
}

TEST(ParseUniforms, GivesAnEmptyListForNoNumbers)
{
    EXPECT_TRUE(ParseUniforms("", "in.txt").empty());
    EXPECT_TRUE(ParseUniforms(" \n\t\r\n ", "in.txt").empty());
}

TEST(ParseUniforms, RejectsWhatIsNotAUsableNumber)
{
    // "0.99999999999" rounds to 1.0F and falls outside the range, "1e400" overflows a float, and
    // "+" and "." have no digits.
    const std::vector<std::string_view> tokens{
        "abc",   "1",    "-0.1", "0.99999999999", "nan",   "inf", "-inf", "1e400",
        "0x0.8", "0.5,", "1/2",  "--0.5",         "+-0.5", "+",   "."};
    for (const std::string_view token : tokens) {
        SCOPED_TRACE(std::string(token));
        const std::string text = "0.5 " + std::string(token) + " 0.25";
        const auto message = uniformsErrorOf(text, "in.txt");
        ASSERT_TRUE(message.has_value()) << "accepted";
        EXPECT_EQ(message->rfind("in.txt:1: ", 0), 0U) << *message;
        const std::string quoted = std::string("\"").append(token).append("\"");
        EXPECT_NE(message->find(quoted), std::string::npos) << *message;
        // However the word looks, the message stays on one line.
        EXPECT_EQ(message->find('\n'), std::string::npos) << *message;
    }
}

TEST(ParseUniforms, NamesTheLineOfTheBadNumber)
{
    const std::vector<std::pair<std::string_view, std::string_view>> cases{
        {"0.5\n0.25\n\n   0.1 abc", "standard input:4: \"abc\""},
        {"0\r\n0\r\n2", "standard input:3: \"2\""},
        // Tabs and carriage returns are no line breaks.
        {"0\t0\r0\t\r\n\t1.5", "standard input:2: \"1.5\""},
    };
    for (const auto &[text, prefix] : cases) {
        SCOPED_TRACE(std::string(text));
        const auto message = uniformsErrorOf(text, "standard input");
        ASSERT_TRUE(message.has_value()) << "accepted";
        EXPECT_EQ(message->rfind(prefix, 0), 0U) << *message;
    }
}

TEST(ParseUniforms, ShowsWhatItEchoesEscapedAndShortened)
{
    struct Case
    {
        std::string text;
        std::string source;
        std::string fragment;
    };
    // Control bytes, NUL and the lone byte E9, which is not UTF-8, are echoed as uppercase \xHH.
    // The source name is escaped too. A 1003-byte word is cut to 80 characters ("0.5" plus 77 x's)
    // followed by an ellipsis, and the source name is cut the same way.
    const std::vector<Case> cases{
        {"0.5 \x1b[2J", "in.txt", "in.txt:1: \"\\x1B[2J\" is not"},
        {"0.5\n\a\n", "in.txt", "in.txt:2: \"\\x07\" is not"},
        {std::string("0\0", 2), "in.txt", "in.txt:1: \"0\\x00\" is not"},
        {"0.25 \xe9", "in.txt", "\"\\xE9\" is not"},
        {"0.25 1\r\n", "in\r.txt", "in\\x0D.txt:1: \"1\" lies outside"},
        {"0.5" + std::string(1000, 'x'), "in.txt", "\"0.5" + std::string(77, 'x') + "\u2026\""},
        {"2", std::string(131072, 'n'), std::string(80, 'n') + "\u2026:1: \"2\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(DisplayName(c.text));
        const auto message = uniformsErrorOf(c.text, c.source);
        ASSERT_TRUE(message.has_value()) << "accepted";
        EXPECT_NE(message->find(c.fragment), std::string::npos) << DisplayName(*message);
        EXPECT_TRUE(showsAsItIs(*message)) << DisplayName(*message);
        // Even with a source name of 131072 bytes, the message stays short.
        EXPECT_LT(message->size(), 400U);
    }
}

// How a reading ends: with the numbers, or with the message of its UsageError.
struct Outcome
{
    std::vector<float> numbers;
    std::optional<std::string> message;
};

// Every chunk goes to one reader, then Finish is called. A UsageError from either call ends the
// reading, and its message is kept instead of the numbers.
Outcome readChunks(const std::vector<std::string_view> &chunks)
{
    Outcome outcome;
    UniformsReader reader("in.txt");
    try {
        for (const std::string_view chunk : chunks)
            reader.Feed(chunk);
        outcome.numbers = reader.Finish();
    } catch (const UsageError &error) {
        outcome.message = error.what();
    }
    return outcome;
}

// The text whole, cut in two at every place, and byte by byte with empty chunks between.
std::vector<std::vector<std::string_view>> chunkings(std::string_view text)
{
    // For a text of n bytes this gives 1 + (n + 1) + 1 chunkings, counting cuts at both ends where
    // one part is empty; "ab" gives 5.
    std::vector<std::vector<std::string_view>> result{{text}};
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        result.push_back({text.substr(0, cut), text.substr(cut)});
    std::vector<std::string_view> bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes.push_back(text.substr(i, 1));
        // An empty chunk after each byte checks that Feed with nothing changes nothing.
        bytes.push_back({});
    }
    result.push_back(bytes);
    return result;
}

struct ChunkCase
{
    const char *name;
    std::string text;
    std::vector<float> numbers;
    const char *messageStart = nullptr; // set when the text is refused
};

void PrintTo(const ChunkCase &c, std::ostream *os)
{
    *os << c.name;
}

class UniformsReaderChunks : public testing::TestWithParam<ChunkCase>
{
};

TEST_P(UniformsReaderChunks, ReadsTheSameHoweverTheTextIsCut)
{
    const ChunkCase &c = GetParam();
    // The outcome for the whole text is checked against the case first. Every chunking must then
    // match it exactly, message included.
    const Outcome whole = readChunks({c.text});
    if (c.messageStart) {
        ASSERT_TRUE(whole.message.has_value()) << "accepted";
        EXPECT_EQ(whole.message->rfind(c.messageStart, 0), 0U) << DisplayName(*whole.message);
    } else {
        ASSERT_FALSE(whole.message.has_value()) << *whole.message;
        EXPECT_EQ(whole.numbers, c.numbers);
    }
    for (const auto &chunks : chunkings(c.text)) {
        SCOPED_TRACE(chunks.size() == 2 ? "cut at " + std::to_string(chunks[0].size())
                                        : std::to_string(chunks.size()) + " chunks");
        const Outcome outcome = readChunks(chunks);
        ASSERT_EQ(outcome.message, whole.message);
        ASSERT_EQ(outcome.numbers, whole.numbers);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UniformsReaderChunks,
    testing::Values(
        ChunkCase{"Empty", "", {}}, ChunkCase{"Blanks", " \n\t\r\n ", {}},
        ChunkCase{"Numbers", "0.5 0.25\n0.125\t1e-3\n", {0.5F, 0.25F, 0.125F, 1e-3F}},
        ChunkCase{"LastWordWithoutLineFeed", "0.75\n.0625", {0.75F, 0.0625F}},
        ChunkCase{"LineOfABadWord", "0\n\n0.5\r\n   0.25\n0.1 abc\n", {}, "in.txt:5: \"abc\""},
        ChunkCase{"LineOfABadLastWord", "0.5\n0.25\n\n1.5", {}, "in.txt:4: \"1.5\" lies outside"},
        // A word that ends where a chunk does is not yet whole.
        ChunkCase{"NumberThatGoesOnBeyondOne", "0.5 0.99999999999", {}, "in.txt:1: \"0.9999"},
        ChunkCase{"LongestWord", "0." + std::string(kMaxUniformWord - 2, '0') + " 0.5", {0, 0.5F}},
        ChunkCase{"WordTooLong",
                  "0.5\n0." + std::string(kMaxUniformWord - 1, '0'),
                  {},
                  "in.txt:2: a word longer than 4096 bytes, \"0.000"}),
    [](const testing::TestParamInfo<ChunkCase> &info) { return info.param.name; });

TEST(UniformsReader, TakesAsManyNumbersAsTheBoundAndNoMore)
{
    // One number a line, in chunks the size the tool reads.
    std::string chunk;
    // 32768 lines of "0\n" make a 65536-byte chunk, so perChunk is 32768 numbers, two bytes each.
    while (chunk.size() < 65536)
        chunk += "0\n";
    const std::size_t perChunk = chunk.size() / 2;

    UniformsReader reader("in.txt");
    std::size_t fed = 0;
    // min shortens the last chunk, so exactly kMaxUniforms numbers are fed.
    while (fed < kMaxUniforms) {
        const std::size_t n = std::min(perChunk, kMaxUniforms - fed);
        ASSERT_NO_THROW(reader.Feed(std::string_view(chunk).substr(0, 2 * n))) << fed;
        fed += n;
    }
    ASSERT_NO_THROW(reader.Feed("0.5"));
    try {
        (void)reader.Finish();
        ADD_FAILURE() << "accepted";
    } catch (const UsageError &error) {
        EXPECT_EQ(std::string(error.what()),
                  "in.txt:10000001: more than 10000000 numbers, where a tile draws at most 16768");
    }
}

TEST(UniformsReader, StopsAnEndlessWordAsItPassesTheBound)
{
    // As /dev/zero gives it: NUL bytes and never a blank.
    for (const std::size_t chunkSize : {std::size_t{65536}, std::size_t{1000}}) {
        SCOPED_TRACE(chunkSize);
        const std::string zeros(chunkSize, '\0');
        UniformsReader reader("/dev/zero");
        std::size_t fed = 0;
        std::optional<std::string> message;
        // The cap of 1000 feeds ends the loop if no error is ever thrown.
        while (!message && fed < 1000) {
            try {
                reader.Feed(zeros);
            } catch (const UsageError &error) {
                message = error.what();
            }
            ++fed;
        }
        ASSERT_TRUE(message.has_value());
        // The first Feed whose bytes pass the bound throws. With the 4096 the message names,
        // 1000-byte chunks throw on the fifth Feed (5000 bytes) and 65536-byte chunks throw on the
        // first.
        EXPECT_EQ(fed, kMaxUniformWord / chunkSize + 1);
        EXPECT_EQ(message->rfind("/dev/zero:1: a word longer than 4096 bytes, \"\\x00\\x00", 0), 0U)
            << *message;
        EXPECT_TRUE(showsAsItIs(*message)) << DisplayName(*message);
        EXPECT_LT(message->size(), 500U);
    }
}

} // namespace
} // namespace frostloom
