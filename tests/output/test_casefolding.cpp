#include "fileidentity.h"
#include "names.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringDecoder>

#include <string>
#include <vector>

namespace frostloom {
namespace {

// What the writer compared names by while it folded them through Qt: valid UTF-8 case-folded by
// QString, anything else with its ASCII letters folded alone.
std::string FoldedByQt(const std::string &name)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    if (!decoder.hasError())
        return text.toCaseFolded().toStdString();
    std::string folded = name;
    for (char &c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

class CaseFoldingLikeQt : public testing::TestWithParam<std::string>
{
};

TEST_P(CaseFoldingLikeQt, FoldsTheName)
{
    EXPECT_EQ(CaseFolded(GetParam()), FoldedByQt(GetParam())) << DisplayName(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Names, CaseFoldingLikeQt,
    testing::Values("Tile.BMP", "x%d-0.png", "\xC3\x89T\xC3\x89.bmp", "\xCE\xA3\xCE\xA3.png",
                    "\xC3\x9F.bmp",        // sharp s: one character folds to one, not "ss"
                    "\xE1\xBA\x9E.bmp",    // capital sharp s
                    "\xC4\xB0stanbul.bmp", // dotted capital I: no simple folding
                    "\xD0\x9F\xD0\xA0\xD0\x98.png", "\xF0\x90\x90\x80.bmp", // Cyrillic, Deseret
                    "\xE2\x84\xAA.bmp",      // Kelvin sign folds to k
                    "CAF\xC9.BMP",           // Latin-1, not UTF-8
                    "A\xC0\xAF.BMP",         // an overlong slash
                    "A\xED\xA0\x80.BMP",     // a surrogate
                    "A\xF4\x90\x80\x80.BMP", // above U+10FFFF
                    "A\xE2\x82.BMP",         // cut short
                    std::string("A\0B.BMP", 7)));

// Every code point, a few hundred to a name, folds as Qt folded it.
TEST(CaseFoldingLikeQt, FoldsEveryCodePoint)
{
    int mismatches = 0;
    for (char32_t first = 1; first <= 0x10FFFF; first += 256) {
        std::u32string text;
        for (char32_t c = first; c < first + 256 && c <= 0x10FFFF; ++c) {
            if (c < 0xD800 || c > 0xDFFF)
                text.push_back(c);
        }
        const std::string name =
            QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())).toStdString();
        if (CaseFolded(name) != FoldedByQt(name) && ++mismatches <= 5)
            ADD_FAILURE() << "the block from U+" << std::hex << static_cast<unsigned>(first)
                          << " folds otherwise";
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
} // namespace frostloom
