/*
 * Tests the main window on a real screen, covering its layout, its views, its keyboard and mouse
 * handling, what it gives screen readers, its tile history, the clipboard, and saving. Before each
 * test, init builds a fresh FrmMain with a scripted random source, a fixed seed and an error
 * reporter that collects messages into a list; the tests then read that list instead of looking
 * for dialog boxes. Tests that save build a window of their own inside a SaveHome, which makes a
 * temporary directory current and the only drive that the save dialog offers. A copied command
 * line is then run through /bin/sh with the built frostloom-gen first on the path, and its output
 * is compared with the saved file. The helpers in the anonymous namespace take what a person would
 * see from the window (controls in sight, swatch names, the shown tile), which lets whole states
 * be compared.
 */
#include "accessibletesting.h"
#include "canvasimage.h"
#include "colorcolumn.h"
#include "currentplace.h"
#include "directorytesting.h"
#include "frmmain.h"
#include "frmsave.h"
#include "icegenerator.h"
#include "introtext.h"
#include "picturearea.h"
#include "randomsource.h"
#include "scriptslot.h"
#include "testfiles.h"
#include "windowicon.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace frostloom;

namespace {

// The seed that the window is given, reused when the tile is drawn again through IceGenerator so
// that both draw alike.
constexpr float kSeed = 1234.5F;

QImage Opaque(const QImage &image)
{
    // Format_RGB32 forces full alpha, so images compare by colour whatever format or alpha they
    // came in.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage Filled(QSize size, RgbColor colour)
{
    // The expected picture of an area filled with one colour, in the same format that Opaque
    // gives.
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(colour.red(), colour.green(), colour.blue()));
    return image;
}

RgbColor DefaultColour(int k)
{
    const ColumnDefault &d = ColumnDefaults(k);
    return MakeRgbColor(d.red, d.green, d.blue);
}

// The names of the window's controls a person can see: shown, and not lying under the
// introduction text while it is shown.
QSet<QString> InSight(const QWidget &window)
{
    // Looked up by object name; the covering test below uses its geometry.
    const auto *intro = window.findChild<QPlainTextEdit *>(QStringLiteral("txtIntro"));
    QSet<QString> names;
    for (const QWidget *child : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        // Only a control wholly inside the introduction's rectangle counts as hidden; one that is
        // partly covered is still in sight.
        if (child != intro && intro->isVisible() && intro->geometry().contains(child->geometry()))
            continue;
        // Listed by object name, so the set compares directly with literal name sets.
        names.insert(child->objectName());
    }
    return names;
}

// The names that must be in sight in the column view. These are 22 fixed names plus seven for each
// column; txtIntro, cmdClear and picOutput are left out, so that view must hide or cover them.
QSet<QString> ColumnViewControls()
{
    QSet<QString> names{"lblSetColor", "lblResult",  "lblWarning1", "lblWarning2", "lblAuthor",
                        "lblColor",    "lblRed",     "lblGreen",    "lblBlue",     "lblLevel",
                        "lblSetOK",    "lblDefault", "lblBG1",      "lblBG2",      "lblBG3",
                        "lblBG4",      "lblIce",     "Line1",       "picIce",      "cmdRandom",
                        "cmdSave",     "cmdExit"};
    for (int k = 0; k < kColumnCount; ++k) {
        for (const char *name : {"picColor", "txtRed", "txtGreen", "txtBlue", "txtPercent"})
            names.insert(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(k));
        names.insert(QStringLiteral("cmdSetOK%1").arg(k));
        names.insert(QStringLiteral("cmdReset%1").arg(k));
    }
    return names;
}

// The captions of the columns, in column order, as screen readers hear them in swatch and entry
// names.
const std::array<QString, kColumnCount> kCaptions{"BG-1", "BG-2", "BG-3", "BG-4", "Ice"};

// The window's controls from the bottom of the stack up: as the layout makes them, the note under
// Random Ice moved beneath all. Where two overlap, the later covers the earlier, and screen
// readers list them in this order.
QStringList StackingOrder()
{
    QStringList names{"lblWarning2", "lblSetColor", "lblBG1",      "lblBG2",     "lblBG3",
                      "lblBG4",      "lblIce",      "Line1",       "lblColor",   "lblRed",
                      "lblGreen",    "lblBlue",     "lblLevel",    "lblDefault", "lblSetOK",
                      "lblResult",   "lblAuthor",   "lblWarning1", "txtIntro"};
    for (int k = 0; k < kColumnCount; ++k) {
        for (const char *name : {"picColor", "txtRed", "txtGreen", "txtBlue", "txtPercent"})
            names << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(k);
        names << QStringLiteral("cmdSetOK%1").arg(k) << QStringLiteral("cmdReset%1").arg(k);
    }
    // The preview, the tile and the commands come after every column's controls, so they are made
    // later and lie above them.
    names << "picIce"
          << "picOutput"
          << "cmdClear"
          << "cmdRandom"
          << "cmdSave"
          << "cmdExit";
    return names;
}

// What a swatch's name must say of the colour its pixels show.
QString ShownColour(int k, const QImage &swatch)
{
    // Reads only the top-left pixel; the swatches in these tests are filled with one colour.
    const QRgb pixel = swatch.pixel(0, 0);
    return QStringLiteral("%1 colour: red %2, green %3, blue %4")
        .arg(kCaptions[static_cast<std::size_t>(k)])
        .arg(qRed(pixel))
        .arg(qGreen(pixel))
        .arg(qBlue(pixel));
}

void SendKey(QWidget *to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
             bool autoRepeat)
{
    // Sent synchronously and bypassing QTest's key helpers, so that a test can choose press,
    // release and auto-repeat one event at a time. The text is "\r" for every key.
    QKeyEvent event(type, key, modifiers, QStringLiteral("\r"), autoRepeat);
    QApplication::sendEvent(to, &event);
}

// Object name and count of each button clicked at all.
using Clicks = QMap<QString, int>;

// Counts the clicks of every button of the window.
class ClickCounter
{
public:
    // The spies exist from construction on, so clicks made before the counter is built are not
    // counted.
    explicit ClickCounter(const QWidget &window)
    {
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            m_spies.emplace_back(button->objectName(),
                                 std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
        }
    }

    Clicks Clicked() const
    {
        Clicks clicked;
        for (const auto &[name, spy] : m_spies) {
            // Only buttons clicked at least once appear, so an empty map means nothing was clicked
            // at all.
            if (spy->count() > 0)
                clicked[name] = static_cast<int>(spy->count());
        }
        return clicked;
    }

private:
    // Each spy is held by pointer so that the vector can grow without copying or moving a
    // QSignalSpy.
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> m_spies;
};

// What the window shows of a tile and the columns it was drawn from.
struct ShownTile
{
    QImage tile;
    QImage preview;
    QStringList texts;
    std::vector<QImage> swatches;
    QStringList swatchNames;

    // Compares every field, so two states are equal only when the tile, the preview, the texts of
    // all entries, the swatches and their names all match.
    friend bool operator==(const ShownTile &, const ShownTile &) = default;
};

ShownTile ShownBy(const FrmMain &window)
{
    // The three lists start empty and are filled column by column below, four texts per column.
    ShownTile shown{window.picOutput()->picture(), window.picIce()->picture(), {}, {}, {}};
    for (int k = 0; k < kColumnCount; ++k) {
        for (const QLineEdit *entry :
             {window.txtRed(k), window.txtGreen(k), window.txtBlue(k), window.txtPercent(k)})
            shown.texts << entry->text();
        shown.swatches.push_back(window.picColor(k)->picture());
        shown.swatchNames << AccessibleName(window.picColor(k));
    }
    return shown;
}

// A directory of the test's own, current for as long as the object lives and the one drive the
// save dialog offers, so that a window's Save lands there.
struct SaveHome
{
    QTemporaryDir dir;
    // Members are built in declaration order, so dir exists before its canonical path is taken,
    // and started is read before the constructor body changes directory.
    QString path = QFileInfo(dir.path()).canonicalFilePath();
    QByteArray started = ProcessDirectory();
    // A place whose only listed drive is the temporary directory, labelled "TEST".
    CurrentPlace place{
        std::make_unique<ListedDrives>(QList<Drive>{{path, QStringLiteral("TEST")}})};

    // False when the directory could not be made or entered; callers must check entered() before
    // relying on it.
    SaveHome() { m_entered = dir.isValid() && QDir::setCurrent(path); }
    // Returns to where the test started, so QTemporaryDir can remove the directory while the
    // process is outside it.
    ~SaveHome() { MakeCurrent(started); }
    // A copy would restore the directory a second time and share one temporary directory.
    SaveHome(const SaveHome &) = delete;
    SaveHome &operator=(const SaveHome &) = delete;

    bool entered() const { return m_entered; }

private:
    bool m_entered = false;
};

// Clicks Save and then Save in the dialog, which offers the name "Ice01.bmp".
bool SaveThroughTheDialog(QObject *context, FrmMain &window, const QString &name = {})
{
    bool opened = false;
    // Queued before the click: the Save button opens a modal dialog, whose own event loop runs
    // this timer while the dialog is up.
    QTimer::singleShot(0, context, [&opened, &name] {
        auto *dialog = qobject_cast<FrmSave *>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        opened = true;
        // An empty name keeps the name that the dialog offers.
        if (!name.isEmpty())
            dialog->txtFilName()->setText(name);
        QTest::mouseClick(dialog->cmdSave(), Qt::LeftButton);
    });
    QTest::mouseClick(window.cmdSave(), Qt::LeftButton);
    // True only when a modal save dialog was found and its Save was clicked.
    return opened;
}

// Runs a line as a shell runs it in dir, with the built frostloom-gen first on the path; the exit
// status, or -1 when the shell did not run to its end.
int RunLine(const QString &dir, const QString &line, QString &errors)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The directory of the built frostloom-gen goes ahead of the inherited PATH, so the line's
    // bare program name finds the build and not an installed copy.
    environment.insert(QStringLiteral("PATH"),
                       QFileInfo(QStringLiteral(FROSTLOOM_GEN_PATH)).absolutePath() + ':'
                           + environment.value(QStringLiteral("PATH")));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
    // Only a guard against a hang.
    if (!process.waitForFinished(120'000)) {
        process.kill();
        // Waits again after the kill, so that the process has ended before QProcess goes out of
        // scope.
        process.waitForFinished();
        return -1;
    }
    errors = QString::fromUtf8(process.readAllStandardError());
    // A crash or a kill gives -1 instead of the exit code, which is otherwise meaningless.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Whether the controls the first frame leaves out were made, the events to come processed until
// they are: a user or a screen reader meets them once the window has settled after showing.
bool SettledAfterShowing(const QWidget &window)
{
    // qWaitFor processes events while it polls and gives up after its default timeout. cmdSave
    // stands for all the controls that are made late.
    return QTest::qWaitFor([&window] {
        return window.findChild<QPushButton *>(QStringLiteral("cmdSave")) != nullptr;
    });
}

// How the preview's menu is asked for.
enum class MenuRequest { RightClick, MenuKey, ShiftF10 };

// What brings about the controls the introduction does not show.
enum class FirstUse { FirstFrame, Command, Reading };

// Notes whether the window it watches had its entries when it was first painted.
class FirstPaintWatch final : public QObject
{
public:
    // Empty until the first paint. After that it tells whether any QLineEdit existed then, and
    // later paints do not change it.
    std::optional<bool> entriesAtFirstPaint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !entriesAtFirstPaint)
            entriesAtFirstPaint = watched->findChild<QLineEdit *>() != nullptr;
        // Only watches; the paint still goes ahead.
        return false;
    }
};

} // namespace

// Needed to use these enums as QTest data columns.
Q_DECLARE_METATYPE(MenuRequest)
Q_DECLARE_METATYPE(FirstUse)

class TestFrmMain : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pictureAreasHaveTheirClientSizes();
    void everyControlStaysInsideTheClientArea();
    void growingTheWindowMovesNothing();
    void opensInTheIntroductionView();
    void introductionTextIsLaidOutLineByLine();
    void iconIsThreeSixteenColourImages();
    void introductionTakesNoFocusOrSelection();
    void tabGoesRoundTheShownControls_data();
    void tabGoesRoundTheShownControls();
    void clearIntroShowsTheColumnsAndAPlainTile();
    void randomIceDrawsWhatTheGeneratorDraws();
    void secondRandomIceLeavesNothingOfTheFirst();
    void saveWritesTheSeedOneTileAsFrostloomGenDoes();
    void okAndResetRepaintOneColumn_data();
    void okAndResetRepaintOneColumn();
    void anErrorStopsTheCommandButNotTheProgram_data();
    void anErrorStopsTheCommandButNotTheProgram();
    void entriesKeepWhatIsTypedOrPasted_data();
    void entriesKeepWhatIsTypedOrPasted();
    void exitEndsTheProgram();
    void controlsAreNamedForScreenReaders_data();
    void controlsAreNamedForScreenReaders();
    void focusableControlsAreNamedApart();
    void swatchNamesSayWhatTheSwatchesShow();
    void enterAndReturnClickTheFocusedButtonOnce_data();
    void enterAndReturnClickTheFocusedButtonOnce();
    void enterInAnEntryDoesNothing();
    void copiedCommandLineRemakesTheSavedTile_data();
    void copiedCommandLineRemakesTheSavedTile();
    void previousAndNextRestoreTileAndColumns();
    void historyKeepsTheLast32Tiles();
    void copyImagePutsTheTileOnTheClipboard();
    void previewMenuOpensWithWhatCanAct_data();
    void previewMenuOpensWithWhatCanAct();
    void controlsMadeAfterTheFirstFrameStandAsIfMadeAtOnce_data();
    void controlsMadeAfterTheFirstFrameStandAsIfMadeAtOnce();

private:
    // qFatal ends the whole test run, not only the current test, so a wrong name stops every later
    // test.
    template <typename T> T *control(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (found == nullptr)
            qFatal("no control named %s", qPrintable(name));
        return found;
    }
    QPushButton *button(const QString &name) const { return control<QPushButton>(name); }
    // The swatch picture of column k as the window holds it.
    QImage swatch(int k) const { return m_window->picColor(k)->picture(); }
    // A Random Ice from numbers of their own, so that each tile differs from the last.
    void drawTile(float numbers)
    {
        m_source.Load(Numbers(30000, numbers));
        QTest::mouseClick(button("cmdRandom"), Qt::LeftButton);
    }

    // The random source handed to the window in init; loading a new script changes what the next
    // Random Ice draws.
    ScriptSlot m_source;
    // Filled by the reportError service in place of error dialogs, and cleared in init.
    QStringList m_messages;
    std::unique_ptr<FrmMain> m_window;
};

void TestFrmMain::init()
{
    m_messages.clear();
    // The tests that prove nothing was drawn compare the next number against the first number of
    // this same script.
    m_source.Load(Numbers(30000, 7.0F));
    MainWindowServices services;
    services.random = &m_source;
    services.seed = [] { return kSeed; };
    // Errors are collected, not shown, so a failing command never blocks a test in a modal box.
    services.reportError = [this](QWidget *, const QString &message) { m_messages << message; };
    m_window = std::make_unique<FrmMain>(std::move(services));
    m_window->show();
    // Key events and focus checks need the window to be active.
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Some controls are made only after the first frame; waiting here lets tests find them by
    // name.
    QVERIFY(SettledAfterShowing(*m_window));
}

void TestFrmMain::cleanup()
{
    m_window.reset();
}

void TestFrmMain::pictureAreasHaveTheirClientSizes()
{
    // Switches to the column view so that the swatches are painted.
    m_window->cmdClear_Click();
    for (int k = 0; k < kColumnCount; ++k) {
        QCOMPARE(m_window->picColor(k)->clientSize(), QSize(27, 23));
        // The swatch from (0, 0) to (26, 22) covers the client area: no background is left.
        QCOMPARE(swatch(k), Filled(QSize(27, 23), DefaultColour(k)));
    }
    QCOMPARE(m_window->picIce()->clientSize(), QSize(256, 256));
    QCOMPARE(m_window->picIce()->picture().size(), QSize(256, 256));
    QCOMPARE(m_window->picOutput()->clientSize(), QSize(32, 32));
    QCOMPARE(m_window->picOutput()->picture().size(), QSize(32, 32));
}

void TestFrmMain::everyControlStaysInsideTheClientArea()
{
    // The window opens at exactly its client size.
    QCOMPARE(m_window->size(), QSize(FrmMain::kClientWidth, FrmMain::kClientHeight));
    const QRect client = m_window->rect();
    // A child is only in the client area when the whole of its geometry is.
    for (const QWidget *child : m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(client.contains(child->geometry()), qPrintable(child->objectName()));
}

void TestFrmMain::growingTheWindowMovesNothing()
{
    QMap<QString, QRect> before;
    for (const QWidget *child : m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        before[child->objectName()] = child->geometry();
    m_window->resize(1000, 800);
    // QTRY_COMPARE waits because the window system applies the resize some time after the call.
    QTRY_COMPARE(m_window->size(), QSize(1000, 800));
    for (const QWidget *child : m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QCOMPARE(child->geometry(), before.value(child->objectName()));
}

void TestFrmMain::opensInTheIntroductionView()
{
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Draw Ice Randomly"));
    // The introduction view shows just these six controls; all the others are hidden or lie under
    // txtIntro.
    const QSet<QString> expected{"txtIntro", "cmdClear",    "cmdRandom",
                                 "cmdExit",  "lblWarning2", "lblAuthor"};
    QCOMPARE(InSight(*m_window), expected);
    QCOMPARE(QApplication::focusWidget(), button("cmdRandom"));
    QVERIFY(!m_window->picOutput()->isVisible());
    QVERIFY(!m_window->windowIcon().isNull());
}

void TestFrmMain::introductionTextIsLaidOutLineByLine()
{
    const QString text = IntroText();
    QVERIFY(text.endsWith(QLatin1String("\r\n")));
    // 18 lines once the final CRLF is dropped and the rest is split on CRLF.
    const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 18);
    QCOMPARE(lines[0], QString(74, QLatin1Char(' ')) + QStringLiteral("FROSTLOOM"));
    QVERIFY(lines[1].isEmpty());
    QCOMPARE(lines[9], QStringLiteral(" "));
    QVERIFY(lines[10].startsWith(QLatin1String("  One color")));
    QVERIFY(lines[10].contains(QLatin1String("used as  the ice color")));
    QVERIFY(lines[10].endsWith(QLatin1String("draw the  ")));
    QVERIFY(lines[17].startsWith(QString(150, QLatin1Char(' '))));
    QVERIFY(!lines[17].trimmed().isEmpty());
    // The window shows the same lines; the text box keeps them apart by itself.
    const auto *intro = control<QPlainTextEdit>(QStringLiteral("txtIntro"));
    // The text box keeps line breaks as '\n', so the expected text has its CRLFs replaced first.
    QCOMPARE(intro->toPlainText(),
             QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void TestFrmMain::iconIsThreeSixteenColourImages()
{
    QList<QSize> sizes;
    for (const QImage &image : WindowIconImages()) {
        sizes << image.size();
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QVERIFY(image.colorCount() <= 16);
    }
    // In this order: 48, then 32, then 16 pixels.
    QCOMPARE(sizes, (QList<QSize>{{48, 48}, {32, 32}, {16, 16}}));
    const QList<QSize> available = m_window->windowIcon().availableSizes();
    // The window icon offers every one of those sizes.
    for (const QSize &size : sizes)
        QVERIFY(available.contains(size));
}

void TestFrmMain::introductionTakesNoFocusOrSelection()
{
    auto *intro = control<QPlainTextEdit>(QStringLiteral("txtIntro"));
    // A click, a double click and a drag across the text are all tried; none may take the focus,
    // select text or scroll.
    QTest::mouseClick(intro->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseDClick(intro->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mousePress(intro->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(intro->viewport(), QPoint(300, 200));
    QTest::mouseRelease(intro->viewport(), Qt::LeftButton, {}, QPoint(300, 200));
    QCOMPARE(QApplication::focusWidget(), button("cmdRandom"));
    QVERIFY(!intro->textCursor().hasSelection());
    QCOMPARE(intro->verticalScrollBar()->value(), 0);
}

void TestFrmMain::tabGoesRoundTheShownControls_data()
{
    QTest::addColumn<bool>("columnView");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("introduction") << false << QStringList{"cmdRandom", "cmdExit", "cmdClear"};

    QStringList columns{"picIce", "cmdSave", "cmdRandom", "cmdExit"};
    for (int k = 0; k < kColumnCount; ++k)
        columns << QStringLiteral("picColor(%1)").arg(k);
    for (int k = 0; k < kColumnCount; ++k) {
        for (const char *name : {"txtRed", "txtGreen", "txtBlue", "txtPercent"})
            columns << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(k);
    }
    for (int k = 0; k < kColumnCount; ++k)
        columns << QStringLiteral("cmdReset%1").arg(k);
    for (int k = 0; k < kColumnCount; ++k)
        columns << QStringLiteral("cmdSetOK%1").arg(k);
    // Random Ice gives the focus back to its button, so the trip starts there too.
    std::rotate(columns.begin(), columns.begin() + 2, columns.end());
    QTest::newRow("columns") << true << columns;
}

void TestFrmMain::tabGoesRoundTheShownControls()
{
    QFETCH(bool, columnView);
    QFETCH(QStringList, order);
    if (columnView)
        QTest::mouseClick(button("cmdRandom"), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), button("cmdRandom"));

    QStringList visited;
    // One more step than there are controls, so the last step must come back round to the first
    // control.
    for (int i = 0; i <= order.size(); ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, order + QStringList{order.first()});
}

void TestFrmMain::clearIntroShowsTheColumnsAndAPlainTile()
{
    // Edits made in the introduction view take effect when Clear Intro switches to the columns.
    m_window->txtRed(1)->setText(QStringLiteral("12"));
    m_window->txtBlue(kIceColumn)->setText(QStringLiteral("100"));
    // Clear Intro reads no percents, so this text causes no message.
    m_window->txtPercent(0)->setText(QStringLiteral("not read"));
    QTest::mouseClick(button("cmdClear"), Qt::LeftButton);

    QSet<QString> expected = ColumnViewControls();
    QCOMPARE(InSight(*m_window), expected);
    QVERIFY(m_messages.isEmpty());
    // Red 12 with column 1's default green and blue.
    QCOMPARE(swatch(1), Filled(QSize(27, 23), MakeRgbColor(12, 220, 255)));
    // The ice column's default red and green, with the blue typed above.
    const RgbColor ice = MakeRgbColor(240, 244, 100);
    QCOMPARE(swatch(kIceColumn), Filled(QSize(27, 23), ice));
    QCOMPARE(m_window->picIce()->picture(), Filled(QSize(256, 256), ice));
    QCOMPARE(m_window->picOutput()->picture(), Filled(QSize(32, 32), ice));
    // The next number is still the first in the script, so Clear Intro drew none.
    QCOMPARE(m_source.Next(), Numbers(1, 7.0F).front()); // no number was drawn
}

void TestFrmMain::randomIceDrawsWhatTheGeneratorDraws()
{
    const std::vector<float> script = Numbers(30000, 11.0F);
    m_source.Load(script);
    m_window->txtPercent(kIceColumn)->setText(QStringLiteral("25"));
    m_window->txtRed(2)->setText(QStringLiteral("50"));
    QTest::mouseClick(button("cmdRandom"), Qt::LeftButton);

    // The settings that the window should read: the default of every column, plus the two edits
    // made above.
    ColumnSettings settings;
    for (int k = 0; k < kColumnCount; ++k) {
        const ColumnDefault &d = ColumnDefaults(k);
        settings[static_cast<std::size_t>(k)] = {DefaultColour(k), d.percent};
    }
    // Red 50 typed into column 2, with that column's default green and blue.
    settings[2].colour = MakeRgbColor(50, 232, 255);
    settings[kIceColumn].percent = 25;
    ScriptedRandomSource source(script);
    IceGenerator generator(source, [] { return kSeed; });
    auto expected = std::make_unique<IceCanvases>();
    ResetCanvases(*expected, settings[kIceColumn].colour);
    // The same script and seed fed through the generator directly give the tile that the window
    // must show.
    generator.Generate(settings, *expected);

    QVERIFY(m_messages.isEmpty());
    QVERIFY(m_window->canvases().tile == expected->tile);
    QVERIFY(m_window->canvases().preview == expected->preview);
    QCOMPARE(m_window->picIce()->picture(), Opaque(CanvasImage(expected->preview)));
    QCOMPARE(m_window->picOutput()->picture(), Opaque(CanvasImage(expected->tile)));
    QCOMPARE(InSight(*m_window), ColumnViewControls());
    QCOMPARE(QApplication::focusWidget(), button("cmdRandom"));

    // On screen as painted, one screen pixel per canvas pixel.
    const QImage shown = m_window->picIce()->grab().toImage();
    // The grab includes the frame, so the canvas starts kBorder pixels in on each side.
    QCOMPARE(Opaque(shown.copy(PictureArea::kBorder, PictureArea::kBorder, 256, 256)),
             Opaque(CanvasImage(expected->preview)));
}

void TestFrmMain::secondRandomIceLeavesNothingOfTheFirst()
{
    QTest::mouseClick(button("cmdRandom"), Qt::LeftButton);
    QVERIFY(m_messages.isEmpty());

    // The second run stops at its first number, so all it leaves is its own reset.
    m_source.Load({});
    m_window->txtGreen(kIceColumn)->setText(QStringLiteral("10"));
    QTest::mouseClick(button("cmdRandom"), Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.front().startsWith(QLatin1String("Out of random numbers")));
    // The ice column's default red and blue, with the green typed above.
    const RgbColor ice = MakeRgbColor(240, 10, 255);
    // Both pictures are reset to the plain ice colour before drawing, and the failed run left only
    // that.
    QCOMPARE(m_window->picIce()->picture(), Filled(QSize(256, 256), ice));
    QCOMPARE(m_window->picOutput()->picture(), Filled(QSize(32, 32), ice));
    QVERIFY(button("cmdRandom")->isVisible());
}

// The screen lends the picture area's image its resolution; the file must not take it, or one
// tile would be other bytes from the window than from frostloom-gen, whose seed-1 tile is the
// golden file.
void TestFrmMain::saveWritesTheSeedOneTileAsFrostloomGenDoes()
{
    SaveHome saveHome;
    QVERIFY(saveHome.entered());
    const QString &home = saveHome.path;

    MainWindowServices services;
    // No random source is given, so the window uses its own, the one frostloom-gen uses.
    services.seed = [] { return 1.0F; };
    services.reportError = [this](QWidget *, const QString &message) { m_messages << message; };
    services.place = &saveHome.place;
    FrmMain window(std::move(services));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdRandom")), Qt::LeftButton);
    bool opened = false;
    // Queued so that it runs inside the modal dialog's event loop; it does the same work as
    // SaveThroughTheDialog.
    QTimer::singleShot(0, this, [&opened] {
        auto *dialog = qobject_cast<FrmSave *>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        opened = true;
        QTest::mouseClick(dialog->cmdSave(), Qt::LeftButton);
    });
    QTest::mouseClick(window.cmdSave(), Qt::LeftButton);
    QVERIFY2(opened, "the Save command showed no modal dialog");
    QCOMPARE(m_messages, QStringList());

    const QByteArray golden =
        testfiles::readBytes(QStringLiteral(FROSTLOOM_GOLDEN_DIR "/seed1-default-tile.bmp"));
    QVERIFY(!golden.isEmpty());
    const QByteArray saved = testfiles::readBytes(QDir(home).filePath(FrmSave::DefaultFileName()));
    QCOMPARE(saved.size(), golden.size());
    // The index of the first byte that differs, so a failure reports where the files part rather
    // than only that they differ.
    qsizetype firstDifference = 0;
    while (firstDifference < saved.size() && saved[firstDifference] == golden[firstDifference])
        ++firstDifference;
    QCOMPARE(firstDifference, saved.size());
}

void TestFrmMain::okAndResetRepaintOneColumn_data()
{
    QTest::addColumn<int>("k");
    for (int k = 0; k < kColumnCount; ++k)
        QTest::addRow("column %d", k) << k;
}

void TestFrmMain::okAndResetRepaintOneColumn()
{
    QFETCH(int, k);
    m_window->cmdClear_Click();
    // The next column round, which wraps from the last column to column 0, and must not change.
    const int other = (k + 1) % kColumnCount;
    m_window->txtGreen(other)->setText(QStringLiteral("7"));

    // A changed percent alone shows nothing.
    m_window->txtPercent(k)->setText(QStringLiteral("99"));
    button(QStringLiteral("cmdSetOK%1").arg(k))->click();
    QCOMPARE(swatch(k), Filled(QSize(27, 23), DefaultColour(k)));

    m_window->txtRed(k)->setText(QStringLiteral("1"));
    // Shown as blue 2 once OK is clicked, as the check below expects.
    m_window->txtBlue(k)->setText(QStringLiteral("2.5"));
    QCOMPARE(swatch(k), Filled(QSize(27, 23), DefaultColour(k))); // editing repaints nothing
    button(QStringLiteral("cmdSetOK%1").arg(k))->click();
    const ColumnDefault &d = ColumnDefaults(k);
    QCOMPARE(swatch(k), Filled(QSize(27, 23), MakeRgbColor(1, d.green, 2)));
    QCOMPARE(swatch(other), Filled(QSize(27, 23), DefaultColour(other)));

    button(QStringLiteral("cmdReset%1").arg(k))->click();
    // Reset restores the column's texts as well as its swatch.
    const ColumnTexts defaults = DefaultTexts(k);
    QCOMPARE(m_window->Column(k).texts, defaults);
    QCOMPARE(swatch(k), Filled(QSize(27, 23), DefaultColour(k)));
    QCOMPARE(m_window->txtGreen(other)->text(), QStringLiteral("7"));
    QVERIFY(m_messages.isEmpty());
}

void TestFrmMain::anErrorStopsTheCommandButNotTheProgram_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("paintedSwatches");
    QTest::addColumn<QString>("message");

    // The failure comes while reading the ice column, after the four swatches before it were
    // painted.
    QTest::newRow("ice percent in Random Ice")
        << "cmdRandom"
        << "txtPercent(4)"
        << "40000" << 4 << R"(Overflow: the percent of column "Ice" (40000) does not fit.)";
    // A colour entry holds at most three characters, which always fit; only percents overflow.
    QTest::newRow("a percent stops before its swatch")
        << "cmdRandom"
        << "txtPercent(1)"
        << "1000000" << 1 << R"(Overflow: the percent of column "BG-2" (1000000) does not fit.)";
    // The defaults of the other columns add up to 60.
    QTest::newRow("percents adding up to 0") << "cmdRandom"
                                             << "txtPercent(4)"
                                             << "-60" << 5 << "Division by zero";
}

void TestFrmMain::anErrorStopsTheCommandButNotTheProgram()
{
    QFETCH(QString, command);
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(int, paintedSwatches);
    QFETCH(QString, message);

    control<QLineEdit>(entry)->setText(text);
    std::vector<QImage> before;
    for (int k = 0; k < kColumnCount; ++k)
        before.push_back(swatch(k));

    QTest::mouseClick(button(command), Qt::LeftButton);

    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.front().contains(message), qPrintable(m_messages.front()));
    // The view changed before the failing step; the swatches before the failing column too.
    QVERIFY(m_window->cmdSave()->isVisible());
    for (int k = 0; k < kColumnCount; ++k) {
        // A swatch counts as painted when its picture changed.
        const bool painted = swatch(k) != before[static_cast<std::size_t>(k)];
        QCOMPARE(painted, k < paintedSwatches);
    }
    // A failure while reading leaves the canvases as they were: never reset, never shown.
    QCOMPARE(m_window->picIce()->isVisible(), paintedSwatches == kColumnCount);
    QVERIFY(button("cmdRandom")->isVisible());

    // Nothing was lost: with the entry mended, the next Random Ice draws a tile.
    control<QLineEdit>(entry)->setText(QStringLiteral("10"));
    m_messages.clear();
    QTest::mouseClick(button("cmdRandom"), Qt::LeftButton);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    QVERIFY(m_window->picIce()->isVisible());
}

void TestFrmMain::entriesKeepWhatIsTypedOrPasted_data()
{
    QTest::addColumn<bool>("percent"); // else the red entry
    QTest::addColumn<bool>("pasted");  // else typed
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<double>("read"); // the number the window reads from it

    const QChar high(0xD83D);
    const QChar low(0xDE00);
    QTest::newRow("colour typed, cut at three")
        << false << false << QStringLiteral("12345") << QStringLiteral("123") << 123.0;
    QTest::newRow("colour pasted, cut at three")
        << false << true << QStringLiteral("98765") << QStringLiteral("987") << 987.0;
    QTest::newRow("percent typed, kept whole")
        << true << false << QStringLiteral("1234567") << QStringLiteral("1234567") << 1234567.0;
    // A pasted pair cut in two by the entry's length leaves half of it behind.
    QTest::newRow("colour pasted, cut inside a surrogate pair")
        << false << true << QStringLiteral("12") + high + low << QStringLiteral("12") + high
        << 12.0;
    QTest::newRow("percent pasted, half a pair after the number")
        << true << true << QStringLiteral("40") + low << QStringLiteral("40") + low << 40.0;
    QTest::newRow("percent pasted, half a pair before the number")
        << true << true << high + QStringLiteral("40") << high + QStringLiteral("40") << 0.0;
}

void TestFrmMain::entriesKeepWhatIsTypedOrPasted()
{
    QFETCH(bool, percent);
    QFETCH(bool, pasted);
    QFETCH(QString, input);
    QFETCH(QString, kept);
    QFETCH(double, read);

    m_window->cmdClear_Click();
    QLineEdit *entry = percent ? m_window->txtPercent(0) : m_window->txtRed(0);
    // Emptied first, so the three-character limit applies to the input alone.
    entry->clear();
    entry->setFocus();
    if (pasted) {
        QGuiApplication::clipboard()->setText(input);
        entry->paste();
    } else {
        QTest::keyClicks(entry, input);
    }
    QCOMPARE(entry->text(), kept);

    const ColumnTexts texts = m_window->Column(0).texts;
    QCOMPARE(ReadEntryNumber(percent ? texts.percent : texts.red), read);
    // The commands read it as any other text.
    button(QStringLiteral("cmdSetOK0"))->click();
    QCOMPARE(m_messages, QStringList());
}

void TestFrmMain::exitEndsTheProgram()
{
    // Queued so that the click happens inside exec; exec returns 0 once Exit ends the event loop.
    QTimer::singleShot(0, button("cmdExit"), &QPushButton::click);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!m_window->isVisible());
}

void TestFrmMain::controlsAreNamedForScreenReaders_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("caption"); // a button's, which stays as laid out

    QTest::newRow("window") << "frmMain"
                            << "Draw Ice Randomly" << QAccessible::Window << QString();
    for (int k = 0; k < kColumnCount; ++k) {
        const QString c = kCaptions[static_cast<std::size_t>(k)];
        QTest::addRow("swatch %d", k)
            << QStringLiteral("picColor(%1)").arg(k) << c + " colour: not shown yet"
            << QAccessible::Graphic << QString();
        const std::array<const char *, 4> rows{"Red", "Green", "Blue", "Percent"};
        for (const char *row : rows) {
            const QString component = QString::fromLatin1(row);
            QTest::addRow("%s %d", row, k)
                << QStringLiteral("txt%1(%2)").arg(component).arg(k)
                << c + " " + component.toLower() << QAccessible::EditableText << QString();
        }
        QTest::addRow("OK %d", k) << QStringLiteral("cmdSetOK%1").arg(k) << "Apply " + c
                                  << QAccessible::Button << "OK";
        QTest::addRow("Reset %d", k)
            << QStringLiteral("cmdReset%1").arg(k) << "Reset " + c + " to default"
            << QAccessible::Button << "Re- set";
    }
    QTest::newRow("preview") << "picIce" << QStringLiteral("Preview, 8 \u00D7 8 tiles")
                             << QAccessible::Graphic << QString();
    QTest::newRow("tile") << "picOutput" << QStringLiteral("Tile, 32 \u00D7 32 pixels")
                          << QAccessible::Graphic << QString();
    QTest::newRow("introduction") << "txtIntro"
                                  << "Introduction" << QAccessible::EditableText << QString();
    QTest::newRow("line") << "Line1" << QString() << QAccessible::Separator << QString();
    // Each command's caption is also its name, and the chain below picks the object name that goes
    // with it.
    for (const char *command : {"Clear Intro", "Random Ice", "Save (1X1 @ 100%)", "Exit"}) {
        const QString caption = QString::fromLatin1(command);
        const QString name = caption == "Clear Intro"  ? "cmdClear"
                             : caption == "Random Ice" ? "cmdRandom"
                             : caption == "Exit"       ? "cmdExit"
                                                       : "cmdSave";
        QTest::newRow(command) << name << caption << QAccessible::Button << caption;
    }
}

void TestFrmMain::controlsAreNamedForScreenReaders()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, caption);

    // The local QString named control hides the member template, hence the this->.
    QWidget *widget = control == "frmMain" ? m_window.get() : this->control<QWidget>(control);
    QCOMPARE(AccessibleName(widget), name);
    QCOMPARE(AccessibleRole(widget), role);
    // Only buttons have a caption to check.
    if (auto *asButton = qobject_cast<QPushButton *>(widget))
        QCOMPARE(asButton->text(), caption);
}

void TestFrmMain::focusableControlsAreNamedApart()
{
    VerifyFocusableControlsAreNamedApart(*m_window);
    // Random Ice shows the column view and its many controls, so the check runs again there.
    QTest::mouseClick(button("cmdRandom"), Qt::LeftButton);
    VerifyFocusableControlsAreNamedApart(*m_window);
}

void TestFrmMain::swatchNamesSayWhatTheSwatchesShow()
{
    // Each swatch's name must report the colour of its own top-left pixel.
    const auto verifyNames = [this] {
        for (int k = 0; k < kColumnCount; ++k)
            QCOMPARE(AccessibleName(m_window->picColor(k)), ShownColour(k, swatch(k)));
    };
    m_window->txtRed(1)->setText(QStringLiteral("12"));
    QTest::mouseClick(button("cmdClear"), Qt::LeftButton);
    // Clear Intro read the red typed before it, so the name reports red 12.
    QCOMPARE(AccessibleName(m_window->picColor(1)),
             QStringLiteral("BG-2 colour: red 12, green 220, blue 255"));
    verifyNames();

    // Typing repaints nothing, so the name stays until OK.
    m_window->txtRed(2)->setText(QStringLiteral("1"));
    m_window->txtBlue(2)->setText(QStringLiteral("2.5"));
    verifyNames();
    QTest::mouseClick(button("cmdSetOK2"), Qt::LeftButton);
    QCOMPARE(AccessibleName(m_window->picColor(2)),
             QStringLiteral("BG-3 colour: red 1, green 232, blue 2"));
    verifyNames();

    QTest::mouseClick(button("cmdReset2"), Qt::LeftButton);
    // Reset gives back column 2's defaults, whose red is 224.
    QCOMPARE(AccessibleName(m_window->picColor(2)),
             QStringLiteral("BG-3 colour: red 224, green 232, blue 255"));
    verifyNames();

    // A Random Ice that stops at the second column's percent has renamed the first swatch only.
    m_window->txtGreen(0)->setText(QStringLiteral("0"));
    m_window->txtGreen(1)->setText(QStringLiteral("0"));
    // Random Ice paints column 0's swatch and then fails at column 1's percent, so column 1 keeps
    // the name from Clear Intro.
    m_window->txtPercent(1)->setText(QStringLiteral("1000000"));
    QTest::mouseClick(button("cmdRandom"), Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(AccessibleName(m_window->picColor(0)),
             QStringLiteral("BG-1 colour: red 192, green 0, blue 255"));
    QCOMPARE(AccessibleName(m_window->picColor(1)),
             QStringLiteral("BG-2 colour: red 12, green 220, blue 255"));
    verifyNames();
}

void TestFrmMain::enterAndReturnClickTheFocusedButtonOnce_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("repeats");  // presses the held key repeats
    QTest::addColumn<bool>("tabAway"); // Tab before the key is let go
    QTest::addColumn<Clicks>("clicked");

    QTest::newRow("Return") << "cmdSetOK0" << int{Qt::Key_Return} << Qt::KeyboardModifiers{} << 0
                            << false << Clicks{{"cmdSetOK0", 1}};
    QTest::newRow("keypad Enter") << "cmdReset4" << int{Qt::Key_Enter}
                                  << Qt::KeyboardModifiers{Qt::KeypadModifier} << 0 << false
                                  << Clicks{{"cmdReset4", 1}};
    // Five repeats while held still give a single click.
    QTest::newRow("held, repeating")
        << "cmdRandom" << int{Qt::Key_Return} << Qt::KeyboardModifiers{} << 5 << false
        << Clicks{{"cmdRandom", 1}};
    // As with Space: the focus left the button, so neither it nor the next one is clicked.
    QTest::newRow("let go after Tab")
        << "cmdSetOK0" << int{Qt::Key_Return} << Qt::KeyboardModifiers{} << 0 << true << Clicks{};
}

void TestFrmMain::enterAndReturnClickTheFocusedButtonOnce()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, repeats);
    QFETCH(bool, tabAway);
    QFETCH(Clicks, clicked);

    m_window->cmdClear_Click();
    // OK on column 0 then paints red 3 with that column's default green and blue.
    m_window->txtRed(0)->setText(QStringLiteral("3"));
    QPushButton *target = button(control);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    const ClickCounter counter(*m_window);

    SendKey(target, QEvent::KeyPress, key, modifiers, false);
    // The press alone only pushes the button down; the click comes on release.
    QVERIFY(target->isDown());
    for (int i = 0; i < repeats; ++i) {
        // Each repeat is a release and a press both marked auto-repeat, which must not click.
        SendKey(target, QEvent::KeyRelease, key, modifiers, true);
        SendKey(target, QEvent::KeyPress, key, modifiers, true);
    }
    if (tabAway)
        QTest::keyClick(target, Qt::Key_Tab);
    // Sent to whatever holds the focus by then, which after Tab is no longer the target.
    SendKey(QApplication::focusWidget(), QEvent::KeyRelease, key, modifiers, false);

    QCOMPARE(counter.Clicked(), clicked);
    QVERIFY(!target->isDown());
    QVERIFY(m_messages.isEmpty());
    // The click ran the command: OK painted the typed red.
    if (clicked.contains("cmdSetOK0"))
        QCOMPARE(swatch(0), Filled(QSize(27, 23), MakeRgbColor(3, 208, 255)));
}

void TestFrmMain::enterInAnEntryDoesNothing()
{
    m_window->cmdClear_Click();
    const QImage before = swatch(0);
    const QString name = AccessibleName(m_window->picColor(0));
    QLineEdit *entry = m_window->txtRed(0);
    entry->setFocus();
    entry->setText(QStringLiteral("3"));
    const ClickCounter counter(*m_window);

    QTest::keyClick(entry, Qt::Key_Return);
    // The keypad flag makes this the keypad's Enter and not a second Return.
    QTest::keyClick(entry, Qt::Key_Enter, Qt::KeypadModifier);

    QCOMPARE(counter.Clicked(), Clicks{});
    QCOMPARE(entry->text(), QStringLiteral("3"));
    QCOMPARE(QApplication::focusWidget(), entry);
    QCOMPARE(swatch(0), before);
    QCOMPARE(AccessibleName(m_window->picColor(0)), name);
    // The script's first number is still next, so nothing was drawn.
    QCOMPARE(m_source.Next(), Numbers(1, 7.0F).front()); // nothing was drawn
}

void TestFrmMain::copiedCommandLineRemakesTheSavedTile_data()
{
    QTest::addColumn<QStringList>("edits"); // entry, text, entry, text, ...
    QTest::addColumn<bool>("stepBack");     // to this tile, from one drawn after it

    QTest::newRow("defaults") << QStringList{} << false;
    // Texts that are no plain number, one with a quote, are written as read.
    const QStringList edits{"txtRed(0)",     "1",   "txtBlue(2)",    "2.5", "txtGreen(3)", "x'",
                            "txtPercent(1)", "7 %", "txtPercent(4)", "25"};
    QTest::newRow("edited entries") << edits << false;
    QTest::newRow("stepped back to") << edits << true;
}

void TestFrmMain::copiedCommandLineRemakesTheSavedTile()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, stepBack);

    SaveHome saveHome;
    QVERIFY(saveHome.entered());
    const QString &home = saveHome.path;

    // The window's own random source, as frostloom-gen's; a new seed for each tile.
    MainWindowServices services;
    // Starts at 100.25 and adds one for each tile, so a line carrying 100.25 can only describe the
    // first tile.
    services.seed = [n = 0]() mutable { return 100.25F + static_cast<float>(n++); };
    services.reportError = [this](QWidget *, const QString &message) { m_messages << message; };
    services.place = &saveHome.place;
    FrmMain window(std::move(services));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(SettledAfterShowing(window));
    // Steps by two; a trailing name without a text would be ignored.
    for (qsizetype i = 0; i + 1 < edits.size(); i += 2)
        window.findChild<QLineEdit *>(edits[i])->setText(edits[i + 1]);
    auto *random = window.findChild<QPushButton *>(QStringLiteral("cmdRandom"));
    QTest::mouseClick(random, Qt::LeftButton);
    if (stepBack) {
        window.txtPercent(kIceColumn)->setText(QStringLiteral("60"));
        window.txtRed(0)->setText(QStringLiteral("0"));
        QTest::mouseClick(random, Qt::LeftButton);
        // Back to the first tile, so the copied line must describe it and not the one drawn after
        // it.
        window.previousTileAction()->trigger();
    }
    const QImage tile = window.picOutput()->picture();

    // Something else is put on the clipboard first, so a copy that wrote nothing would show.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    window.copyCommandLineAction()->trigger();
    const std::optional<std::string> line = window.CommandLine();
    QVERIFY(line.has_value());
    const QString copied = QGuiApplication::clipboard()->text();
    QCOMPARE(copied, QString::fromStdString(*line));
    QVERIFY2(copied.startsWith(QLatin1String("frostloom-gen ")), qPrintable(copied));
    QVERIFY2(copied.endsWith(QLatin1String(" --tile Ice01.png")), qPrintable(copied));
    QVERIFY2(copied.contains(QLatin1String("--seed 100.25 ")), qPrintable(copied));

    QVERIFY2(SaveThroughTheDialog(this, window), "the Save command showed no modal dialog");
    QCOMPARE(m_messages, QStringList());
    QString errors;
    // Runs in the save directory, so the line's relative Ice01.png lands beside the saved file.
    QCOMPARE(RunLine(home, copied, errors), 0);
    const QImage remade(QDir(home).filePath(QStringLiteral("Ice01.png")));
    const QImage saved(QDir(home).filePath(FrmSave::DefaultFileName()));
    QCOMPARE(saved.size(), QSize(32, 32));
    QCOMPARE(Opaque(saved), tile);
    QCOMPARE(Opaque(remade), Opaque(saved));

    // A PNG saved from the window tells how to make it again, naming the file alone; after Clear
    // Intro there is no such line, and the file names the program only.
    const auto textsOf = [&home](const QString &name) {
        const QImage png(QDir(home).filePath(name));
        // The PNG text keys that the window writes into a saved file.
        return QStringList{png.text(QStringLiteral("Software")),
                           png.text(QStringLiteral("Comment"))};
    };
    const QString software = QStringLiteral("frostloom " FROSTLOOM_VERSION);
    QVERIFY(SaveThroughTheDialog(this, window, QStringLiteral("window.png")));
    QCOMPARE(m_messages, QStringList());
    QCOMPARE(textsOf(QStringLiteral("window.png")),
             (QStringList{software, QString::fromStdString(*window.CommandLine("window.png"))}));
    QCOMPARE(Opaque(QImage(QDir(home).filePath(QStringLiteral("window.png")))), tile);
    // After Clear Intro there is no drawn tile to describe, so Comment is empty.
    window.cmdClear_Click();
    QVERIFY(SaveThroughTheDialog(this, window, QStringLiteral("plain.png")));
    QCOMPARE(textsOf(QStringLiteral("plain.png")), (QStringList{software, QString()}));
}

void TestFrmMain::previousAndNextRestoreTileAndColumns()
{
    drawTile(1.0F);
    const ShownTile first = ShownBy(*m_window);
    m_window->txtRed(0)->setText(QStringLiteral("1"));
    m_window->txtPercent(kIceColumn)->setText(QStringLiteral("25"));
    drawTile(2.0F);
    const ShownTile second = ShownBy(*m_window);
    m_window->txtBlue(3)->setText(QStringLiteral("9"));
    drawTile(3.0F);
    const ShownTile third = ShownBy(*m_window);
    QVERIFY(m_messages.isEmpty());
    QVERIFY(first.tile != second.tile && second.tile != third.tile);
    // The swatches differ too, since each draw followed an edit of the entries.
    QVERIFY(first.swatches != second.swatches && second.swatches != third.swatches);

    // An entry keeps its own undo for the keys: only the typing goes back.
    m_window->txtGreen(1)->setFocus();
    QTest::keyClicks(m_window->txtGreen(1), QStringLiteral("7"));
    // Ctrl+Z in an entry undoes only the typing and leaves the tile.
    QTest::keyClick(m_window->txtGreen(1), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(ShownBy(*m_window) == third);

    QWidget *elsewhere = button("cmdRandom");
    elsewhere->setFocus();
    // With the focus on a button, Ctrl+Z steps back one tile, texts and swatches included.
    QTest::keyClick(elsewhere, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(ShownBy(*m_window) == second);
    m_window->previousTileAction()->trigger();
    QVERIFY(ShownBy(*m_window) == first);
    QVERIFY(!m_window->previousTileAction()->isEnabled());
    // At the first tile, Ctrl+Z changes nothing.
    QTest::keyClick(elsewhere, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(ShownBy(*m_window) == first);

    // Ctrl+Shift+Z steps forward.
    QTest::keyClick(elsewhere, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(ShownBy(*m_window) == second);
    m_window->nextTileAction()->trigger();
    QVERIFY(ShownBy(*m_window) == third);
    QVERIFY(!m_window->nextTileAction()->isEnabled());

    // A tile drawn after going back takes the place of those ahead.
    m_window->previousTileAction()->trigger();
    m_window->previousTileAction()->trigger();
    m_window->txtGreen(2)->setText(QStringLiteral("3"));
    // Drawn from the first tile, it takes the place of the second and the third, so Next is
    // disabled.
    drawTile(4.0F);
    const ShownTile fourth = ShownBy(*m_window);
    QVERIFY(!m_window->nextTileAction()->isEnabled());
    m_window->previousTileAction()->trigger();
    QVERIFY(ShownBy(*m_window) == first);
    m_window->nextTileAction()->trigger();
    QVERIFY(ShownBy(*m_window) == fourth);
    QVERIFY(m_messages.isEmpty());
    // The canvases themselves, which Save writes, are the tile's.
    QCOMPARE(Opaque(CanvasImage(m_window->canvases().tile)), fourth.tile);
    QCOMPARE(Opaque(CanvasImage(m_window->canvases().preview)), fourth.preview);
}

void TestFrmMain::historyKeepsTheLast32Tiles()
{
    // 33 tiles, the percent of column 0 numbering each one from 0 to 32.
    for (int i = 0; i < 33; ++i) {
        m_window->txtPercent(0)->setText(QString::number(i));
        drawTile(static_cast<float>(i));
    }
    QVERIFY(m_messages.isEmpty());
    int steps = 0;
    while (m_window->previousTileAction()->isEnabled()) {
        m_window->previousTileAction()->trigger();
        ++steps;
    }
    // 32 tiles are kept, so 31 steps lead back from the newest, and tile 0 is gone.
    QCOMPARE(steps, 31);
    // The oldest tile kept is the one drawn with percent 1.
    QCOMPARE(m_window->txtPercent(0)->text(), QStringLiteral("1"));
}

void TestFrmMain::copyImagePutsTheTileOnTheClipboard()
{
    drawTile(5.0F);
    // Text on the clipboard first, so that an image there must come from the copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    m_window->copyImageAction()->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(32, 32));
    QCOMPARE(Opaque(copied), m_window->picOutput()->picture());
    QVERIFY(m_messages.isEmpty());
}

void TestFrmMain::previewMenuOpensWithWhatCanAct_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<MenuRequest>("request");
    QTest::addColumn<QList<bool>>("enabled"); // Copy Image, Copy Command Line, Previous, Next

    QTest::newRow("right-click on Clear Intro's plain tile")
        << "clear" << MenuRequest::RightClick << QList<bool>{true, false, false, false};
    QTest::newRow("menu key after Random Ice")
        << "random" << MenuRequest::MenuKey << QList<bool>{true, true, false, false};
    QTest::newRow("Shift+F10 after two tiles")
        << "random random" << MenuRequest::ShiftF10 << QList<bool>{true, true, true, false};
    QTest::newRow("right-click after stepping back")
        << "random random previous" << MenuRequest::RightClick
        << QList<bool>{true, true, false, true};
    // What a failed drawing left has no command line; back goes to the last whole tile.
    QTest::newRow("menu key after a failed Random Ice")
        << "random failed" << MenuRequest::MenuKey << QList<bool>{true, false, true, false};
}

void TestFrmMain::previewMenuOpensWithWhatCanAct()
{
    QFETCH(QString, before);
    QFETCH(MenuRequest, request);
    QFETCH(QList<bool>, enabled);

    // Increases with each draw, so that every tile in a row differs.
    float numbers = 1.0F;
    for (const QString &step : before.split(' ')) {
        if (step == "clear")
            QTest::mouseClick(button("cmdClear"), Qt::LeftButton);
        else if (step == "random")
            drawTile(numbers++);
        else if (step == "previous")
            m_window->previousTileAction()->trigger();
        else if (step == "failed") {
            // Makes the percents add up to 0, so Random Ice fails with one message.
            m_window->txtPercent(kIceColumn)->setText(QStringLiteral("-60"));
            QTest::mouseClick(button("cmdRandom"), Qt::LeftButton);
        }
    }
    QCOMPARE(m_messages.size(), before.endsWith(QLatin1String("failed")) ? 1 : 0);

    QMenu *menu = m_window->previewMenu();
    // Hides the menu when the test ends, even if a check fails, so that it does not stay open for
    // later tests.
    const auto closeMenu = qScopeGuard([menu] { menu->hide(); });
    QVERIFY(!menu->isVisible());
    PictureArea *preview = m_window->picIce();
    preview->setFocus();
    switch (request) {
    case MenuRequest::RightClick:
        // Through the window system, which turns the press into the request for a menu.
        QTest::mouseClick(m_window->windowHandle(), Qt::RightButton, {},
                          preview->mapTo(m_window.get(), QPoint(100, 60)));
        break;
    case MenuRequest::MenuKey: {
        // What the platform sends the focused control for the menu key.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(0, 0),
                                preview->mapToGlobal(QPoint(0, 0)));
        QApplication::sendEvent(preview, &event);
        break;
    }
    case MenuRequest::ShiftF10: QTest::keyClick(preview, Qt::Key_F10, Qt::ShiftModifier); break;
    }
    // QTRY because the menu can open after the event has returned.
    QTRY_VERIFY(menu->isVisible());

    QStringList captions;
    QList<bool> shownEnabled;
    for (const QAction *action : menu->actions()) {
        // Separators are skipped, so only the four actions are compared.
        if (action->isSeparator())
            continue;
        captions << action->text();
        shownEnabled << action->isEnabled();
    }
    QCOMPARE(captions,
             (QStringList{"Copy Image", "Copy Command Line", "Previous Tile", "Next Tile"}));
    QCOMPARE(shownEnabled, enabled);
    // The preview names its menu, and says why Copy Command Line is disabled, as its tip does.
    const QString description = m_window->picIce()->accessibleDescription();
    QVERIFY2(description.contains(QLatin1String(
                 "Context menu: Copy Image, Copy Command Line, Previous Tile, Next Tile")),
             qPrintable(description));
    // The description tells why Copy Command Line is unavailable only while it is disabled.
    QCOMPARE(description.contains(QLatin1String("Copy Command Line is unavailable")), !enabled[1]);
    // The action's status tip is empty exactly when it is enabled.
    QCOMPARE(m_window->copyCommandLineAction()->statusTip().isEmpty(), enabled[1]);
}

void TestFrmMain::controlsMadeAfterTheFirstFrameStandAsIfMadeAtOnce_data()
{
    QTest::addColumn<FirstUse>("firstUse");

    QTest::newRow("the first frame") << FirstUse::FirstFrame;
    QTest::newRow("a command before it") << FirstUse::Command;
    QTest::newRow("an entry read before it") << FirstUse::Reading;
}

// The columns, their buttons and Save are made once the first frame is shown, or earlier by
// whatever needs one of them first; either way they stack, read, tab and act as laid out.
void TestFrmMain::controlsMadeAfterTheFirstFrameStandAsIfMadeAtOnce()
{
    QFETCH(FirstUse, firstUse);

    MainWindowServices services;
    services.random = &m_source;
    services.seed = [] { return kSeed; };
    services.reportError = [this](QWidget *, const QString &message) { m_messages << message; };
    FrmMain window(std::move(services));
    FirstPaintWatch watch;
    window.installEventFilter(&watch);
    // Before the window is shown, none of the late controls exist yet.
    QVERIFY(window.findChildren<QLineEdit *>().isEmpty());
    switch (firstUse) {
    case FirstUse::FirstFrame: break;
    // A command needs the columns, so it makes them early.
    case FirstUse::Command: window.cmdClear_Click(); break;
    // Reading a column's texts makes the entries too.
    case FirstUse::Reading: QVERIFY(window.Column(0).texts == DefaultTexts(0)); break;
    }
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The entries exist at the first paint only when something needed them before it.
    QCOMPARE(watch.entriesAtFirstPaint, std::optional(firstUse != FirstUse::FirstFrame));
    QVERIFY(SettledAfterShowing(window));
    QVERIFY(window.findChild<QLineEdit *>(QStringLiteral("txtRed(0)")) != nullptr);

    QStringList stacked;
    for (const QWidget *child : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        stacked << child->objectName();
    // Made early or late, the children stand in the same stacking order.
    QCOMPARE(stacked, StackingOrder());
    VerifyFocusableControlsAreNamedApart(window);
    // Only the early Clear Intro has switched to the column view by now.
    QCOMPARE(window.cmdSave()->isVisible(), firstUse == FirstUse::Command);

    window.cmdClear_Click();
    window.txtRed(0)->setFocus();
    // Tab goes from column 0's red entry to its green one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.txtGreen(0));
    window.txtRed(0)->setText(QStringLiteral("7"));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("cmdSetOK0")), Qt::LeftButton);
    // Column 0's default green and blue, with the typed red 7.
    QCOMPARE(AccessibleName(window.picColor(0)),
             QStringLiteral("BG-1 colour: red 7, green 208, blue 255"));
    QCOMPARE(m_messages, QStringList());
}

QTEST_MAIN(TestFrmMain)
#include "test_frmmain.moc"
