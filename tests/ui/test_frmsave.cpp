/*
 * Tests for the save dialog, driven through the main window's Save command. Each test arms a
 * zero-delay timer that acts on the modal FrmSave once it is active, then checks four things:
 * files on disk, the text offered on the clipboard, the messages gathered through the reportError
 * service, and the process directory. init runs before each test and each data row. It makes two
 * temporary directories, lists them as the drives TEST and OTHER, makes the first one current,
 * puts known text on the clipboard, builds FrmMain with these services and draws a tile. cleanup
 * destroys the window, returns to the starting directory and removes both trees.
 */
#include "accessibletesting.h"
#include "currentplace.h"
#include "directorylist.h"
#include "directorylisttesting.h"
#include "drivelist.h"
#include "fifoguard.h"
#include "frmmain.h"
#include "frmsave.h"
#include "imageformat.h"
#include "scriptslot.h"
#include "testfiles.h"
#include "windowicon.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace frostloom;
using namespace frostloom::testfiles;

namespace {

// The file must be a 24-bit BMP of exactly the tile's cells. Its name is the system's bytes,
// read by the system's own calls, since Qt would take it for text.
void VerifyTileFile(const QByteArray &path, const TileCanvas &tile)
{
    // The whole file is read through std::ifstream on the byte path. A missing or unreadable file
    // gives empty bytes, so the "BM" check below fails with the path as its message.
    std::ifstream file(path.toStdString(), std::ios::binary);
    const QByteArray bytes = QByteArray::fromStdString(
        std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    QVERIFY2(bytes.startsWith("BM"), path.constData());
    // Offset 28 of a BMP header holds the bits-per-pixel field. The cast goes through unsigned
    // char so that a byte above 127 does not compare as a negative number.
    QCOMPARE(static_cast<int>(static_cast<unsigned char>(bytes.at(28))), 24);
    QImage image;
    // The format is forced to BMP, so data of another kind cannot pass because Qt sniffed it as
    // something else.
    QVERIFY(image.loadFromData(bytes, "BMP"));
    QCOMPARE(image.size(), QSize(TileCanvas::kWidth, TileCanvas::kHeight));
    // Every cell is compared. A loaded 24-bit image reports opaque pixels, and qRgb also sets
    // alpha to 255, so equal colours compare equal.
    for (int y = 0; y < TileCanvas::kHeight; ++y) {
        for (int x = 0; x < TileCanvas::kWidth; ++x) {
            const RgbColor cell = tile.pixel(x, y);
            QCOMPARE(image.pixel(x, y), qRgb(cell.red(), cell.green(), cell.blue()));
        }
    }
}

// Converts the name to system bytes through Bytes. Names that have no text encoding must use the
// QByteArray overload directly, as the no-encoding test does.
void VerifyTileFile(const QString &path, const TileCanvas &tile)
{
    VerifyTileFile(Bytes(path), tile);
}

// The file must be a PNG of exactly the tile's cells.
void VerifyPngTileFile(const QString &path, const TileCanvas &tile)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    // The eight-byte PNG file signature. A BMP written under a .png name fails here before
    // decoding is tried.
    QVERIFY2(bytes.startsWith("\x89PNG\r\n\x1A\n"), qPrintable(path));
    QImage image;
    // Decoding is forced to PNG for the same reason as the BMP check above.
    QVERIFY(image.loadFromData(bytes, "PNG"));
    QCOMPARE(image.size(), QSize(TileCanvas::kWidth, TileCanvas::kHeight));
    for (int y = 0; y < TileCanvas::kHeight; ++y) {
        for (int x = 0; x < TileCanvas::kWidth; ++x) {
            const RgbColor cell = tile.pixel(x, y);
            QCOMPARE(image.pixel(x, y), qRgb(cell.red(), cell.green(), cell.blue()));
        }
    }
}

// Opens an entry of the directory list the way a person does, by a double-click on it.
void DoubleClickEntry(DirectoryList &list, const QByteArray &path)
{
    // A negative row means the entry is not listed. A failed QVERIFY2 returns only from this
    // helper, but the test is already marked failed.
    const int row = RowOf(list, path);
    QVERIFY2(row >= 0, path.constData());
    OpenByHand(list, row, QStringLiteral("double-click"));
}

// The same by the keyboard: highlight the entry, then Enter.
void EnterEntry(DirectoryList &list, const QByteArray &path)
{
    const int row = RowOf(list, path);
    QVERIFY2(row >= 0, path.constData());
    // The list needs focus so that the Return key sent by OpenByHand reaches it.
    list.setFocus();
    OpenByHand(list, row, QStringLiteral("Return"));
}

// The ways a person can close the dialog. ReturnOnSave and EnterOnCancel press a key on a focused
// button instead of clicking it. The rows of the clipboard test map each one to a save or a
// cancel.
enum class Closing { Save, Cancel, Escape, Frame, ReturnOnSave, EnterOnCancel };

void PressKey(QPushButton *button, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // Keys act on the widget with focus, so the button gets focus before the key is sent.
    button->setFocus();
    QTest::keyClick(button, key, modifiers);
}

void Close(FrmSave &dialog, Closing closing)
{
    switch (closing) {
    case Closing::ReturnOnSave: PressKey(dialog.cmdSave(), Qt::Key_Return); break;
    case Closing::EnterOnCancel:
        // Keypad Enter carries KeypadModifier, as a real keyboard sends it, which is a different
        // event from the main Return key.
        PressKey(dialog.cmdCancel(), Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case Closing::Save: QTest::mouseClick(dialog.cmdSave(), Qt::LeftButton); break;
    case Closing::Cancel: QTest::mouseClick(dialog.cmdCancel(), Qt::LeftButton); break;
    // Escape goes to the dialog itself. QDialog turns Escape into reject, which the test rows
    // expect to act as Cancel.
    case Closing::Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
    // Closing from the window frame. The rows expect this to give the same answer as Cancel.
    case Closing::Frame: dialog.close(); break;
    }
}

} // namespace

// Test fixture. init builds fresh directories, drives and a main window for every test function
// and data row, and cleanup tears them down, so no test sees files, directories or messages left
// by another.
class TestFrmSave : public QObject
{
    Q_OBJECT

private slots:
    // init and cleanup are run by QTest around each test function and around each row of a
    // data-driven test.
    void init();
    void cleanup();

    void opensAsLaidOut();
    void focusStartsOnCancelAndTabGoesRound();
    void enterInTheNameDoesNotSave();
    void controlsAreNamedForScreenReaders();
    void answerIsOfferedOnTheClipboardAndTakenFromTheDialog_data();
    void answerIsOfferedOnTheClipboardAndTakenFromTheDialog();
    void controlCharactersInTheNameAreRefused_data();
    void controlCharactersInTheNameAreRefused();
    void nameEndingTellsTheFormatOrIsRefused_data();
    void nameEndingTellsTheFormatOrIsRefused();
    void openedSubdirectoryReceivesTheFile();
    void directoriesNamedInNoEncodingAreListedOpenedAndSavedInto_data();
    void directoriesNamedInNoEncodingAreListedOpenedAndSavedInto();
    void nextDialogStartsWhereTheLastWasLeft();
    void secondSaveReplacesTheFirst();
    void driveChangeGoesBackToTheDrivesLastDirectory();
    void unmountedDriveIsReportedAndTheSelectionStays();
    void failedWriteIsReportedAndChangesNothing_data();
    void failedWriteIsReportedAndChangesNothing();
    void fifoWithoutAReaderIsReportedAndTheWindowGoesOn();
    void vanishedDirectoryIsReportedAndStaysPut();
    void removedCurrentDirectoryIsNamedAndNothingIsWritten();
    void anExceptionInACommandIsShownAndTheProgramGoesOn_data();
    void anExceptionInACommandIsShownAndTheProgramGoesOn();

private:
    // Clicks Save in the main window; while its dialog is open, does what the test
    // asks of it, which should close the dialog.
    void Save(const std::function<void(FrmSave &)> &inDialog);
    // Fills the name field, which defaults to FrmSave::DefaultFileName() ("Ice01.bmp" in
    // opensAsLaidOut), then closes the dialog in the given way.
    void Save(Closing closing, const QString &name = FrmSave::DefaultFileName());
    // Draws a new tile from numbers derived from seed. Different seeds give different files, which
    // secondSaveReplacesTheFirst relies on.
    void DrawTile(float seed);
    // The test's own directory, where the process starts each test, as the system names it.
    QString home() const { return QFileInfo(m_dir->path()).canonicalFilePath(); }
    // Joins name under the canonical home. Directory parts in name are kept as typed, so
    // "sub1/x.bmp" points inside sub1.
    QString Path(const QString &name) const { return QDir(home()).filePath(name); }
    // The main window's tile, the picture that every successful save must write.
    const TileCanvas &tile() const { return m_window->canvases().tile; }

    // The process directory as bytes before init changes it. cleanup returns here before removing
    // the test's tree.
    QByteArray m_startDirectory;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The second temporary directory, listed as the drive labelled OTHER. It holds deep/deeper so
    // the drive has directories to open and remember.
    std::unique_ptr<QTemporaryDir> m_otherDrive;
    // Kept after ownership moves to m_place, so tests can still call Unmount and FailWith on the
    // list.
    ListedDrives *m_drives = nullptr; // owned by the place
    std::unique_ptr<CurrentPlace> m_place;
    // Holds the numbers loaded by DrawTile, given to the window as its random source.
    ScriptSlot m_source;
    // Every message passed to reportError, in order. Most tests require it empty after a save, or
    // hold exactly one message.
    QStringList m_messages;
    // Declared last, so on destruction it goes before the place and source whose pointers it was
    // given.
    std::unique_ptr<FrmMain> m_window;
};

void TestFrmSave::init()
{
    // Recorded before QDir::setCurrent below changes the process directory.
    m_startDirectory = ProcessDirectory();
    m_dir = std::make_unique<QTemporaryDir>();
    m_otherDrive = std::make_unique<QTemporaryDir>();
    // An invalid temporary directory has no usable path, so every later path would be wrong.
    QVERIFY(m_dir->isValid() && m_otherDrive->isValid());
    // Canonical form resolves symbolic links in the temporary path, so comparisons with the
    // directory the system reports as current match.
    const QString root = home();
    const QString other = QFileInfo(m_otherDrive->path()).canonicalFilePath();
    // sub1 and Sub2 are the subdirectories that the tests open, remove or save into.
    QVERIFY(QDir(root).mkpath(QStringLiteral("sub1")) && QDir(root).mkpath(QStringLiteral("Sub2")));
    QVERIFY(QDir(other).mkpath(QStringLiteral("deep/deeper")));
    // The dialog opens at the process directory. Tests expect its list to start at home.
    QVERIFY(QDir::setCurrent(root));

    // TEST is index 0 and OTHER index 1. The exception test relies on this when it flips the
    // selection with 1 - currentIndex.
    auto drives = std::make_unique<ListedDrives>(
        QList<Drive>{{root, QStringLiteral("TEST")}, {other, QStringLiteral("OTHER")}});
    m_drives = drives.get();
    m_place = std::make_unique<CurrentPlace>(std::move(drives));
    // Known text, so tests can show that the clipboard was not touched while the dialog stayed
    // open.
    QGuiApplication::clipboard()->setText(QStringLiteral("left by another program"));

    m_messages.clear();
    MainWindowServices services;
    services.random = &m_source;
    services.seed = [] { return 1.0F; };
    // Messages are gathered instead of shown, so no message box blocks the test and each text can
    // be checked.
    services.reportError = [this](QWidget *, const QString &message) { m_messages << message; };
    services.place = m_place.get();
    m_window = std::make_unique<FrmMain>(std::move(services));
    m_window->show();
    // The window must be exposed before mouse clicks on its buttons are delivered.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Every test starts with the tile from seed 3. DrawTile also fails if drawing reported
    // anything.
    DrawTile(3.0F);
}

void TestFrmSave::cleanup()
{
    // The window goes first, so nothing holds the place or drives while the directories are
    // removed.
    m_window.reset();
    // The process leaves the test's tree before it is deleted. Tests may have left it in a
    // subdirectory, or in one that was removed.
    QVERIFY(MakeCurrent(m_startDirectory));
    // Names in no encoding are beyond Qt's own removal.
    RemoveTree(Bytes(home()));
    // QTemporaryDir deletes its directory when destroyed. By now the byte-level removal has
    // cleared anything Qt could not handle.
    m_otherDrive.reset();
    m_dir.reset();
}

void TestFrmSave::DrawTile(float seed)
{
    // Loads the numbers that cmdRandom_Click draws from, so the tile depends only on seed.
    m_source.Load(Numbers(30000, seed));
    m_window->cmdRandom_Click();
    // Drawing must report no error, or every later comparison with the tile is meaningless.
    QVERIFY(m_messages.isEmpty());
}

void TestFrmSave::Save(const std::function<void(FrmSave &)> &inDialog)
{
    bool opened = false;
    bool leftOpen = false;
    // mouseClick below does not return until the modal dialog closes. So the zero-delay timer
    // fires inside the dialog's own event loop, once it is the active modal widget. If no FrmSave
    // is active at that moment, opened stays false.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<FrmSave *>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        opened = true;
        inDialog(*dialog);
        // A dialog that the test's actions did not close is rejected so the test cannot hang. It
        // is then flagged as a failure below.
        if (dialog->isVisible()) {
            leftOpen = true;
            dialog->done(QDialog::Rejected);
        }
    });
    QTest::mouseClick(m_window->cmdSave(), Qt::LeftButton);
    QVERIFY2(opened, "the Save command showed no modal dialog");
    QVERIFY2(!leftOpen, "the dialog was still open");
    // After closing, the dialog must also be deleted. No FrmSave may remain among the window's
    // children.
    QVERIFY2(m_window->findChildren<FrmSave *>().isEmpty(), "the dialog was not released");
}

void TestFrmSave::Save(Closing closing, const QString &name)
{
    Save([&](FrmSave &dialog) {
        dialog.txtFilName()->setText(name);
        Close(dialog, closing);
    });
}

void TestFrmSave::opensAsLaidOut()
{
    Save([&](FrmSave &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Save Bitmap Picture"));
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        // Position and size in pixels are fixed exactly, not left to a layout.
        QCOMPARE(dialog.geometry(), QRect(171, 96, 474, 438));
        QCOMPARE(dialog.windowIcon().pixmap(32).toImage(), WindowIcon().pixmap(32).toImage());

        struct Control
        {
            const char *name;
            // Labels size themselves to their text, so only their top-left corner is compared.
            // Their size is checked against sizeHint instead.
            QRect box; // for a label only its top-left corner counts: it fits its text
            QString text;
        };
        const QList<Control> controls{
            {"Label1", {8, 8, 0, 0}, QStringLiteral("Select the Output Directory.")},
            {"lblDirsLabel", {8, 40, 0, 0}, QStringLiteral("The Selected Output Directory:")},
            {"lblDirs", {8, 59, 0, 0}, QStringLiteral("Browse here:")},
            {"lblFileName", {187, 280, 0, 0}, QStringLiteral("Output File Name (without path):")},
            {"Label5", {8, 391, 0, 0}, QStringLiteral("Drives:")},
            {"dirList", {8, 80, 167, 291}, {}},
            {"txtFilName", {187, 300, 280, 19}, QStringLiteral("Ice01.bmp")},
            {"cmdSave", {227, 345, 80, 27}, QStringLiteral("Save")},
            {"cmdCancel", {344, 345, 80, 27}, QStringLiteral("Cancel")},
            {"drvList", {8, 407, 167, 21}, {}},
        };
        for (const Control &c : controls) {
            const auto *widget = dialog.findChild<QWidget *>(QLatin1String(c.name));
            QVERIFY2(widget, c.name);
            QVERIFY2(widget->isVisible() && widget->isEnabled(), c.name);
            // No control may stick out past the dialog's own rectangle.
            QVERIFY2(dialog.rect().contains(widget->geometry()), c.name);
            if (const auto *label = qobject_cast<const QLabel *>(widget)) {
                QCOMPARE(label->pos(), c.box.topLeft());
                QCOMPARE(label->text(), c.text);
                QVERIFY2(label->font().bold(), c.name);
                // One line of text, wide enough for all of it.
                QCOMPARE(label->size(), label->sizeHint());
                QVERIFY2(label->height() < 2 * label->fontMetrics().height(), c.name);
            } else {
                QCOMPARE(widget->geometry(), c.box);
            }
        }
        QCOMPARE(dialog.txtFilName()->text(), QStringLiteral("Ice01.bmp"));
        QCOMPARE(dialog.cmdSave()->text(), QStringLiteral("Save"));
        QCOMPARE(dialog.cmdCancel()->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog.dirList()->path(), Bytes(home()));
        QCOMPARE(dialog.drvList()->drive().label, QStringLiteral("TEST"));
        // lblAuthor must exist. Its text and place are not checked.
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("lblAuthor")));
        Close(dialog, Closing::Cancel);
    });
}

void TestFrmSave::focusStartsOnCancelAndTabGoesRound()
{
    Save([&](FrmSave &dialog) {
        // QTRY_COMPARE retries, because focus may only arrive after the events that follow showing
        // the dialog.
        QTRY_COMPARE(QApplication::focusWidget(), dialog.cmdCancel());
        // Neither button is the default, so Return in the name field activates nothing, which
        // enterInTheNameDoesNotSave checks.
        QVERIFY(!dialog.cmdSave()->isDefault() && !dialog.cmdCancel()->isDefault());
        const QList<QWidget *> order{dialog.cmdSave(), dialog.drvList(), dialog.dirList(),
                                     dialog.txtFilName(), dialog.cmdCancel()};
        // From Cancel, Tab goes Save, drives, directories, name and back to Cancel. Each step is
        // checked against the widget that now has focus.
        for (QWidget *next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        Close(dialog, Closing::Cancel);
    });
}

void TestFrmSave::enterInTheNameDoesNotSave()
{
    Save([&](FrmSave &dialog) {
        dialog.txtFilName()->setFocus();
        QTest::keyClick(dialog.txtFilName(), Qt::Key_Return);
        QTest::keyClick(dialog.txtFilName(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(dialog.isVisible());
        // While the dialog is open, the clipboard still holds the text init put there.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("left by another program"));
        Close(dialog, Closing::Cancel);
    });
    // Cancel offers the word AbortSaving on the clipboard.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("AbortSaving"));
}

void TestFrmSave::controlsAreNamedForScreenReaders()
{
    Save([&](FrmSave &dialog) {
        QCOMPARE(AccessibleRole(&dialog), QAccessible::Dialog);
        const QList<std::pair<QWidget *, QString>> names{
            {&dialog, "Save Bitmap Picture"},
            {dialog.dirList(), "Output directory"},
            {dialog.txtFilName(), "Output file name"},
            {dialog.cmdSave(), "Save"},
            {dialog.cmdCancel(), "Cancel"},
            {dialog.lblDirs(), "Browse here:"},
        };
        // Each control's accessible name must equal the given text exactly.
        for (const auto &[control, name] : names)
            QCOMPARE(AccessibleName(control), name);
        // A drop-down list is named by its entry; its caption comes through the label.
        const QList<std::pair<QWidget *, QString>> labelled{{dialog.drvList(), "Label5"},
                                                            {dialog.txtFilName(), "lblFileName"}};
        // The drive list and the name field must each have exactly one Label relation, to the
        // named label, so a screen reader reads that caption with them.
        for (const auto &[control, label] : labelled) {
            QStringList labels;
            for (const auto &relation :
                 QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label))
                labels << relation.first->object()->objectName();
            QCOMPARE(labels, QStringList{label});
        }
        // The shared check that focusable controls are not named alike.
        VerifyFocusableControlsAreNamedApart(dialog);
        Close(dialog, Closing::Cancel);
    });
}

void TestFrmSave::answerIsOfferedOnTheClipboardAndTakenFromTheDialog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Closing>("closing");
    QTest::addColumn<QString>("offered"); // what the clipboard was given
    QTest::addColumn<QString>("written"); // empty: no file
    QTest::addColumn<QString>("taken");   // what another program puts there at once

    const QString ice = QStringLiteral("Ice01.bmp");
    const QString cancel = QStringLiteral("AbortSaving");
    const QString victim = QStringLiteral("victim.bmp");
    // Every kind of cancel offers AbortSaving and writes nothing. The taken column is the text
    // another program writes to the clipboard at once. Because the result is the same for every
    // taken value, the answer comes from the dialog, not from re-reading the clipboard.
    QTest::newRow("cancel") << ice << Closing::Cancel << cancel << QString() << victim;
    QTest::newRow("escape is cancel") << ice << Closing::Escape << cancel << QString() << victim;
    QTest::newRow("frame close is cancel")
        << ice << Closing::Frame << cancel << QString() << victim;
    QTest::newRow("default name at once") << ice << Closing::Save << ice << ice << victim;
    QTest::newRow("Return on Save") << ice << Closing::ReturnOnSave << ice << ice << victim;
    QTest::newRow("keypad Enter on Cancel")
        << ice << Closing::EnterOnCancel << cancel << QString() << victim;
    // Typing the cancel word exactly and pressing Save is treated as a cancel: AbortSaving is
    // offered and no file is written.
    QTest::newRow("typed cancel word") << cancel << Closing::Save << cancel << QString() << victim;
    // Only the exact word means cancel. "abortsaving" is offered and written as an ordinary file
    // name.
    QTest::newRow("cancel word in other case")
        << QStringLiteral("abortsaving") << Closing::Save << QStringLiteral("abortsaving")
        << QStringLiteral("abortsaving") << victim;
    // A leading blank also makes an ordinary name: " AbortSaving" is written as a file.
    QTest::newRow("cancel word after a blank")
        << QStringLiteral(" AbortSaving") << Closing::Save << QStringLiteral(" AbortSaving")
        << QStringLiteral(" AbortSaving") << victim;
    // The name is used as typed. "tile" is written as "tile", with no .bmp added.
    QTest::newRow("no extension is added")
        << QStringLiteral("tile") << Closing::Save << QStringLiteral("tile")
        << QStringLiteral("tile") << victim;
    // The typed path is offered unchanged, but the system resolves it. "Sub2/../sub1/x.bmp"
    // creates sub1/x.bmp.
    QTest::newRow("a directory part is used as typed")
        << QStringLiteral("Sub2/../sub1/x.bmp") << Closing::Save
        << QStringLiteral("Sub2/../sub1/x.bmp") << QStringLiteral("sub1/x.bmp") << victim;
    // An empty taken value means the other program empties the clipboard.
    QTest::newRow("the clipboard emptied") << ice << Closing::Save << ice << ice << QString();
    QTest::newRow("the cancel word put there after Save")
        << ice << Closing::Save << ice << ice << cancel;
}

void TestFrmSave::answerIsOfferedOnTheClipboardAndTakenFromTheDialog()
{
    QFETCH(QString, name);
    QFETCH(Closing, closing);
    QFETCH(QString, offered);
    QFETCH(QString, written);
    QFETCH(QString, taken);

    const auto before = snapshot(home());
    QString given;
    Save([&](FrmSave &dialog) {
        // Another program takes the clipboard the moment the dialog has answered.
        connect(&dialog, &QDialog::finished, &dialog, [&] {
            given = QGuiApplication::clipboard()->text();
            QGuiApplication::clipboard()->setText(taken);
        });
        dialog.txtFilName()->setText(name);
        Close(dialog, closing);
    });

    QCOMPARE(given, offered);
    QCOMPARE(m_messages, QStringList());
    // Neither saving nor cancelling may move the process out of home.
    QCOMPARE(QDir::currentPath(), home());
    auto after = snapshot(home());
    if (!written.isEmpty()) {
        VerifyTileFile(Path(written), tile());
        // The snapshot is keyed by the path under home. The one new file is taken out, and
        // everything else must be unchanged.
        after.erase(written.toStdString());
    }
    QVERIFY(after == before);
}

void TestFrmSave::controlCharactersInTheNameAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown"); // the character as the message shows it

    // shown is the character as the message writes it, as a hexadecimal escape.
    QTest::newRow("escape") << QStringLiteral("a\x1B[2Jb.bmp") << QStringLiteral("\\x1B");
    QTest::newRow("bell") << QStringLiteral("\aIce01.bmp") << QStringLiteral("\\x07");
    QTest::newRow("carriage return") << QStringLiteral("Ice01.bmp\r") << QStringLiteral("\\x0D");
    QTest::newRow("line feed") << QStringLiteral("Ice\n01.bmp") << QStringLiteral("\\x0A");
    QTest::newRow("NUL") << QStringLiteral("Ice") + QChar(0) + QStringLiteral("01.bmp")
                         << QStringLiteral("\\x00");
    QTest::newRow("DEL") << QStringLiteral("Ice01\x7F.bmp") << QStringLiteral("\\x7F");
    // U+009B is shown as the two bytes of its UTF-8 encoding, C2 9B, so the message escapes the
    // encoded bytes.
    QTest::newRow("C1 control") << QStringLiteral("Ice01") + QChar(0x9B) + QStringLiteral(".bmp")
                                << QStringLiteral("\\xC2\\x9B");
}

void TestFrmSave::controlCharactersInTheNameAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);

    const auto before = snapshot(home());
    Save([&](FrmSave &dialog) {
        dialog.txtFilName()->setText(name);
        // The line edit must keep the control character, so the refusal comes from Save and not
        // from the field.
        QCOMPARE(dialog.txtFilName()->text(), name);
        Close(dialog, Closing::Save);

        // A refused name leaves the dialog open with one message. The clipboard stays untouched
        // and no file appears.
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_messages.size(), 1);
        const QString message = m_messages.first();
        QVERIFY2(message.contains(QStringLiteral("control character ") + shown),
                 qPrintable(message));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("left by another program"));
        Close(dialog, Closing::Cancel);
    });
    QVERIFY(snapshot(home()) == before);
}

void TestFrmSave::nameEndingTellsTheFormatOrIsRefused_data()
{
    QTest::addColumn<QString>("name");
    // The format is chosen only by the name's final ending, in any case. Endings outside png and
    // bmp are refused only when they are a known image format such as jpg, gif, webp or tif.
    QTest::addColumn<QString>("format"); // "png", "bmp", or empty: refused

    const QString png = QStringLiteral("png");
    const QString bmp = QStringLiteral("bmp");
    QTest::newRow("png") << QStringLiteral("x.png") << png;
    QTest::newRow("PNG") << QStringLiteral("X.PNG") << png;
    QTest::newRow("Png") << QStringLiteral("x.Png") << png;
    QTest::newRow("png in a subdirectory") << QStringLiteral("sub1/x.pNG") << png;
    QTest::newRow("bmp") << QStringLiteral("x.bmp") << bmp;
    QTest::newRow("BMP") << QStringLiteral("x.BMP") << bmp;
    // Only the last ending counts: "x.png.bmp" gives a BMP, and "x.png.jpg" is refused.
    QTest::newRow("png before the ending") << QStringLiteral("x.png.bmp") << bmp;
    QTest::newRow("jpg after png") << QStringLiteral("x.png.jpg") << QString();
    QTest::newRow("jpg") << QStringLiteral("x.jpg") << QString();
    QTest::newRow("JPG") << QStringLiteral("x.JPG") << QString();
    QTest::newRow("jpeg") << QStringLiteral("x.jpeg") << QString();
    QTest::newRow("Gif") << QStringLiteral("x.Gif") << QString();
    QTest::newRow("webp") << QStringLiteral("x.webp") << QString();
    QTest::newRow("tif") << QStringLiteral("x.tif") << QString();
    QTest::newRow("TIFF in a subdirectory") << QStringLiteral("sub1/x.TIFF") << QString();
}

// A name ending in .png in any case gives a PNG of the tile's exact pixels, any other name the
// 24-bit BMP. A name ending in a format neither program writes is refused: the dialog stays
// open with the reason, nothing is written or offered, and the name typed next is saved.
void TestFrmSave::nameEndingTellsTheFormatOrIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, format);

    const auto before = snapshot(home());
    const QString next = QStringLiteral("next.png");
    QString given;
    Save([&](FrmSave &dialog) {
        connect(&dialog, &QDialog::finished, &dialog,
                [&] { given = QGuiApplication::clipboard()->text(); });
        dialog.txtFilName()->setText(name);
        Close(dialog, Closing::Save);
        // An accepted name closes the dialog, so only refused rows go on to the checks below.
        if (!format.isEmpty())
            return;
        QVERIFY(dialog.isVisible());
        // The expected text comes from RefusedImageName on the name's system bytes. It is
        // dereferenced, so that function must return a value for every refused row.
        const QByteArray bytes = QFile::encodeName(name);
        QCOMPARE(m_messages, QStringList{QString::fromStdString(
                                 *RefusedImageName(std::string_view(bytes.data(), bytes.size())))});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("left by another program"));
        QVERIFY(snapshot(home()) == before);
        m_messages.clear();
        // After a refusal the same dialog must accept a new name. next.png ends in png, so refused
        // rows are checked as PNG through the else branch below.
        dialog.txtFilName()->setText(next);
        Close(dialog, Closing::Save);
    });

    QCOMPARE(m_messages, QStringList());
    // Example: for the "jpg" row, x.jpg is refused, next.png is written and offered, and it is
    // verified as a PNG.
    const QString written = format.isEmpty() ? next : name;
    QCOMPARE(given, written);
    // absoluteFilePath drops "./" and similar parts, so the path reads the same as the one that
    // was written.
    const QString path = QFileInfo(Path(written)).absoluteFilePath();
    if (format == QStringLiteral("bmp"))
        VerifyTileFile(path, tile());
    else
        VerifyPngTileFile(path, tile());
    auto after = snapshot(home());
    after.erase(written.toStdString());
    QVERIFY(after == before);
}

void TestFrmSave::openedSubdirectoryReceivesTheFile()
{
    const QString sub = QFileInfo(Path(QStringLiteral("sub1"))).canonicalFilePath();
    Save([&](FrmSave &dialog) {
        // Opening sub1 moves the list, the process directory and the label text to sub1. The label
        // resizes to fit the path.
        DoubleClickEntry(*dialog.dirList(), Bytes(sub));
        QCOMPARE(dialog.dirList()->path(), Bytes(sub));
        QCOMPARE(ProcessDirectory(), Bytes(sub));
        QCOMPARE(dialog.lblDirs()->text(), sub);
        QCOMPARE(dialog.lblDirs()->size(), dialog.lblDirs()->sizeHint());
        Close(dialog, Closing::Save);
    });
    VerifyTileFile(Path(QStringLiteral("sub1/Ice01.bmp")), tile());
    // The file goes only to the opened directory, not to the directory the dialog started in.
    QVERIFY(!QFile::exists(Path(QStringLiteral("Ice01.bmp"))));
}

void TestFrmSave::nextDialogStartsWhereTheLastWasLeft()
{
    const QString sub = QFileInfo(Path(QStringLiteral("Sub2"))).canonicalFilePath();
    Save([&](FrmSave &dialog) {
        // Opened with the keyboard this time, by Enter on the highlighted entry.
        EnterEntry(*dialog.dirList(), Bytes(sub));
        dialog.txtFilName()->setText(QStringLiteral("other.bmp"));
        Close(dialog, Closing::Cancel);
    });
    // Cancel restores nothing.
    QCOMPARE(QDir::currentPath(), sub);
    Save([&](FrmSave &dialog) {
        QCOMPARE(dialog.dirList()->path(), Bytes(sub));
        // The new dialog keeps the directory, but starts again with the default label text and the
        // default file name.
        QCOMPARE(dialog.lblDirs()->text(), QStringLiteral("Browse here:"));
        QCOMPARE(dialog.txtFilName()->text(), QStringLiteral("Ice01.bmp"));
        Close(dialog, Closing::Save);
    });
    VerifyTileFile(QDir(sub).filePath(QStringLiteral("Ice01.bmp")), tile());
}

void TestFrmSave::secondSaveReplacesTheFirst()
{
    Save(Closing::Save);
    // The first file's bytes, kept to show that the second save replaced them.
    const QByteArray first = readBytes(Path(QStringLiteral("Ice01.bmp")));
    // Seed 4 gives a tile that differs from seed 3, so the second file's bytes must differ.
    DrawTile(4.0F);
    Save(Closing::Save);
    VerifyTileFile(Path(QStringLiteral("Ice01.bmp")), tile());
    QVERIFY(readBytes(Path(QStringLiteral("Ice01.bmp"))) != first);
    // Hidden entries are listed too, so a leftover temporary file from writing would make the list
    // longer than one.
    QCOMPARE(QDir(home()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Ice01.bmp")});
}

void TestFrmSave::driveChangeGoesBackToTheDrivesLastDirectory()
{
    const QString sub = QDir(home()).filePath(QStringLiteral("sub1"));
    const QString other = QFileInfo(m_otherDrive->path()).canonicalFilePath();
    const QString deep = QDir(other).filePath(QStringLiteral("deep"));
    // TEST's current directory is sub1, so sub1 is what that drive should return to.
    QVERIFY(QDir::setCurrent(sub));

    // Selects the entry whose text ends in "[label]", then checks that the drive list reports that
    // drive.
    const auto pick = [](FrmSave &dialog, const QString &label) {
        for (int i = 0; i < dialog.drvList()->count(); ++i) {
            if (dialog.drvList()->itemText(i).endsWith(QStringLiteral("[%1]").arg(label)))
                dialog.drvList()->setCurrentIndex(i);
        }
        QCOMPARE(dialog.drvList()->drive().label, label);
    };
    // The process directory, the list and the label must all agree on path.
    const auto expectAt = [](FrmSave &dialog, const QString &path) {
        QCOMPARE(ProcessDirectory(), Bytes(path));
        QCOMPARE(dialog.dirList()->path(), Bytes(path));
        QCOMPARE(dialog.lblDirs()->text(), path);
    };
    Save([&](FrmSave &dialog) {
        QCOMPARE(dialog.drvList()->drive().root, home());
        pick(dialog, QStringLiteral("OTHER"));
        // The first visit to OTHER opens its root. After deep is opened there, going back to TEST
        // returns to sub1, and returning to OTHER reopens deep.
        expectAt(dialog, other); // its root the first time
        DoubleClickEntry(*dialog.dirList(), Bytes(deep));
        expectAt(dialog, deep);
        pick(dialog, QStringLiteral("TEST"));
        expectAt(dialog, sub);
        pick(dialog, QStringLiteral("OTHER"));
        expectAt(dialog, deep);
        pick(dialog, QStringLiteral("TEST"));
        Close(dialog, Closing::Cancel);
    });
    // A remembered directory that is gone leaves the drive's root.
    QVERIFY(QDir(deep).removeRecursively());
    Save([&](FrmSave &dialog) {
        // The last pick in the first dialog was TEST, which left the process in sub1, so the next
        // dialog opens there.
        QCOMPARE(dialog.dirList()->path(), Bytes(sub));
        pick(dialog, QStringLiteral("OTHER"));
        expectAt(dialog, other);
        Close(dialog, Closing::Save);
    });
    VerifyTileFile(QDir(other).filePath(QStringLiteral("Ice01.bmp")), tile());
    QCOMPARE(m_messages, QStringList());
}

void TestFrmSave::unmountedDriveIsReportedAndTheSelectionStays()
{
    const QString other = QFileInfo(m_otherDrive->path()).canonicalFilePath();
    // Taken away while the list shows it: its bare mount point is still a directory.
    m_drives->Unmount({other, QStringLiteral("OTHER")});
    Save([&](FrmSave &dialog) {
        DriveList &drives = *dialog.drvList();
        const int before = drives.currentIndex();
        for (int i = 0; i < drives.count(); ++i) {
            if (drives.itemText(i).endsWith(QStringLiteral("[OTHER]")))
                drives.setCurrentIndex(i);
        }
        // Exactly one message, naming the drive as the list shows it, with its label in brackets.
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("Cannot make drive \"%1 [OTHER]\" current: it is no "
                                            "longer mounted.")
                                 .arg(other)});
        // The refused pick is undone: the index, the drive, the process directory and the list
        // stay at TEST's home.
        QCOMPARE(drives.currentIndex(), before);
        QCOMPARE(drives.drive().root, home());
        QCOMPARE(ProcessDirectory(), Bytes(home()));
        QCOMPARE(dialog.dirList()->path(), Bytes(home()));
        QVERIFY(dialog.isVisible());
        Close(dialog, Closing::Save);
    });
    VerifyTileFile(Path(FrmSave::DefaultFileName()), tile());
    // The save goes to home. Nothing is written to the unmounted drive's directory.
    QVERIFY(!QFileInfo::exists(QDir(other).filePath(FrmSave::DefaultFileName())));
}

void TestFrmSave::failedWriteIsReportedAndChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("readOnlyDirectory");
    // A positive value is a file size limit in bytes that applies while Save runs. Zero means no
    // limit.
    QTest::addColumn<int>("fileSizeLimit"); // 0: none

    QTest::newRow("empty name") << QString() << QStringLiteral("empty") << false << 0;
    // reason is a substring of the message. "ermission" matches the system's text whether or not
    // it starts with a capital.
    QTest::newRow("missing directory")
        << QStringLiteral("missing/Ice01.bmp") << QStringLiteral("No such file") << false << 0;
    QTest::newRow("name of a directory")
        << QStringLiteral("sub1") << QStringLiteral("directory") << false << 0;
    QTest::newRow("no permission")
        << QStringLiteral("keep.bmp") << QStringLiteral("ermission") << true << 0;
    // Stops the write part way through, as a full disk does.
    QTest::newRow("written part way")
        << QStringLiteral("keep.bmp") << QStringLiteral("large") << false << 1000;
}

void TestFrmSave::failedWriteIsReportedAndChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QFETCH(bool, readOnlyDirectory);
    QFETCH(int, fileSizeLimit);

    // An existing file of the user's, which a failed save must leave byte for byte.
    QVERIFY(writeBytes(Path(QStringLiteral("keep.bmp")), "the user's own picture"));
    if (readOnlyDirectory) {
        // Directory permissions do not stop the superuser, so this row cannot show a failure
        // there.
        if (geteuid() == 0)
            QSKIP("permissions do not stop root");
        // Read and search but no write, so nothing can be created or replaced in home.
        QVERIFY(QFile::setPermissions(home(), QFile::ReadOwner | QFile::ExeOwner));
    }
    const auto before = snapshot(home());
    {
        // The limit is scoped to this block. It is lifted before the checks and before the next
        // save.
        std::unique_ptr<FileSizeLimit> limit;
        if (fileSizeLimit > 0)
            limit = std::make_unique<FileSizeLimit>(static_cast<rlim_t>(fileSizeLimit));
        Save(Closing::Save, name);
    }
    // Write permission is restored before the checks, so the following save and cleanup can write.
    QFile::setPermissions(home(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(m_messages.size(), 1);
    const QString message = m_messages.first();
    // With an empty name, the message quotes an empty path "" instead of a full one.
    const QString full = name.isEmpty() ? name : Path(name);
    QVERIFY2(
        message.contains(QLatin1Char('"') + QFileInfo(full).absoluteFilePath() + QLatin1Char('"'))
            || (name.isEmpty() && message.contains(QStringLiteral("\"\""))),
        qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    // Nothing in home may change, not even a partial or temporary file.
    QVERIFY(snapshot(home()) == before);

    // The program goes on, and the next save works.
    m_messages.clear();
    // After the failure the next save works and overwrites keep.bmp with the tile.
    Save(Closing::Save, QStringLiteral("keep.bmp"));
    QCOMPARE(m_messages, QStringList());
    VerifyTileFile(Path(QStringLiteral("keep.bmp")), tile());
}

void TestFrmSave::fifoWithoutAReaderIsReportedAndTheWindowGoesOn()
{
    const QString pipe = Path(QStringLiteral("pipe.bmp"));
    // A named pipe with nobody reading it. Opening it for writing in the usual way would wait for
    // a reader.
    QVERIFY(::mkfifo(Bytes(pipe).constData(), 0600) == 0);
    {
        // FifoGuard is given the pipe's path. After the save, Read returning false is taken as
        // proof that the window did not wait for a reader.
        FifoGuard guard(Bytes(pipe).toStdString());
        Save(Closing::Save, QStringLiteral("pipe.bmp"));
        guard.Release();
        QVERIFY2(!guard.Read(), "the window waited for a reader");
    }
    QCOMPARE(
        m_messages,
        QStringList{QStringLiteral("Cannot write \"%1\": no program is reading from this FIFO.")
                        .arg(pipe)});
    // lstat does not follow links. The pipe must still be a FIFO and not replaced by a regular
    // file.
    struct stat status
    {
    };
    QVERIFY(::lstat(Bytes(pipe).constData(), &status) == 0 && S_ISFIFO(status.st_mode));

    m_messages.clear();
    Save(Closing::Save);
    QCOMPARE(m_messages, QStringList());
    VerifyTileFile(Path(FrmSave::DefaultFileName()), tile());
}

void TestFrmSave::vanishedDirectoryIsReportedAndStaysPut()
{
    const QString gone = QDir(home()).filePath(QStringLiteral("Sub2"));
    Save([&](FrmSave &dialog) {
        // Removed by someone else while the list shows it.
        QVERIFY(QDir(gone).removeRecursively());
        DoubleClickEntry(*dialog.dirList(), Bytes(gone));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(gone), qPrintable(m_messages.first()));
        // The list, the label and the process directory all stay at home, and the dialog stays
        // open.
        QCOMPARE(dialog.dirList()->path(), Bytes(home()));
        QCOMPARE(dialog.lblDirs()->text(), QStringLiteral("Browse here:"));
        QCOMPARE(QDir::currentPath(), home());
        QVERIFY(dialog.isVisible());
        Close(dialog, Closing::Cancel);
    });
}

void TestFrmSave::directoriesNamedInNoEncodingAreListedOpenedAndSavedInto_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");

    // Directory names given as raw bytes. shown is how the list and label write them, with each
    // byte outside text written as an escape.
    QTest::newRow("a Latin-1 byte") << QByteArray("caf\xE9") << QStringLiteral("caf\\xE9");
    QTest::newRow("an escape character") << QByteArray("a\033b") << QStringLiteral("a\\x1Bb");
}

void TestFrmSave::directoriesNamedInNoEncodingAreListedOpenedAndSavedInto()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    // Made where the dialog opens, so that its very first listing holds the name.
    const QByteArray folder = Bytes(home()) + '/' + name;
    QVERIFY(MakeDirectory(folder));

    // Both gestures are tried. Each saves Ice01.bmp into the folder, and the second save
    // overwrites the first.
    for (const char *gesture : {"double-click", "Return"}) {
        // The previous pass left the process inside the folder, so each pass starts again at home.
        QVERIFY(QDir::setCurrent(home()));
        Save([&](FrmSave &dialog) {
            DirectoryList &list = *dialog.dirList();
            const int row = RowOf(list, folder);
            // The folder's row must come after the row of the open directory.
            QVERIFY(row > list.OpenRow());
            QCOMPARE(list.item(row)->text(), shown);
            OpenByHand(list, row, QLatin1String(gesture));
            QCOMPARE(list.path(), folder);
            QCOMPARE(ProcessDirectory(), folder);
            // Once opened, the folder is the open entry and is shown with the same escapes. The
            // label joins home and the escaped name.
            QCOMPARE(list.item(list.OpenRow())->text(), shown);
            QCOMPARE(dialog.lblDirs()->text(), home() + QLatin1Char('/') + shown);
            Close(dialog, Closing::Save);
        });
        QCOMPARE(m_messages, QStringList());
        // The byte-path overload, since this path cannot go through QString.
        VerifyTileFile(folder + "/Ice01.bmp", tile());
    }
    // The next dialog opens inside it.
    Save([&](FrmSave &dialog) {
        QCOMPARE(dialog.dirList()->path(), folder);
        Close(dialog, Closing::Cancel);
    });
    QCOMPARE(m_messages, QStringList());
}

void TestFrmSave::removedCurrentDirectoryIsNamedAndNothingIsWritten()
{
    const QString sub = Path(QStringLiteral("sub1"));
    // A file at the root of the file system, checked so that a save with no current directory is
    // not written there.
    const QString atTheTop = QStringLiteral("/Ice01.bmp");
    const bool atTheTopBefore = QFile::exists(atTheTop);
    auto before = snapshot(home());
    Save([&](FrmSave &dialog) {
        DoubleClickEntry(*dialog.dirList(), Bytes(sub));
        QCOMPARE(ProcessDirectory(), Bytes(sub));
        // Removed by someone else while the dialog is open.
        QCOMPARE(::rmdir(Bytes(sub).constData()), 0);
        Close(dialog, Closing::Save);
    });

    QCOMPARE(m_messages.size(), 1);
    const QString message = m_messages.first();
    // The message must quote the removed directory's path and say it no longer exists.
    QVERIFY2(message.contains(QLatin1Char('"') + sub + QLatin1Char('"')), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("no longer exists")), qPrintable(message));
    // Only sub1 is gone from home. No file appears anywhere.
    before.erase("sub1");
    QVERIFY(snapshot(home()) == before);
    QCOMPARE(QFile::exists(atTheTop), atTheTopBefore);

    // The program goes on.
    m_messages.clear();
    // The process directory was removed, so the test moves back to home before the next save.
    QVERIFY(QDir::setCurrent(home()));
    Save(Closing::Save);
    QCOMPARE(m_messages, QStringList());
    VerifyTileFile(Path(QStringLiteral("Ice01.bmp")), tile());
}

void TestFrmSave::anExceptionInACommandIsShownAndTheProgramGoesOn_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");

    // Three commands and two faults give six rows. message is the part of the reported text that
    // each fault must produce.
    for (const char *command : {"opening the dialog", "picking a drive", "opening a directory"}) {
        QTest::addRow("%s: a library's error", command) << command << "file system error"
                                                        << "Cannot convert character sequence";
        QTest::addRow("%s: no memory", command) << command << "no memory"
                                                << "Out of memory";
    }
}

void TestFrmSave::anExceptionInACommandIsShownAndTheProgramGoesOn()
{
    QFETCH(QString, command);
    QFETCH(QString, fault);
    QFETCH(QString, message);

    // The local home is the byte form. The method is reached through this-> because the local name
    // hides it.
    const QByteArray home = Bytes(this->home());
    if (command == QLatin1String("opening the dialog")) {
        // The fault is armed before the click, so opening the dialog meets it.
        m_drives->FailWith(Fault(fault));
        // Closes a dialog that opened all the same, which would otherwise wait for ever; gone
        // with the block, so that it closes no later one.
        QTimer closer;
        // A local timer, destroyed at the end of this block, so it cannot close a dialog that a
        // later save opens.
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, this, [] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->done(QDialog::Rejected);
        });
        closer.start(0);
        QTest::mouseClick(m_window->cmdSave(), Qt::LeftButton);
        // The fault is cleared at once, so the checks and the next save run normally.
        m_drives->FailWith({});
        QVERIFY(m_window->findChildren<FrmSave *>().isEmpty());
    } else {
        Save([&](FrmSave &dialog) {
            m_drives->FailWith(Fault(fault));
            if (command == QLatin1String("picking a drive"))
                dialog.drvList()->setCurrentIndex(1 - dialog.drvList()->currentIndex());
            else
                DoubleClickEntry(*dialog.dirList(), home + "/sub1");
            m_drives->FailWith({});

            QVERIFY(dialog.isVisible());
            // After the failed command, the dialog stays open at home with the default label, and
            // the save that follows writes there.
            QCOMPARE(ProcessDirectory(), home);
            QCOMPARE(dialog.dirList()->path(), home);
            QCOMPARE(dialog.lblDirs()->text(), QStringLiteral("Browse here:"));
            Close(dialog, Closing::Save);
        });
    }
    // The first fault gives exactly one message that contains the expected text.
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(message), qPrintable(m_messages.first()));

    // The program goes on, where it was.
    m_messages.clear();
    // After the fault the program goes on, and a plain save writes the tile into home.
    Save(Closing::Save);
    QCOMPARE(m_messages, QStringList());
    VerifyTileFile(Path(QStringLiteral("Ice01.bmp")), tile());
}

// Creates the application object, runs the slots in order, and calls init and cleanup around each
// one.
QTEST_MAIN(TestFrmSave)
#include "test_frmsave.moc"
