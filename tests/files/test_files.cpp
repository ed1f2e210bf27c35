/*
 * Qt Test cases for finding the drive that holds a path, for the directory each drive remembers,
 * and for listing subdirectories. They run without a GUI through QTEST_GUILESS_MAIN. Before every
 * test, init records the process's working directory and builds a fresh Land of temporary
 * directories that serve as drives a, nested and b; cleanup returns to the recorded directory
 * before the Land is destroyed. Most cases build a CurrentPlace over a drive list, move the
 * process with MakeDriveCurrent and MakeDirectoryCurrent, and then check both ProcessDirectory and
 * what the place remembers for each drive. Rows written with a % prefix pass through Land::Spelled
 * before use.
 */
#include "currentplace.h"
#include "directorytesting.h"
#include "drives.h"
#include "platformerror.h"
#include "subdirectories.h"
#include "systempath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace frostloom;

// Drives, the current place and the subdirectories of a directory, without a display.
class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every test slot below, so each test gets its own
    // Land and starts from the same working directory.
    void init();
    void cleanup();

    void driveHolds_data();
    void driveHolds();
    void driveValue_data();
    void driveValue();

    void driveOfPicksTheLongestRootThatHolds_data();
    void driveOfPicksTheLongestRootThatHolds();
    void driveOfAPathOnNoListedDrive_data();
    void driveOfAPathOnNoListedDrive();
    void eachDriveRemembersItsDirectory();
    void aNestedDriveKeepsItsOwnDirectory();
    void enteringAMissingDirectoryChangesNothing_data();
    void enteringAMissingDirectoryChangesNothing();
    void aDriveWhoseRootIsGoneCannotBeMadeCurrent();
    void anUnmountedDriveCannotBeMadeCurrent_data();
    void anUnmountedDriveCannotBeMadeCurrent();

    void mountedDrivesAreDirectoriesToSaveIn();
    void mountedDrivesHoldTheCurrentDirectory_data();
    void mountedDrivesHoldTheCurrentDirectory();
    void onlyAMountedRootIsMounted();

    void subdirectoriesLeaveOutFilesAndHiddenOnes();
    void subdirectoriesInTheOrderAPersonLooks_data();
    void subdirectoriesInTheOrderAPersonLooks();
    void readingAMissingDirectoryThrows_data();
    void readingAMissingDirectoryThrows();

private:
    // The process's working directory at init, as raw bytes, which cleanup makes current again.
    QByteArray m_startDirectory;
    // The temporary drives and directories for one test; init replaces it and cleanup drops it
    // once the process has left them.
    std::unique_ptr<Land> m_land;
};

void TestFiles::init()
{
    // Recorded before EnterNewLand, because the tests expect the Land to leave the process in
    // a/sub on drive a.
    m_startDirectory = ProcessDirectory();
    m_land = EnterNewLand();
    // Every test dereferences m_land, so a failed set-up must stop the test here.
    QVERIFY(m_land);
}

void TestFiles::cleanup()
{
    // Back out of the temporary directories before they are removed.
    QVERIFY(MakeCurrent(m_startDirectory));
    m_land.reset();
}

void TestFiles::driveHolds_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("holds");

    QTest::newRow("top holds itself") << "/"
                                      << "/" << true;
    QTest::newRow("top holds a deep path") << "/"
                                           << "/home/ann/pictures" << true;
    QTest::newRow("root holds itself") << "/home"
                                       << "/home" << true;
    QTest::newRow("root holds a child") << "/home"
                                        << "/home/ann" << true;
    QTest::newRow("root with a trailing slash") << "/home"
                                                << "/home/" << true;
    // The same first five characters but not held: the root's name must end where the path ends or
    // at a slash.
    QTest::newRow("a longer name is another directory") << "/home"
                                                        << "/homework" << false;
    QTest::newRow("a shorter name") << "/home"
                                    << "/hom" << false;
    QTest::newRow("the parent") << "/home/ann"
                                << "/home" << false;
    QTest::newRow("a sibling") << "/media/stick"
                               << "/media/stick2/a" << false;
    QTest::newRow("lettered root holds itself") << "C:/"
                                                << "C:/" << true;
    QTest::newRow("lettered root holds a child") << "C:/"
                                                 << "C:/Users/ann" << true;
    QTest::newRow("another letter") << "C:/"
                                    << "D:/Users" << false;
#ifndef Q_OS_WIN
    // Case is only checked outside Windows; the Windows rows make no claim about case.
    QTest::newRow("names differ in case") << "/home"
                                          << "/HOME/ann" << false;
#endif
}

void TestFiles::driveHolds()
{
    QFETCH(QString, root);
    QFETCH(QString, path);
    QFETCH(bool, holds);
    // Windows runs only the QString form; elsewhere the byte overload below must give the same
    // answer on every row.
    QCOMPARE(DriveHolds(root, path), holds);
#ifndef Q_OS_WIN
    // The same as the system's bytes.
    QCOMPARE(DriveHolds(Bytes(root), Bytes(path)), holds);
#endif
}

void TestFiles::driveValue_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");

#ifdef Q_OS_WIN
    // On Windows the value is the lowercased letter and colon, then the label in brackets when
    // there is one; an empty label leaves just d:.
    QTest::newRow("letter and label") << "C:/"
                                      << "SYSTEM"
                                      << "c: [SYSTEM]";
    QTest::newRow("letter alone") << "D:/"
                                  << ""
                                  << "d:";
#else
    // Elsewhere the root stays as written and a non-empty label follows it as a space and the
    // label in brackets.
    QTest::newRow("root and label") << "/media/stick"
                                    << "STICK"
                                    << "/media/stick [STICK]";
    QTest::newRow("top and label") << "/"
                                   << "vda"
                                   << "/ [vda]";
    QTest::newRow("root alone") << "/home"
                                << ""
                                << "/home";
    QTest::newRow("top alone") << "/"
                               << ""
                               << "/";
#endif
}

void TestFiles::driveValue()
{
    QFETCH(QString, root);
    QFETCH(QString, label);
    QFETCH(QString, value);
    // The extra parentheses stop the comma inside the braced Drive from splitting the QCOMPARE
    // macro arguments.
    QCOMPARE((Drive{root, label}.value()), value);
}

void TestFiles::driveOfPicksTheLongestRootThatHolds_data()
{
    QTest::addColumn<QByteArray>("path"); // relative ones from drive a's root
    QTest::addColumn<QString>("drive");

    QTest::newRow("a's root") << QByteArray("%/a") << "A";
    QTest::newRow("inside a") << QByteArray("%/a/sub/alpha") << "A";
    QTest::newRow("a name in no encoding") << QByteArray("%/a/sub/caf\xE9") << "A";
    QTest::newRow("the nested root") << QByteArray("%/a/nested") << "N";
    QTest::newRow("inside the nested drive") << QByteArray("%/a/nested/deep") << "N";
    // nestedfoo starts with the nested root's characters but is not inside it, so only a's shorter
    // root holds it.
    QTest::newRow("a name that starts like the nested root") << QByteArray("%/a/nestedfoo") << "A";
    // The .. is resolved before matching: the path's text starts under sub, yet it lies in the
    // nested drive.
    QTest::newRow("through ..") << QByteArray("%/a/sub/../nested/deep") << "N";
    // A path that does not exist yet still gets the drive it would lie on.
    QTest::newRow("not yet existing") << QByteArray("%/a/nested/later/on") << "N";
    QTest::newRow("b") << QByteArray("%/b/x") << "B";
    // This relative path is taken against the current directory, which the test sets to a's root
    // first.
    QTest::newRow("relative") << QByteArray("nested/deep") << "N";
}

void TestFiles::driveOfPicksTheLongestRootThatHolds()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, drive);
    const Land &land = *m_land;
    path = land.Spelled(path);
    // a's root is made current so that the relative row resolves to a/nested/deep.
    QVERIFY(MakeCurrent(land("a")));

    // Either listing order: the answer must not depend on which holder comes first.
    for (const bool reversed : {false, true}) {
        // A fresh place is built for each order, so nothing from the first pass carries over.
        const CurrentPlace place(land.Source(reversed));
        // Drives are compared by label, because the rows name them as A, N and B.
        QCOMPARE(place.DriveOf(path).label, drive);
    }
}

void TestFiles::driveOfAPathOnNoListedDrive_data()
{
    QTest::addColumn<QByteArray>("path");

    // The directory of the running test binary, as bytes so that rows can append raw path bytes to
    // it.
    const QByteArray program = Bytes(QCoreApplication::applicationDirPath());
    QTest::newRow("top") << QByteArray("/");
    QTest::newRow("the test program's directory") << program;
    // On a listed drive such a path has its drive; off them it must have one too.
    QTest::newRow("not yet made") << program + "/not/yet/made";
    QTest::newRow("not yet made, in no encoding") << program + "/caf\xE9/later";
}

void TestFiles::driveOfAPathOnNoListedDrive()
{
    QFETCH(QByteArray, path);
    // The place lists only the Land's drives, and each row's path lies outside them.
    const CurrentPlace place(m_land->Source());
    const Drive drive = place.DriveOf(path);
    // A non-empty root that holds the path is all this test asks for; which drive it is depends on
    // the machine.
    QVERIFY2(!drive.root.isEmpty(), path.constData());
    QVERIFY2(DriveHolds(Bytes(drive.root), path), qPrintable(drive.root));
}

void TestFiles::eachDriveRemembersItsDirectory()
{
    const Land &land = *m_land;
    // Taken as bytes because ProcessDirectory and DriveDirectory report directories as QByteArray.
    const QByteArray rootOfB = Bytes(land.b.root);
    // Reached without the place: it must still be remembered when it is left.
    CurrentPlace place(land.Source());
    // The process already sits in a/sub from the Land's set-up, so the place starts on a with
    // a/sub; b has never been visited and reports its root.
    QCOMPARE(place.CurrentDrive(), land.a);
    QCOMPARE(place.DriveDirectory(land.a), land("a/sub"));
    QCOMPARE(place.DriveDirectory(land.b), rootOfB);

    // A drive with nothing remembered is entered at its root.
    place.MakeDriveCurrent(land.b);
    QCOMPARE(ProcessDirectory(), rootOfB);
    QCOMPARE(place.CurrentDrive(), land.b);

    // Moving within b records b/x both as the current directory and as b's directory.
    place.MakeDirectoryCurrent(land("b/x"));
    QCOMPARE(ProcessDirectory(), land("b/x"));
    QCOMPARE(place.CurrentDirectory(), land("b/x"));
    QCOMPARE(place.DriveDirectory(land.b), land("b/x"));

    // Leaving b keeps b/x for later and returns a to a/sub.
    place.MakeDriveCurrent(land.a);
    QCOMPARE(ProcessDirectory(), land("a/sub"));
    QCOMPARE(place.DriveDirectory(land.b), land("b/x"));

    place.MakeDriveCurrent(land.b);
    QCOMPARE(ProcessDirectory(), land("b/x"));

    // Making the current drive current again stays where it is.
    place.MakeDriveCurrent(land.b);
    QCOMPARE(ProcessDirectory(), land("b/x"));

    place.MakeDriveCurrent(land.a);
    // b/x is removed while b is not current: afterwards b's remembered directory falls back to its
    // root, both when asked and when b is entered.
    QCOMPARE(::rmdir(land("b/x").constData()), 0);
    QCOMPARE(place.DriveDirectory(land.b), rootOfB);
    place.MakeDriveCurrent(land.b);
    QCOMPARE(ProcessDirectory(), rootOfB);
}

void TestFiles::aNestedDriveKeepsItsOwnDirectory()
{
    const Land &land = *m_land;
    CurrentPlace place(land.Source());

    // The current drive becomes nested, because its root is the longest root that holds
    // a/nested/deep.
    place.MakeDirectoryCurrent(land("a/nested/deep"));
    QCOMPARE(place.CurrentDrive(), land.nested);
    // a/nested/deep lies inside a's root too, but it belongs to the nested drive alone.
    QCOMPARE(place.DriveDirectory(land.a), land("a/sub"));

    // Entering a again returns to a/sub, not to the nested drive's directory.
    place.MakeDriveCurrent(land.a);
    QCOMPARE(ProcessDirectory(), land("a/sub"));
    QCOMPARE(place.DriveDirectory(land.nested), land("a/nested/deep"));
    place.MakeDriveCurrent(land.nested);
    QCOMPARE(ProcessDirectory(), land("a/nested/deep"));
}

void TestFiles::enteringAMissingDirectoryChangesNothing_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("named"); // how the message names it

    QTest::newRow("missing") << QByteArray("%/b/none") << "%/b/none";
    QTest::newRow("missing two deep") << QByteArray("%/none/none") << "%/none/none";
    QTest::newRow("a file") << QByteArray("%/a/sub/file.txt") << "%/a/sub/file.txt";
    // The message writes the byte that is not text as a backslash-x escape, so named spells it
    // with a literal backslash.
    QTest::newRow("missing, in no encoding")
        << QByteArray("%/b/caf\xE9") << QStringLiteral("%/b/caf\\xE9");
}

void TestFiles::enteringAMissingDirectoryChangesNothing()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, named);
    const Land &land = *m_land;
    target = land.Spelled(target);
    named = land.Spelled(named);
    CurrentPlace place(land.Source());
    // b first gets b/x remembered, so a failing call that touched b's memory would be seen, and
    // then the test returns to a.
    place.MakeDriveCurrent(land.b);
    place.MakeDirectoryCurrent(land("b/x"));
    place.MakeDriveCurrent(land.a);

    // A message means MakeDirectoryCurrent failed; an empty optional would mean it accepted the
    // target.
    const std::optional<QString> message =
        PlatformMessage([&] { place.MakeDirectoryCurrent(target); });
    QVERIFY(message);
    // The target must appear inside double quotes in the message.
    QVERIFY2(message->contains(QLatin1Char('"') + named + QLatin1Char('"')), qPrintable(*message));
    // On failure neither the process directory nor b's remembered directory may change.
    QCOMPARE(ProcessDirectory(), land("a/sub"));
    QCOMPARE(place.DriveDirectory(land.b), land("b/x"));
}

void TestFiles::aDriveWhoseRootIsGoneCannotBeMadeCurrent()
{
    const Land &land = *m_land;
    // A drive whose root is the Land path gone, which this test expects not to exist.
    const Drive gone{land.Text("gone"), QStringLiteral("G")};
    // The drives are listed explicitly, so the place offers one whose root cannot be entered.
    CurrentPlace place(std::make_unique<ListedDrives>(QList<Drive>{land.a, gone}));

    const std::optional<QString> message = PlatformMessage([&] { place.MakeDriveCurrent(gone); });
    QVERIFY(message);
    // The message names the drive's root, not its label.
    QVERIFY2(message->contains(gone.root), qPrintable(*message));
    QCOMPARE(ProcessDirectory(), land("a/sub"));
    QCOMPARE(place.CurrentDrive(), land.a);
}

void TestFiles::anUnmountedDriveCannotBeMadeCurrent_data()
{
    QTest::addColumn<QByteArray>("remembered"); // a directory once current on it; empty: none

    QTest::newRow("its bare mount point") << QByteArray();
    QTest::newRow("a directory remembered on it") << QByteArray("b/x");
}

void TestFiles::anUnmountedDriveCannotBeMadeCurrent()
{
    QFETCH(QByteArray, remembered);
    const Land &land = *m_land;
    auto source = std::make_unique<ListedDrives>(QList<Drive>{land.a, land.nested, land.b});
    // A reference is kept before the list is moved into the place that owns it, so the test can
    // still unmount b afterwards.
    ListedDrives &drives = *source;
    CurrentPlace place(std::move(source));
    // Only the second row gives b a remembered b/x before the test goes back to a.
    if (!remembered.isEmpty()) {
        place.MakeDriveCurrent(land.b);
        place.MakeDirectoryCurrent(land(remembered.constData()));
        place.MakeDriveCurrent(land.a);
    }
    // Its mount point stays a directory that could be entered, on the disk above it.
    drives.Unmount(land.b);

    // The exact text is fixed, with the drive's value in quotes; the process and the current drive
    // must stay on a.
    const std::optional<QString> message = PlatformMessage([&] { place.MakeDriveCurrent(land.b); });
    QCOMPARE(message, std::optional(QStringLiteral("Cannot make drive \"%1\" current: it is no "
                                                   "longer mounted.")
                                        .arg(land.b.value())));
    QCOMPARE(ProcessDirectory(), land("a/sub"));
    QCOMPARE(place.CurrentDrive(), land.a);
    // The other drives are entered as before.
    place.MakeDriveCurrent(land.nested);
    // nested has nothing remembered, so it is entered at its root, a/nested.
    QCOMPARE(ProcessDirectory(), land("a/nested"));
}

void TestFiles::mountedDrivesAreDirectoriesToSaveIn()
{
    // MountedDrives reads the machine's own mounts, so this test checks properties each drive must
    // have rather than an exact list.
    const QList<Drive> drives = MountedDrives().Drives();
    QVERIFY(!drives.isEmpty());
    QStringList roots;
    for (const Drive &drive : drives) {
        QVERIFY2(QFileInfo(drive.root).isDir(), qPrintable(drive.root));
        // No drive root may lie under any of these four directories; this uses the same
        // whole-component rule as DriveHolds.
        for (const char *system : {"/proc", "/sys", "/dev", "/run"})
            QVERIFY2(!DriveHolds(QLatin1String(system), drive.root), qPrintable(drive.root));
        // A mount point listed twice fails here.
        QVERIFY2(!roots.contains(drive.root), qPrintable(drive.root + " twice"));
        roots.append(drive.root);
        // The test starts on a writable file system, so no exception is needed for it here.
        QVERIFY2(!QStorageInfo(drive.root).isReadOnly(), qPrintable(drive.root));
    }
}

void TestFiles::mountedDrivesHoldTheCurrentDirectory_data()
{
    QTest::addColumn<QByteArray>("directory");

    QTest::newRow("where the test started") << ProcessDirectory();
    QTest::newRow("temporary") << Bytes(QDir::tempPath());
    // A memory file system that the list otherwise leaves out.
    QTest::newRow("shared memory") << QByteArray("/dev/shm");
    // Looked up through the directory above it, which text can name.
    QTest::newRow("a name in no encoding") << QByteArray("%/a/sub/caf\xE9");
}

void TestFiles::mountedDrivesHoldTheCurrentDirectory()
{
    QFETCH(QByteArray, directory);
    directory = m_land->Spelled(directory);
    // A name text cannot hold is looked for through the directory above it, on the same file
    // system here.
    const bool asText = Bytes(QFile::decodeName(directory)) == directory;
    const QString mountPoint =
        QStorageInfo(QFile::decodeName(asText ? directory : ParentOf(directory))).rootPath();
    // Skips rows absent on this machine, such as /dev/shm, and directories whose file system
    // QStorageInfo cannot report.
    if (!IsDirectory(directory) || mountPoint.isEmpty())
        QSKIP("No such directory on this machine");
    QVERIFY(MakeCurrent(directory));

    const QList<Drive> drives = MountedDrives().Drives();
    // The drive must be the file system the directory is on, not merely one above it.
    const CurrentPlace place(std::make_unique<ListedDrives>(drives));
    const Drive current = place.DriveOf(ProcessDirectory());
    QVERIFY(drives.contains(current));
    // QStorageInfo may report native separators; they are converted so the root compares with the
    // Drive's forward-slash form.
    QCOMPARE(current.root, QDir::fromNativeSeparators(mountPoint));
}

void TestFiles::onlyAMountedRootIsMounted()
{
    // Every drive that the list reports must also be reported as mounted.
    const MountedDrives system;
    for (const Drive &drive : system.Drives())
        QVERIFY2(system.IsMounted(drive), qPrintable(drive.root));
    // A directory on a mounted file system that is not its root, as a mount point is once its
    // drive is gone.
    QVERIFY(!system.IsMounted(m_land->a));
    // A root that does not exist is not mounted either.
    QVERIFY(!system.IsMounted({m_land->Text("gone"), QString()}));
}

void TestFiles::subdirectoriesLeaveOutFilesAndHiddenOnes()
{
    const QByteArray base = (*m_land)("listing");
    // Hidden means a leading dot here; hidden directories and hidden files are both left out.
    MakeDirectories(base, {"shown", ".hidden", "shown/inner"});
    MakeFile(base + "/file");
    MakeFile(base + "/.hiddenfile");
    // A link to nowhere is neither a directory nor a reason to fail; a link to a directory is a
    // directory.
    QCOMPARE(::symlink("nowhere", (base + "/dangling").constData()), 0);
    // Link targets are relative to base: linked points at the shown directory, and dangling points
    // at nothing.
    QCOMPARE(::symlink("shown", (base + "/linked").constData()), 0);

    // Only directories, sorted and not hidden: linked counts through its link, while dangling and
    // both files are dropped.
    QCOMPARE(ReadSubdirectories(base), (QByteArrayList{"linked", "shown"}));
    // A directory with nothing in it gives an empty list, not an error.
    QCOMPARE(ReadSubdirectories(base + "/shown/inner"), QByteArrayList());
}

void TestFiles::subdirectoriesInTheOrderAPersonLooks_data()
{
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArrayList>("order");

    // Runs of digits compare by value, so a2 comes before a10.
    QTest::newRow("numbers by value")
        << QByteArrayList{"a10", "a2", "a1", "a20"} << QByteArrayList{"a1", "a2", "a10", "a20"};
    // Letters compare without case, so b sits between A and C.
    QTest::newRow("case ignored") << QByteArrayList{"b", "C", "A"} << QByteArrayList{"A", "b", "C"};
    QTest::newRow("both") << QByteArrayList{"B", "img10", "Img9", "a"}
                          << QByteArrayList{"a", "B", "Img9", "img10"};
    QTest::newRow("a name in no encoding by how it shows")
        << QByteArrayList{"d", "caf\xE9", "B"} << QByteArrayList{"B", "caf\xE9", "d"};
    // Both show as caf\xE9; the system may list them either way round.
    QTest::newRow("names that show alike by their bytes")
        << QByteArrayList{"caf\xE9", "caf\\xE9"} << QByteArrayList{"caf\\xE9", "caf\xE9"};
}

void TestFiles::subdirectoriesInTheOrderAPersonLooks()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArrayList, order);
    const QByteArray base = (*m_land)("listing");
    // The directories are made in the row's order, so the expected order can only come from
    // sorting.
    MakeDirectories(base, names);
    QCOMPARE(ReadSubdirectories(base), order);
}

void TestFiles::readingAMissingDirectoryThrows_data()
{
    QTest::addColumn<QByteArray>("directory");
    QTest::addColumn<QString>("named");

    QTest::newRow("missing") << QByteArray("%/none") << "%/none";
    QTest::newRow("a file") << QByteArray("%/a/sub/file.txt") << "%/a/sub/file.txt";
    // Each byte that is not text is written as a backslash-x escape in the message, as the named
    // column shows.
    QTest::newRow("missing, in no encoding")
        << QByteArray("%/caf\xE9\x1B") << QStringLiteral("%/caf\\xE9\\x1B");
}

void TestFiles::readingAMissingDirectoryThrows()
{
    QFETCH(QByteArray, directory);
    QFETCH(QString, named);
    directory = m_land->Spelled(directory);
    named = m_land->Spelled(named);
    // Reading must fail alike for a missing path and for a regular file, quoting the path.
    const std::optional<QString> message = PlatformMessage([&] { ReadSubdirectories(directory); });
    QVERIFY(message);
    QVERIFY2(message->contains(QLatin1Char('"') + named + QLatin1Char('"')), qPrintable(*message));
}

// The tests run under a QCoreApplication, so no display is needed; the .moc include supplies the
// meta-object code for this file's Q_OBJECT class.
QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
