/*
 * Tests the directory list and the drive list widgets against a real temporary directory tree.
 * Before each test, init records the process's working directory and enters a fresh Land; the
 * tests then expect the process to be in the Land's a/sub directory. Test data spell paths with a
 * leading '%', which Spelled resolves against the Land before use, while calling the Land with a
 * relative name gives that path directly. Each DirectoryList is built on a CurrentPlace over the
 * Land's source, and the checks cover its rows, its pathChanged and openFailed signals, and that
 * opening entries never moves the process. The DriveList tests use literal Drive lists and touch
 * no file system.
 */
#include "currentplace.h"
#include "directorylist.h"
#include "directorylisttesting.h"
#include "drivelist.h"
#include "drives.h"
#include "platformerror.h"
#include "subdirectories.h"
#include "systempath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace frostloom;

class TestDirectoryList : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so each one starts in an untouched tree.
    void init();
    // Runs after every test function, even a failed one, so a test that leaves the process
    // elsewhere cannot break the next.
    void cleanup();

    void listStartsAtTheCurrentDirectory_data();
    void listStartsAtTheCurrentDirectory();
    void listStartsEvenWhenTheCurrentDirectoryIsGone();
    void highlightingAnEntryChangesNothing();
    void openingAnEntry_data();
    void openingAnEntry();
    void openingAnEntryRemovedMeanwhileFails_data();
    void openingAnEntryRemovedMeanwhileFails();
    void aFailureOfWhoeverHearsIsToldNotThrown_data();
    void aFailureOfWhoeverHearsIsToldNotThrown();
    void setPathNotifies();
    void setPathToTheSameDirectoryIsQuiet_data();
    void setPathToTheSameDirectoryIsQuiet();
    void setPathToAMissingDirectoryThrows_data();
    void setPathToAMissingDirectoryThrows();
    void setPathToDriveGoesWhereThePlaceRemembers();

    void driveListShowsAndSelects();
    void driveListAddsAMissingSelection();
    void setDriveNotifiesOnlyAChange_data();
    void setDriveNotifiesOnlyAChange();
    void choosingADriveByKeyNotifies();

private:
    // The working directory from before the Land was entered; cleanup returns there so that the
    // tree can be removed while the process is outside it.
    QByteArray m_startDirectory;
    // Owns the temporary tree; resetting it removes the tree, which is why cleanup leaves it
    // first.
    std::unique_ptr<Land> m_land;
};

void TestDirectoryList::init()
{
    // Read before EnterNewLand, which leaves the process inside the new tree.
    m_startDirectory = ProcessDirectory();
    m_land = EnterNewLand();
    QVERIFY(m_land);
}

void TestDirectoryList::cleanup()
{
    // Back out of the temporary directories before they are removed.
    QVERIFY(MakeCurrent(m_startDirectory));
    // Must follow MakeCurrent: removing the tree while the process is in it would leave the
    // process in a directory that no longer exists.
    m_land.reset();
}

void TestDirectoryList::listStartsAtTheCurrentDirectory_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArrayList>("subdirectories");

    // The expected order puts "Gamma" after the lower-case names, so the list is not in raw byte
    // order.
    QTest::newRow("nested") << QByteArray("%/a/sub")
                            << QByteArrayList{"alpha", "beta", "caf\xE9", "Gamma"};
    QTest::newRow("no subdirectories") << QByteArray("%/a/sub/alpha") << QByteArrayList();
    // The start directory's own name and its one subdirectory are byte strings that no text
    // encoding decodes, so both must go through Shown.
    QTest::newRow("names in no encoding")
        << QByteArray("%/a/sub/caf\xE9") << QByteArrayList{"a\033b"};
    // The expected subdirectories come from the machine itself, so this row follows whatever the
    // real top directory holds.
    QTest::newRow("top of the file system") << QByteArray("/") << ReadSubdirectories("/");
}

void TestDirectoryList::listStartsAtTheCurrentDirectory()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArrayList, subdirectories);
    // The '%' spelling becomes the absolute path in the Land; the comparisons below use the
    // resolved form.
    start = m_land->Spelled(start);
    QVERIFY(MakeCurrent(start));
    const CurrentPlace place(m_land->Source());
    DirectoryList list(place);

    QCOMPARE(list.path(), start);
    // One row for each directory from the top down to start. If this gives five paths and start
    // has four subdirectories, OpenRow is 4 and count is 9.
    const QByteArrayList above = PathsFromTheTop(start);
    QCOMPARE(list.OpenRow(), above.size() - 1);
    QCOMPARE(list.count(), above.size() + subdirectories.size());
    QCOMPARE(list.currentRow(), list.OpenRow());
    for (int row = 0; row < above.size(); ++row)
        QCOMPARE(list.EntryPath(row), above.at(row));
    QCOMPARE(list.item(0)->text(), QStringLiteral("/"));
    // The open row shows only the last component, the text after the final '/'; the top has no
    // such component and shows "/".
    QCOMPARE(list.item(list.OpenRow())->text(),
             start == "/" ? QStringLiteral("/") : Shown(start.mid(start.lastIndexOf('/') + 1)));
    for (int i = 0; i < subdirectories.size(); ++i) {
        const int row = list.OpenRow() + 1 + i;
        QCOMPARE(list.item(row)->text(), Shown(subdirectories.at(i)));
        // The top already ends in '/', so a second one is not added there.
        QCOMPARE(list.EntryPath(row), (start == "/" ? start : start + '/') + subdirectories.at(i));
    }
    // A row past the end gives an empty path rather than failing.
    QCOMPARE(list.EntryPath(list.count()), QByteArray());
}

void TestDirectoryList::listStartsEvenWhenTheCurrentDirectoryIsGone()
{
    // Another program may remove the directory the process is in; the list must still show
    // real directories, from the top down, and not a chain of steps up from nowhere.
    const QByteArray gone = (*m_land)("a/sub/alpha");
    QVERIFY(MakeCurrent(gone));
    // Removes the directory while the process is still inside it, which the list then meets as a
    // current directory that no longer exists.
    QCOMPARE(::rmdir(gone.constData()), 0);
    const CurrentPlace place(m_land->Source());
    DirectoryList list(place);

    QVERIFY2(list.path().startsWith('/'), list.path().constData());
    // The open row lies above where the gone directory's own row would have been, so the list
    // opened at an existing ancestor.
    QVERIFY2(list.OpenRow() < PathsFromTheTop(gone).size(), list.EntryPath(1).constData());
    for (int row = 0; row < list.count(); ++row)
        QVERIFY2(list.EntryPath(row).startsWith('/'), list.EntryPath(row).constData());
}

void TestDirectoryList::highlightingAnEntryChangesNothing()
{
    const CurrentPlace place(m_land->Source());
    DirectoryList list(place);
    // The list must be on screen for the key and mouse events below to reach it.
    QVERIFY(Show(list));
    QSignalSpy changes(&list, &DirectoryList::pathChanged);
    QSignalSpy failures(&list, &DirectoryList::openFailed);

    // Moves the highlight only; opening needs one of the gestures that OpenByHand sends.
    list.setCurrentRow(list.OpenRow() + 1);
    list.setCurrentRow(0);
    // From row 0, Down moves the highlight to row 1; the click then puts it on OpenRow + 2.
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      list.visualItemRect(list.item(list.OpenRow() + 2)).center());

    QCOMPARE(list.currentRow(), list.OpenRow() + 2);
    QCOMPARE(list.path(), (*m_land)("a/sub"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(failures.count(), 0);
}

void TestDirectoryList::openingAnEntry_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("changes");

    // Each of the three gestures is paired with each of the five targets, giving fifteen rows.
    for (const char *gesture : {"double-click", "Return", "Enter"}) {
        const QString g = QLatin1String(gesture);
        QTest::addRow("%s on a subdirectory", gesture) << g << QByteArray("%/a/sub/beta") << true;
        QTest::addRow("%s on a name in no encoding", gesture)
            << g << QByteArray("%/a/sub/caf\xE9") << true;
        QTest::addRow("%s on the parent", gesture) << g << QByteArray("%/a") << true;
        QTest::addRow("%s on the top", gesture) << g << QByteArray("/") << true;
        // Opening the list's own row leaves the path unchanged, so no notice is expected.
        QTest::addRow("%s on the list's own directory", gesture)
            << g << QByteArray("%/a/sub") << false;
    }
}

void TestDirectoryList::openingAnEntry()
{
    QFETCH(QString, gesture);
    QFETCH(QByteArray, target);
    QFETCH(bool, changes);
    const Land &land = *m_land;
    target = land.Spelled(target);
    const CurrentPlace place(land.Source());
    DirectoryList list(place);
    QVERIFY(Show(list));
    QSignalSpy changed(&list, &DirectoryList::pathChanged);
    QSignalSpy failures(&list, &DirectoryList::openFailed);
    // Whoever hears of the change reads the new path from the list at once.
    QByteArray pathWhenNotified;
    // Connected after the spy. The slot records what list.path() returns at the moment the signal
    // fires, which shows that the path is set before the list notifies.
    connect(&list, &DirectoryList::pathChanged, &list, [&] { pathWhenNotified = list.path(); });

    const int row = RowOf(list, target);
    QVERIFY(row >= 0);
    // Sends the named gesture to the given row.
    OpenByHand(list, row, gesture);

    QCOMPARE(failures.count(), 0);
    QCOMPARE(list.path(), target);
    QCOMPARE(list.EntryPath(list.OpenRow()), target);
    QCOMPARE(changed.count(), changes ? 1 : 0);
    if (changes) {
        // The signal's one argument carries the new path.
        QCOMPARE(changed.at(0).at(0).toByteArray(), target);
        QCOMPARE(pathWhenNotified, target);
    }
    // Only the place moves the process; the list just shows.
    QCOMPARE(ProcessDirectory(), land("a/sub"));
}

void TestDirectoryList::openingAnEntryRemovedMeanwhileFails_data()
{
    QTest::addColumn<QString>("gesture");

    QTest::newRow("double-click") << "double-click";
    QTest::newRow("Return") << "Return";
}

void TestDirectoryList::openingAnEntryRemovedMeanwhileFails()
{
    QFETCH(QString, gesture);
    const Land &land = *m_land;
    const CurrentPlace place(land.Source());
    DirectoryList list(place);
    QVERIFY(Show(list));
    QSignalSpy changed(&list, &DirectoryList::pathChanged);
    QSignalSpy failures(&list, &DirectoryList::openFailed);

    const int row = RowOf(list, land("a/sub/beta"));
    QVERIFY(row >= 0);
    // The row is already listed when the directory goes, so the list tries to open a directory
    // that no longer exists.
    QCOMPARE(::rmdir(land("a/sub/beta").constData()), 0);
    OpenByHand(list, row, gesture);

    QCOMPARE(failures.count(), 1);
    const QString message = failures.at(0).at(0).toString();
    // The message must name the directory as Text writes it.
    QVERIFY2(message.contains(land.Text("a/sub/beta")), qPrintable(message));
    // A failed open leaves the list where it was, with no notice of change.
    QCOMPARE(list.path(), land("a/sub"));
    QCOMPARE(list.EntryPath(list.OpenRow()), land("a/sub"));
    QCOMPARE(changed.count(), 0);
}

void TestDirectoryList::aFailureOfWhoeverHearsIsToldNotThrown_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");

    QTest::newRow("a library's error, by a double-click") << "double-click"
                                                          << "file system error"
                                                          << "Cannot convert character sequence";
    QTest::newRow("no memory, by Enter") << "Return"
                                         << "no memory"
                                         << "Out of memory";
}

void TestDirectoryList::aFailureOfWhoeverHearsIsToldNotThrown()
{
    QFETCH(QString, gesture);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    const CurrentPlace place(m_land->Source());
    DirectoryList list(place);
    QVERIFY(Show(list));
    QSignalSpy failures(&list, &DirectoryList::openFailed);
    // Fault(fault) gives the pathChanged handler the named failure, so the gesture's own work
    // succeeds and only the listener fails.
    connect(&list, &DirectoryList::pathChanged, &list, Fault(fault));

    // An exception out of the gesture would fail the test where Qt's event loop would end the
    // program.
    OpenByHand(list, RowOf(list, (*m_land)("a/sub/beta")), gesture);

    QCOMPARE(failures.count(), 1);
    const QString told = failures.at(0).at(0).toString();
    // The failure comes back through openFailed, and its text contains the expected message.
    QVERIFY2(told.contains(message), qPrintable(told));
}

void TestDirectoryList::setPathNotifies()
{
    const Land &land = *m_land;
    const CurrentPlace place(land.Source());
    DirectoryList list(place);
    QSignalSpy changed(&list, &DirectoryList::pathChanged);

    // SetPath is the direct call; unlike the gestures, it needs no visible list.
    list.SetPath(land("b/x"));
    QCOMPARE(list.path(), land("b/x"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toByteArray(), land("b/x"));
    // No rows below the open one: b/x has no subdirectories in the Land.
    QCOMPARE(list.count(), list.OpenRow() + 1);
    // SetPath moves the list only, never the process.
    QCOMPARE(ProcessDirectory(), land("a/sub"));
}

void TestDirectoryList::setPathToTheSameDirectoryIsQuiet_data()
{
    QTest::addColumn<QByteArray>("spelling");

    QTest::newRow("the same") << QByteArray("%/a/sub");
    QTest::newRow("trailing slash") << QByteArray("%/a/sub/");
    // Goes down into beta and back up twice, which lands on a/sub again.
    QTest::newRow("through ..") << QByteArray("%/a/sub/beta/../../sub");
    QTest::newRow("through .") << QByteArray("%/a/./sub");
    // A relative spelling resolves against the process directory, which is a/sub.
    QTest::newRow("relative") << QByteArray(".");
}

void TestDirectoryList::setPathToTheSameDirectoryIsQuiet()
{
    QFETCH(QByteArray, spelling);
    const Land &land = *m_land;
    spelling = land.Spelled(spelling);
    const CurrentPlace place(land.Source());
    DirectoryList list(place);
    QSignalSpy changed(&list, &DirectoryList::pathChanged);

    // Every spelling names the list's own directory, so the path stays land("a/sub") and nothing
    // is announced.
    list.SetPath(spelling);
    QCOMPARE(list.path(), land("a/sub"));
    QCOMPARE(changed.count(), 0);
}

void TestDirectoryList::setPathToAMissingDirectoryThrows_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("named");

    QTest::newRow("missing") << QByteArray("%/a/none") << "%/a/none";
    QTest::newRow("a file") << QByteArray("%/a/sub/file.txt") << "%/a/sub/file.txt";
    QTest::newRow("missing, in no encoding")
        << QByteArray("%/a/\xE9t\xE9") << QStringLiteral("%/a/\\xE9t\\xE9");
}

void TestDirectoryList::setPathToAMissingDirectoryThrows()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, named);
    const Land &land = *m_land;
    target = land.Spelled(target);
    named = land.Spelled(named);
    const CurrentPlace place(land.Source());
    DirectoryList list(place);
    // Taken before the call, so that the comparison below shows the rows were left as they were.
    const int entries = list.count();
    QSignalSpy changed(&list, &DirectoryList::pathChanged);

    // PlatformMessage runs the call and gives back a message when it fails; this test requires
    // one.
    const std::optional<QString> message = PlatformMessage([&] { list.SetPath(target); });
    QVERIFY(message);
    // The message quotes the name it could not open.
    QVERIFY2(message->contains(QLatin1Char('"') + named + QLatin1Char('"')), qPrintable(*message));
    QCOMPARE(list.path(), land("a/sub"));
    QCOMPARE(list.count(), entries);
    QCOMPARE(changed.count(), 0);
}

void TestDirectoryList::setPathToDriveGoesWhereThePlaceRemembers()
{
    const Land &land = *m_land;
    CurrentPlace place(land.Source());
    // The place remembers a directory for each drive: b is left at b/x, and a becomes the current
    // drive again.
    place.MakeDriveCurrent(land.b);
    place.MakeDirectoryCurrent(land("b/x"));
    place.MakeDriveCurrent(land.a);
    DirectoryList list(place);
    QSignalSpy changed(&list, &DirectoryList::pathChanged);

    // Going to b gives the directory the place remembers for it, b/x, and not b's root.
    list.SetPathToDrive(land.b);
    QCOMPARE(list.path(), land("b/x"));
    QCOMPARE(changed.count(), 1);

    list.SetPathToDrive(land.nested);
    // A drive that has never been entered opens at its root.
    QCOMPARE(list.path(), Bytes(land.nested.root));

    // The current drive's directory is the process's, wherever the list was.
    list.SetPathToDrive(land.a);
    QCOMPARE(list.path(), land("a/sub"));
    // Each of the three calls changed the path once, so there are three notices.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(ProcessDirectory(), land("a/sub"));
}

void TestDirectoryList::driveListShowsAndSelects()
{
    const QList<Drive> drives{{"/", "vda"}, {"/home", ""}, {"/media/stick", "STICK"}};
    DriveList list(drives, drives.at(1));

    // One item per drive, in the order given, each showing its value().
    QCOMPARE(list.count(), drives.size());
    for (int i = 0; i < drives.size(); ++i)
        QCOMPARE(list.itemText(i), drives.at(i).value());
    QCOMPARE(list.currentIndex(), 1);
    QCOMPARE(list.drive(), drives.at(1));
    QCOMPARE(list.value(), drives.at(1).value());
}

void TestDirectoryList::driveListAddsAMissingSelection()
{
    const QList<Drive> drives{{"/", "vda"}, {"/home", ""}};
    const Drive elsewhere{"/media/stick", "STICK"};
    // The selected drive is not in the list.
    DriveList list(drives, elsewhere);

    // The missing selection is added after the given drives as a third item.
    QCOMPARE(list.count(), 3);
    QCOMPARE(list.itemText(0), drives.at(0).value());
    QCOMPARE(list.itemText(1), drives.at(1).value());
    QCOMPARE(list.drive(), elsewhere);
    QCOMPARE(list.value(), elsewhere.value());

    // It stays selectable like any other once the selection moves away.
    list.SetDrive(drives.at(0));
    list.SetDrive(elsewhere);
    QCOMPARE(list.drive(), elsewhere);
}

void TestDirectoryList::setDriveNotifiesOnlyAChange_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("notices");

    QTest::newRow("another drive") << 2 << 1;
    // Choosing the drive that is already selected sends no notice.
    QTest::newRow("the selected drive") << 1 << 0;
}

void TestDirectoryList::setDriveNotifiesOnlyAChange()
{
    QFETCH(int, to);
    QFETCH(int, notices);
    const QList<Drive> drives{{"/", "vda"}, {"/home", ""}, {"/media/stick", "STICK"}};
    DriveList list(drives, drives.at(1));
    QSignalSpy changed(&list, &DriveList::driveChanged);
    Drive driveWhenNotified;
    // Records the drive as the list reports it during the signal, proving the selection is updated
    // before the notice.
    connect(&list, &DriveList::driveChanged, &list, [&] { driveWhenNotified = list.drive(); });

    list.SetDrive(drives.at(to));
    QCOMPARE(list.drive(), drives.at(to));
    QCOMPARE(changed.count(), notices);
    if (notices > 0)
        QCOMPARE(driveWhenNotified, drives.at(to));
}

void TestDirectoryList::choosingADriveByKeyNotifies()
{
    const QList<Drive> drives{{"/", "vda"}, {"/home", ""}, {"/media/stick", "STICK"}};
    DriveList list(drives, drives.at(0));
    // The list must be exposed for the key to reach it.
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy changed(&list, &DriveList::driveChanged);

    // Down moves the selection from index 0 to 1, and a change made by key must notify just as
    // SetDrive does.
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list.drive(), drives.at(1));
}

QTEST_MAIN(TestDirectoryList)
#include "test_directorylist.moc"
