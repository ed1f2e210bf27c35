#include "desktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <iostream>
#include <set>
#include <string>

namespace frostloom::e2e {
namespace {

const QString kMainTitle = QStringLiteral("Draw Ice Randomly");
const QString kSaveTitle = QStringLiteral("Save Bitmap Picture");
const QString kDefaultFileName = QStringLiteral("Ice01.bmp");

// Places in the main window's client area, in pixels. Without a window manager the client area
// is the whole X window, so these are offsets from the window's origin.
constexpr QSize kMainClient(585, 373);
constexpr QRect kIntroBox(20, 24, 540, 297);
constexpr QRect kClearButton(96, 320, 77, 40);
constexpr QRect kRandomButton(283, 320, 90, 40);
constexpr QRect kSaveButton(383, 320, 90, 40);
constexpr QRect kExitButton(483, 320, 77, 40);
// The picture areas' images start inside their 2-pixel sunken borders.
constexpr QRect kPreview(302, 42, 256, 256);
constexpr std::array<int, 5> kColumnLeft{80, 120, 160, 200, 253};
constexpr int kRedTop = 80;
constexpr int kPercentTop = 200;
constexpr int kIceColumn = 4;
constexpr int kTileSize = 32;

// The dialog's buttons and its file name, in its client area.
constexpr QPoint kDialogSave(267, 358);
constexpr QPoint kDialogCancel(384, 358);
constexpr QPoint kDialogFileName(327, 309);

// The colours of the five columns as the window opens. The last two are alike on purpose: they
// differ only in percent.
constexpr std::array<QRgb, 5> kDefaultColours{qRgb(192, 208, 255), qRgb(208, 220, 255),
                                              qRgb(224, 232, 255), qRgb(240, 244, 255),
                                              qRgb(240, 244, 255)};
constexpr QRgb kDefaultIce = kDefaultColours[kIceColumn];

QRect SwatchArea(int k)
{
    return {kColumnLeft[static_cast<std::size_t>(k)] + 2, 42, 27, 23};
}

QPoint EntryCentre(int k, int top)
{
    return {kColumnLeft[static_cast<std::size_t>(k)] + 15, top + 13};
}

std::string Name(QRgb colour)
{
    return QStringLiteral("(%1, %2, %3)")
        .arg(qRed(colour))
        .arg(qGreen(colour))
        .arg(qBlue(colour))
        .toStdString();
}

std::optional<QRgb> UniformColour(const QImage &image, const QRect &area)
{
    if (image.isNull() || !image.rect().contains(area))
        return std::nullopt;
    const QRgb first = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != first)
                return std::nullopt;
    return first;
}

// What an area shows, for messages and comparisons: one colour, or "mixed".
std::string Shows(const QImage &image, const QRect &area)
{
    const std::optional<QRgb> colour = UniformColour(image, area);
    return colour ? Name(*colour) : std::string("mixed");
}

// A button is in sight when its caption breaks up the face; a hidden one leaves plain
// background.
bool ButtonShown(const QImage &window, const QRect &button)
{
    return !UniformColour(window, button.adjusted(3, 3, -3, -3)).has_value();
}

std::set<QRgb> Colours(const QImage &image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

// The pixels one step outside an area: where its border is, none of its colour must be.
int CountOnRing(const QImage &image, const QRect &area, QRgb colour)
{
    const QRect ring = area.adjusted(-1, -1, 1, 1);
    int count = 0;
    for (int x = ring.left(); x <= ring.right(); ++x)
        count += (image.pixel(x, ring.top()) == colour) + (image.pixel(x, ring.bottom()) == colour);
    for (int y = ring.top() + 1; y < ring.bottom(); ++y)
        count += (image.pixel(ring.left(), y) == colour) + (image.pixel(ring.right(), y) == colour);
    return count;
}

// The first pixel of a preview that differs from the same pixel of its first tile.
std::optional<QPoint> FirstBreakInRepeat(const QImage &preview)
{
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            if (preview.pixel(x, y) != preview.pixel(x % kTileSize, y % kTileSize))
                return QPoint(x, y);
    return std::nullopt;
}

// The names in a directory, one line each.
std::string Entries(const QString &directory)
{
    return QDir(directory)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)
        .join(QLatin1Char('\n'))
        .toStdString();
}

QByteArray ReadWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QImage LoadBmp(const QString &path)
{
    QImage image;
    if (!image.load(path, "BMP"))
        return {};
    return image.convertToFormat(QImage::Format_RGB32);
}

// The real program on an X server of its own, started in an empty directory of its own.
class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(FailureShotPath());
        ASSERT_TRUE(m_workDir.isValid());
        ASSERT_TRUE(m_logDir.isValid());
        QString error;
        ASSERT_TRUE(m_desktop.Start(m_logDir.filePath(QStringLiteral("xvfb.log")), &error))
            << error.toStdString();

        QProcessEnvironment environment = m_desktop.Environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess &program = m_program.process();
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(m_workDir.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setStandardOutputFile(ProgramLogPath());
        program.start(QStringLiteral(FROSTLOOM_PATH), {});
        ASSERT_TRUE(program.waitForStarted()) << program.errorString().toStdString();

        QStringList windows;
        ASSERT_TRUE(WaitUntil([&] {
            windows = m_desktop.Windows(kMainTitle);
            return windows.size() == 1;
        })) << "the main window did not open; windows so far: "
            << windows.join(QLatin1Char(' ')).toStdString();
        m_main = windows.front();
        const std::optional<QRect> geometry = m_desktop.Geometry(m_main);
        ASSERT_TRUE(geometry.has_value());
        ASSERT_EQ(geometry->width(), kMainClient.width());
        ASSERT_EQ(geometry->height(), kMainClient.height());
        m_mainBox = *geometry;
    }

    void TearDown() override
    {
        if (!HasFailure())
            return;
        // The screen that the last check looked at: by now the program may have gone.
        const QImage screen = m_lastScreen.isNull() ? m_desktop.Screenshot() : m_lastScreen;
        if (!screen.isNull() && screen.save(FailureShotPath()))
            std::cerr << "The screen last looked at: " << FailureShotPath().toStdString() << '\n';
        QFile log(ProgramLogPath());
        if (log.open(QIODevice::ReadOnly))
            std::cerr << "What the program wrote:\n" << log.readAll().toStdString() << '\n';
    }

    QString ProgramLogPath() const { return m_logDir.filePath(QStringLiteral("frostloom.log")); }

    static QString FailureShotPath()
    {
        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        // A table's names have slashes in them: "Table/Suite", "Test/Row".
        QString file =
            QStringLiteral("%1.%2.png")
                .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()));
        file.replace(QLatin1Char('/'), QLatin1Char('-'));
        return QStringLiteral(FROSTLOOM_E2E_OUTPUT_DIR "/") + file;
    }

    // The main window's client area as it is on the screen now.
    QImage MainWindowShot() const
    {
        m_lastScreen = m_desktop.Screenshot();
        return m_lastScreen.isNull() ? m_lastScreen : m_lastScreen.copy(m_mainBox);
    }

    // Takes shots of the main window until one satisfies the condition, and gives the last:
    // the checks that follow say in detail what is wrong with it if none did.
    QImage WaitForMainWindow(const std::function<bool(const QImage &)> &condition) const
    {
        QImage shot;
        WaitUntil([&] {
            shot = MainWindowShot();
            return !shot.isNull() && condition(shot);
        });
        return shot;
    }

    void ClickMain(QPoint at) const { ASSERT_TRUE(m_desktop.Click(m_main, at)); }

    // Replaces the text of one of the main window's entries as a user would.
    void TypeInto(QPoint entry, const QString &text) const
    {
        ASSERT_TRUE(m_desktop.Focus(m_main));
        ASSERT_TRUE(m_desktop.Click(m_main, entry));
        ASSERT_TRUE(m_desktop.Key(QStringLiteral("ctrl+a")));
        ASSERT_TRUE(m_desktop.Type(text));
    }

    void ExpectIntroductionOnly() const
    {
        const QImage shot = WaitForMainWindow([](const QImage &window) {
            return ButtonShown(window, kClearButton) && ButtonShown(window, kRandomButton)
                   && ButtonShown(window, kExitButton);
        });
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(ButtonShown(shot, kClearButton));
        EXPECT_TRUE(ButtonShown(shot, kRandomButton));
        EXPECT_TRUE(ButtonShown(shot, kExitButton));
        EXPECT_FALSE(ButtonShown(shot, kSaveButton)) << "Save is in sight before any tile";

        // The introduction is dark text on a light page that covers the grid and the preview.
        const QImage page = shot.copy(kIntroBox.adjusted(4, 4, -4, -4));
        const QRgb paper = page.pixel(0, 0);
        int onPaper = 0;
        int dark = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QRgb pixel = page.pixel(x, y);
                onPaper += pixel == paper;
                dark += qGray(pixel) < 64;
            }
        }
        const int area = page.width() * page.height();
        EXPECT_GT(qGray(paper), 200) << "the introduction's page is " << Name(paper);
        EXPECT_GT(onPaper, area * 8 / 10);
        EXPECT_GT(dark, area / 200) << "no text on the introduction's page";

        const std::set<QRgb> columnColours(kDefaultColours.begin(), kDefaultColours.end());
        int columnColoursInSight = 0;
        for (const QRgb colour : Colours(shot))
            columnColoursInSight += static_cast<int>(columnColours.count(colour));
        EXPECT_EQ(columnColoursInSight, 0)
            << "a swatch or the preview shows through the introduction";
    }

    // Swatches in the entries' colours and a preview all of the ice colour, exactly the size of
    // the picture areas' images.
    void ExpectSwatchesAndPlainPreview(const QImage &shot, const std::array<QRgb, 5> &colours)
    {
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE("column " + std::to_string(k));
            const std::optional<QRgb> swatch = UniformColour(shot, SwatchArea(k));
            ASSERT_TRUE(swatch.has_value()) << "the swatch is not one colour";
            EXPECT_EQ(Name(*swatch), Name(colours[static_cast<std::size_t>(k)]));
            EXPECT_EQ(CountOnRing(shot, SwatchArea(k), *swatch), 0)
                << "the swatch spills over its image";
        }
        const std::optional<QRgb> preview = UniformColour(shot, kPreview);
        ASSERT_TRUE(preview.has_value()) << "the preview is not one colour";
        EXPECT_EQ(Name(*preview), Name(colours[kIceColumn]));
        EXPECT_EQ(CountOnRing(shot, kPreview, *preview), 0) << "the preview spills over its image";
    }

    void ClearIntro()
    {
        ClickMain(kClearButton.center());
        const QImage shot = WaitForMainWindow([](const QImage &window) {
            return UniformColour(window, kPreview) == kDefaultIce
                   && UniformColour(window, SwatchArea(0)) == kDefaultColours[0];
        });
        ASSERT_FALSE(shot.isNull());
        ExpectSwatchesAndPlainPreview(shot, kDefaultColours);
        EXPECT_TRUE(ButtonShown(shot, kSaveButton));
        EXPECT_TRUE(ButtonShown(shot, kRandomButton));
    }

    // Clicks Random Ice and waits for the drawing to end: its button back and the screen
    // still. Gives the preview, which must repeat a 32-pixel tile drawn only in the columns'
    // colours.
    QImage RandomIce(const std::array<QRgb, 5> &colours)
    {
        ClickMain(kRandomButton.center());
        QImage previous;
        const QImage shot = WaitForMainWindow([&](const QImage &window) {
            const bool done = window == previous && ButtonShown(window, kRandomButton)
                              && !UniformColour(window, kPreview).has_value();
            previous = window;
            return done;
        });
        if (shot.isNull()) {
            ADD_FAILURE() << "no screenshot";
            return {};
        }
        EXPECT_FALSE(UniformColour(shot, kPreview).has_value()) << "no tile was drawn";
        const QImage preview = shot.copy(kPreview);
        if (const std::optional<QPoint> broken = FirstBreakInRepeat(preview))
            ADD_FAILURE() << "the preview does not repeat every 32 pixels: (" << broken->x() << ", "
                          << broken->y() << ") differs from its first tile";

        const std::set<QRgb> allowed(colours.begin(), colours.end());
        const std::set<QRgb> drawn = Colours(preview);
        for (const QRgb colour : drawn)
            EXPECT_TRUE(allowed.count(colour) == 1)
                << "the preview has " << Name(colour) << ", which no column has";
        EXPECT_GE(drawn.size(), 2U) << "ice alone, or background alone";
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(Shows(shot, SwatchArea(k)), Name(colours[static_cast<std::size_t>(k)]))
                << "swatch " << k;
        return preview;
    }

    // Clicks the main window's Save and gives the dialog's window.
    QString OpenSaveDialog()
    {
        ClickMain(kSaveButton.center());
        QStringList dialogs;
        const bool opened = WaitUntil([&] {
            dialogs = m_desktop.Windows(kSaveTitle);
            return dialogs.size() == 1;
        });
        EXPECT_TRUE(opened) << "the save dialog did not open";
        return opened ? dialogs.front() : QString();
    }

    void CloseSaveDialogWith(const QString &dialog, QPoint button)
    {
        ASSERT_TRUE(m_desktop.Click(dialog, button));
        ASSERT_TRUE(WaitUntil([&] { return m_desktop.Windows(kSaveTitle).isEmpty(); }))
            << "the save dialog did not close";
    }

    void ExitWithStatusZero()
    {
        ClickMain(kExitButton.center());
        QProcess &program = m_program.process();
        ASSERT_TRUE(program.waitForFinished(static_cast<int>(kPatience.count())))
            << "the program did not end";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(m_desktop.Windows(kMainTitle).isEmpty());
    }

    QTemporaryDir m_workDir;
    QTemporaryDir m_logDir;
    Desktop m_desktop;
    OwnedProcess m_program;
    QString m_main;
    QRect m_mainBox;
    mutable QImage m_lastScreen;
};

TEST_F(DesktopTest, OpensOnTheIntroductionAndExitEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(ExpectIntroductionOnly());
    ExitWithStatusZero();
    EXPECT_EQ(Entries(m_workDir.path()), "");
}

TEST_F(DesktopTest, DrawsATileSavesItAndCancelsASave)
{
    ASSERT_NO_FATAL_FAILURE(ClearIntro());
    const QImage preview = RandomIce(kDefaultColours);
    ASSERT_FALSE(HasFailure());
    const QImage tile = preview.copy(0, 0, kTileSize, kTileSize);

    const QString dialog = OpenSaveDialog();
    ASSERT_FALSE(dialog.isEmpty());
    ASSERT_NO_FATAL_FAILURE(CloseSaveDialogWith(dialog, kDialogSave));
    const QString saved = QDir(m_workDir.path()).filePath(kDefaultFileName);
    QImage written;
    EXPECT_TRUE(WaitUntil([&] {
        written = LoadBmp(saved);
        return !written.isNull();
    })) << "no readable "
        << kDefaultFileName.toStdString();
    ASSERT_EQ(written.width(), kTileSize);
    ASSERT_EQ(written.height(), kTileSize);
    int differing = 0;
    for (int y = 0; y < kTileSize; ++y) {
        for (int x = 0; x < kTileSize; ++x) {
            if (written.pixel(x, y) == tile.pixel(x, y))
                continue;
            if (differing++ == 0)
                ADD_FAILURE() << "the file's pixel (" << x << ", " << y << ") is "
                              << Name(written.pixel(x, y)) << ", the preview's "
                              << Name(tile.pixel(x, y));
        }
    }
    EXPECT_EQ(differing, 0) << "pixels of the file unlike the preview's first tile";
    EXPECT_EQ(Entries(m_workDir.path()), kDefaultFileName.toStdString());
    EXPECT_EQ(m_desktop.Clipboard().value_or("<nothing>").toStdString(),
              kDefaultFileName.toStdString());

    // Without the first file any write after a cancel shows, even one of the same tile.
    ASSERT_TRUE(QFile::remove(saved));
    const QString second = OpenSaveDialog();
    ASSERT_FALSE(second.isEmpty());
    ASSERT_NO_FATAL_FAILURE(CloseSaveDialogWith(second, kDialogCancel));
    // The program answers the clipboard only once its Save command has ended, write included.
    std::optional<QByteArray> answer;
    EXPECT_TRUE(WaitUntil([&] {
        answer = m_desktop.Clipboard();
        return answer == QByteArray("AbortSaving");
    })) << "the clipboard holds "
        << answer.value_or("nothing").toStdString();
    EXPECT_EQ(Entries(m_workDir.path()), "");

    ExitWithStatusZero();
}

TEST_F(DesktopTest, AnOverflowIsReportedAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(ClearIntro());
    // A new ice colour shows whether the failing column got as far as its swatch.
    const QRgb cyan = qRgb(0, 244, 255);
    ASSERT_NO_FATAL_FAILURE(TypeInto(EntryCentre(kIceColumn, kRedTop), QStringLiteral("0")));
    ASSERT_NO_FATAL_FAILURE(
        TypeInto(EntryCentre(kIceColumn, kPercentTop), QStringLiteral("40000")));
    ClickMain(kRandomButton.center());

    QString box;
    ASSERT_TRUE(WaitUntil([&] {
        for (const QString &window : m_desktop.Windows(kMainTitle))
            if (window != m_main)
                box = window;
        return !box.isEmpty();
    })) << "no message came up";
    const std::optional<QRect> boxPlace = m_desktop.Geometry(box);
    ASSERT_TRUE(boxPlace.has_value());

    // The command stopped at the ice column's percent: that swatch is as it was, and the
    // preview was not reset. The message box covers part of the preview.
    const QImage shot = MainWindowShot();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(Shows(shot, SwatchArea(kIceColumn)), Name(kDefaultIce));
    const QRect covered = boxPlace->translated(-m_mainBox.topLeft());
    int notIce = 0;
    for (int y = kPreview.top(); y <= kPreview.bottom(); ++y)
        for (int x = kPreview.left(); x <= kPreview.right(); ++x)
            notIce += !covered.contains(x, y) && shot.pixel(x, y) != kDefaultIce;
    EXPECT_EQ(notIce, 0) << "the preview changed although the command failed";

    ASSERT_TRUE(m_desktop.Focus(box));
    ASSERT_TRUE(m_desktop.Key(QStringLiteral("Return")));
    ASSERT_TRUE(WaitUntil([&] { return m_desktop.Windows(kMainTitle) == QStringList{m_main}; }))
        << "the message did not go";
    ASSERT_EQ(m_program.process().state(), QProcess::Running);

    ASSERT_NO_FATAL_FAILURE(TypeInto(EntryCentre(kIceColumn, kPercentTop), QStringLiteral("40")));
    std::array<QRgb, 5> colours = kDefaultColours;
    colours[kIceColumn] = cyan;
    const QImage preview = RandomIce(colours);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(Colours(preview).count(cyan) == 1) << "no ice in the new tile";

    ExitWithStatusZero();
}

// Another program on the desktop holds the clipboard with the absolute path of a file it wants
// written, and takes the clipboard back the moment the save dialog closes, as the window is about
// to act on the dialog's answer. What the window writes must come from the dialog alone.
struct ClipboardRace
{
    const char *name;
    QPoint button;
    // Typed as the file name; empty keeps the one the dialog offers.
    QString typed;
    // A name in the test's directory, which the other program offers by its absolute path.
    QString planted;
    // The test's directory once the program has ended.
    std::string entries;
};

void PrintTo(const ClipboardRace &race, std::ostream *out)
{
    *out << race.name;
}

class ClipboardRaceTest : public DesktopTest, public ::testing::WithParamInterface<ClipboardRace>
{
};

TEST_P(ClipboardRaceTest, TheWindowWritesOnlyWhatTheDialogAnswered)
{
    const ClipboardRace &race = GetParam();
    const QDir work(m_workDir.path());
    const QString victim = work.filePath(QStringLiteral("victim.bmp"));
    const QByteArray victimBytes("someone else's file, which no save may touch\n");
    ASSERT_TRUE(WriteWhole(victim, victimBytes));
    ASSERT_NO_FATAL_FAILURE(ClearIntro());

    const QByteArray planted = QFile::encodeName(work.filePath(race.planted));
    const QString holderLog = m_logDir.filePath(QStringLiteral("holder.log"));
    OwnedProcess holder;
    QProcess &holding = holder.process();
    holding.setProcessEnvironment(m_desktop.Environment());
    holding.setStandardOutputFile(holderLog);
    holding.start(QStringLiteral(CLIPBOARD_HOLDER_PATH), {QFile::decodeName(planted)});
    ASSERT_TRUE(holding.waitForStarted()) << holding.errorString().toStdString();
    std::optional<QByteArray> held;
    ASSERT_TRUE(WaitUntil([&] {
        held = m_desktop.Clipboard();
        return held == planted;
    })) << "the other program never held the clipboard, which holds "
        << held.value_or("nothing").toStdString();

    // The other program wins only when it runs before the window reads, which on a busy machine
    // is about every other time: over six closes a window that reads the clipboard is all but
    // sure to be caught.
    constexpr int kCloses = 6;
    for (int close = 1; close <= kCloses; ++close) {
        SCOPED_TRACE("close " + std::to_string(close));
        const QString dialog = OpenSaveDialog();
        ASSERT_FALSE(dialog.isEmpty());
        if (!race.typed.isEmpty()) {
            ASSERT_TRUE(m_desktop.Focus(dialog));
            ASSERT_TRUE(m_desktop.Click(dialog, kDialogFileName));
            ASSERT_TRUE(m_desktop.Key(QStringLiteral("ctrl+a")));
            ASSERT_TRUE(m_desktop.Type(race.typed));
        }
        ASSERT_NO_FATAL_FAILURE(CloseSaveDialogWith(dialog, race.button));

        // The race took place: the dialog's answer went through the clipboard while the other
        // program held it, and the other program has it back.
        QByteArray said;
        ASSERT_TRUE(WaitUntil([&] {
            said = ReadWhole(holderLog);
            held = m_desktop.Clipboard();
            return said.count("lost") >= close && held == planted;
        })) << "the other program said \""
            << said.toStdString() << "\"; the clipboard holds "
            << held.value_or("nothing").toStdString();
    }

    // Exit is taken only once the last Save command has ended, its write included.
    ExitWithStatusZero();
    const QByteArray victimNow = ReadWhole(victim);
    EXPECT_TRUE(victimNow == victimBytes)
        << "the file that the other program named was written: " << victimNow.size()
        << " bytes, starting \"" << victimNow.left(2).toStdString() << "\"";
    EXPECT_EQ(Entries(work.path()), race.entries);
    if (race.typed.isEmpty())
        return;
    const QImage written = LoadBmp(work.filePath(race.typed));
    ASSERT_FALSE(written.isNull()) << "no readable " << race.typed.toStdString();
    EXPECT_EQ(written.width(), kTileSize);
    EXPECT_EQ(written.height(), kTileSize);
    EXPECT_EQ(Shows(written, written.rect()), Name(kDefaultIce)) << "not the tile";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClipboardRaceTest,
    ::testing::Values(ClipboardRace{"Cancel", kDialogCancel, QString(),
                                    QStringLiteral("victim.bmp"), "victim.bmp"},
                      ClipboardRace{"Save", kDialogSave, QStringLiteral("Chosen.bmp"),
                                    QStringLiteral("Planted.bmp"), "Chosen.bmp\nvictim.bmp"}),
    [](const ::testing::TestParamInfo<ClipboardRace> &info) { return info.param.name; });

} // namespace
} // namespace frostloom::e2e
