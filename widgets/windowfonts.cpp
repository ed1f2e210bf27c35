#include "windowfonts.h"

#include <QStringList>

namespace frostloom {

namespace {

const QString kFace = QStringLiteral("MS Sans Serif");

// At 96 dots per inch 9.75 pt is 13 px. 8 pt is 10.67 px, but the stand-in faces run wider
// than the face the window was laid out for, and at 11 px the long warning under the columns
// needs a fourth line that its box does not have; at 10 px every caption fits.
constexpr int kDefaultPixels = 10;
constexpr int kLargePixels = 13;

QFont MakeFont(int pixels, bool bold)
{
    // Faces whose widths match closely enough that every caption fits its box as laid out.
    static const bool substitutesInstalled = [] {
        QFont::insertSubstitutions(
            kFace, {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Arimo"), QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                    QStringLiteral("Helvetica")});
        return true;
    }();
    Q_UNUSED(substitutesInstalled);
    QFont font(kFace);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QFont DefaultWindowFont()
{
    return MakeFont(kDefaultPixels, false);
}

QFont LargeWindowFont(bool bold)
{
    return MakeFont(kLargePixels, bold);
}

QFont WindowFont(int pixels, bool bold)
{
    return MakeFont(pixels, bold);
}

} // namespace frostloom
