/*
 * Tests how drives and directories are found and shown: DriveHolds and Drive::value, CurrentPlace
 * choosing a path's drive and remembering a directory for each drive, the mounted drive list,
 * ReadSubdirectories, and the DirectoryList and DriveList widgets with their signals. init makes a
 * fresh Land, a temporary tree with the listed drives a, nested and b, and moves the process into
 * a/sub; cleanup moves back to the start directory and then drops the tree. Paths travel as the
 * system's bytes, names valid in no encoding included, and "%" in a table row is replaced by the
 * land's base inside the test, after init has made it.
 */
#include "commanderror.h"
#include "currentplace.h"
#include "directorylist.h"
#include "directorytesting.h"
#include "drivelist.h"
#include "drives.h"
#include "systempath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include <unistd.h>

using namespace frostloom;

namespace {

// The message of the PlatformError the call throws; nothing when it throws none. Any other
// exception escapes, and the test fails on it.
template <typename Call> std::optional<QString> PlatformMessage(Call &&call)
{
    // call is invoked once inside the try; whatever it returns is dropped.
    try {
        call();
    } catch (const PlatformError &error) {
        // QString::fromStdString reads what() as UTF-8.
        return QString::fromStdString(error.what());
    }
    return std::nullopt;
}

// Each path with the directories above it, base included.
void MakeDirectories(const QByteArray &base, const QByteArrayList &relative)
{
    // A failed check returns from this helper alone, and QtTest still records the failure. errno
    // is read only when mkdir fails, and EEXIST accepts a directory an earlier path already made.
    QVERIFY2(MakeDirectory(base) || errno == EEXIST, base.constData());
    for (const QByteArray &path : relative) {
        QByteArray walked = base;
        // For "a/sub/beta" after "a/sub/alpha" this makes a and a/sub again, which fail with
        // EEXIST and pass, and then a/sub/beta.
        for (const QByteArray &name : path.split('/')) {
            walked += '/' + name;
            QVERIFY2(MakeDirectory(walked) || errno == EEXIST, walked.constData());
        }
    }
}

void MakeFile(const QByteArray &path)
{
    // Opening for writing creates the empty file; QFile closes it when it goes out of scope.
    QFile file(QFile::decodeName(path));
    QVERIFY2(file.open(QIODevice::WriteOnly), path.constData());
}

// "/", "/t", "/t/a" for "/t/a", built from the names alone.
QByteArrayList PathsFromTheTop(const QByteArray &path)
{
    QByteArrayList paths{"/"};
    QByteArray walked;
    for (const QByteArray &name : path.split('/')) {
        // Empty names come from the leading slash and from doubled slashes; skipping them makes
        // "/" alone give just {"/"}, and "//t" give {"/", "/t"}.
        if (name.isEmpty())
            continue;
        walked += '/' + name;
        paths.append(walked);
    }
    return paths;
}

// How a list shows the names the tests make: ASCII as it is, every other byte and every control
// character as \xE9.
QString Shown(const QByteArray &name)
{
    QString shown;
    for (const char c : name) {
        // Read as unsigned so that a byte such as 0xE9 formats as E9 rather than as a negative
        // number; 0x1B shows as \x1B, and 0x7F as \x7F.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F)
            shown += QStringLiteral("\\x")
                     + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        else
            shown += QLatin1Char(c);
    }
    return shown;
}

// On screen, so that clicks and keys reach it as they reach a person's list.
bool Show(DirectoryList &list)
{
    list.resize(200, 300);
    list.show();
    // Returns false when the window is not exposed within QtTest's wait, and each caller verifies
    // it before sending clicks or keys.
    return QTest::qWaitForWindowExposed(&list);
}

// Two drives side by side, a and b, and a third mounted inside a:
//   a/sub/{alpha,beta,caf\xE9/a\x1Bb,Gamma,file.txt}   a/nested/deep   a/nestedfoo   b/x
// where caf\xE9 is a name in no encoding and a\x1Bb holds an escape character. Paths are the
// system's bytes, canonical so that they compare equal to what the file system reports.
struct Land
{
    QTemporaryDir top;
    // top is declared first, so it exists when base is computed; canonicalFilePath gives an empty
    // string for a path that does not exist. The drives below read base through Text, so they must
    // come after it.
    QByteArray base = Bytes(QFileInfo(top.path()).canonicalFilePath());
    Drive a{Text("a"), QStringLiteral("A")};
    Drive nested{Text("a/nested"), QStringLiteral("N")};
    Drive b{Text("b"), QStringLiteral("B")};

    Land()
    {
        MakeDirectories(base, {"a/sub/alpha", "a/sub/beta", "a/sub/Gamma", "a/sub/caf\xE9/a\033b",
                               "a/nested/deep", "a/nestedfoo", "b/x"});
        // Made after the directories, since opening a file does not create the directories above
        // it.
        MakeFile(base + "/a/sub/file.txt");
    }
    // The body runs before the members' destructors, so the tree is gone before top's own
    // destructor runs.
    ~Land() { RemoveTree(base); }
    // A copy would hold the same base, and each destructor would remove the one tree.
    Land(const Land &) = delete;
    Land &operator=(const Land &) = delete;

    // land("a/sub") gives base + "/a/sub"; Text decodes the same bytes for the Drive roots.
    QByteArray operator()(const char *relative) const { return base + '/' + relative; }
    QString Text(const char *relative) const { return QFile::decodeName((*this)(relative)); }

    // A path of a table row, where "%" stands for the land's base.
    QByteArray Spelled(QByteArray path) const { return path.replace('%', base); }
    // Every "%" is replaced, so "%/b/none" becomes base + "/b/none", while "/" or "nested/deep"
    // stay as written; the text form decodes base before putting it in.
    QString Spelled(QString path) const { return path.replace('%', QFile::decodeName(base)); }

    // Each call builds a new ListedDrives from copies of the three drives.
    std::unique_ptr<DriveSource> Source(bool reversed = false) const
    {
        // Reversed gives b, nested, a, which puts nested ahead of a, whose root also holds
        // nested's root.
        QList<Drive> drives{a, nested, b};
        if (reversed)
            std::reverse(drives.begin(), drives.end());
        return std::make_unique<ListedDrives>(drives);
    }
};

} // namespace

// Each private slot is a test function; a name ending in _data builds the table rows for the slot
// of the same name.
class TestDirectories : public QObject
{
    Q_OBJECT

private slots:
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

    void mountedDrivesAreDirectoriesToSaveIn();
    void mountedDrivesHoldTheCurrentDirectory_data();
    void mountedDrivesHoldTheCurrentDirectory();

    void subdirectoriesLeaveOutFilesAndHiddenOnes();
    void subdirectoriesInTheOrderAPersonLooks_data();
    void subdirectoriesInTheOrderAPersonLooks();
    void readingAMissingDirectoryThrows_data();
    void readingAMissingDirectoryThrows();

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
    QByteArray m_startDirectory;
    // Held by pointer, so that init makes a fresh tree for each test and cleanup drops it once the
    // process has left it.
    std::unique_ptr<Land> m_land;
};

void TestDirectories::init()
{
    // Read before the move into a/sub, so that cleanup has a directory outside the tree to return
    // to.
    m_startDirectory = ProcessDirectory();
    m_land = std::make_unique<Land>();
    QVERIFY(m_land->top.isValid());
    // Every test starts with the process in a/sub; those that need another place go there.
    QVERIFY(MakeCurrent((*m_land)("a/sub")));
}

void TestDirectories::cleanup()
{
    // Back out of the temporary directories before they are removed.
    QVERIFY(MakeCurrent(m_startDirectory));
    // Dropping the Land runs RemoveTree on the whole base.
    m_land.reset();
}

void TestDirectories::driveHolds_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("holds");

    // A path is held when it is the root or continues it after a slash: "/home" holds "/home/" and
    // "/home/ann" but not "/homework", and "/" holds every absolute path in these rows.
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
    // Outside Windows, names that differ only in case are other directories.
    QTest::newRow("names differ in case") << "/home"
                                          << "/HOME/ann" << false;
#endif
}

void TestDirectories::driveHolds()
{
    QFETCH(QString, root);
    QFETCH(QString, path);
    QFETCH(bool, holds);
    QCOMPARE(DriveHolds(root, path), holds);
#ifndef Q_OS_WIN
    // The same as the system's bytes.
    QCOMPARE(DriveHolds(Bytes(root), Bytes(path)), holds);
#endif
}

void TestDirectories::driveValue_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");

#ifdef Q_OS_WIN
    // On Windows the letter is lowercased and the slash dropped, so "C:/" with "SYSTEM" gives "c:
    // [SYSTEM]".
    QTest::newRow("letter and label") << "C:/"
                                      << "SYSTEM"
                                      << "c: [SYSTEM]";
    QTest::newRow("letter alone") << "D:/"
                                  << ""
                                  << "d:";
#else
    // Elsewhere the root is kept whole, and a label that is not empty follows it in brackets.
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

void TestDirectories::driveValue()
{
    QFETCH(QString, root);
    QFETCH(QString, label);
    QFETCH(QString, value);
    // The braces go inside parentheses so that QCOMPARE's macro arguments are not split at the
    // comma.
    QCOMPARE((Drive{root, label}.value()), value);
}

void TestDirectories::driveOfPicksTheLongestRootThatHolds_data()
{
    QTest::addColumn<QByteArray>("path"); // relative ones from drive a's root
    QTest::addColumn<QString>("drive");

    // A root holds only what follows it after a slash, so "%/a/nested/deep" goes to N while
    // "%/a/nestedfoo" goes to A.
    QTest::newRow("a's root") << QByteArray("%/a") << "A";
    QTest::newRow("inside a") << QByteArray("%/a/sub/alpha") << "A";
    QTest::newRow("a name in no encoding") << QByteArray("%/a/sub/caf\xE9") << "A";
    QTest::newRow("the nested root") << QByteArray("%/a/nested") << "N";
    QTest::newRow("inside the nested drive") << QByteArray("%/a/nested/deep") << "N";
    QTest::newRow("a name that starts like the nested root") << QByteArray("%/a/nestedfoo") << "A";
    // The rows expect ".." to be undone and a path not yet made to find its drive all the same.
    QTest::newRow("through ..") << QByteArray("%/a/sub/../nested/deep") << "N";
    QTest::newRow("not yet existing") << QByteArray("%/a/nested/later/on") << "N";
    QTest::newRow("b") << QByteArray("%/b/x") << "B";
    // Relative to the process directory, which the test sets to a, so it names a/nested/deep.
    QTest::newRow("relative") << QByteArray("nested/deep") << "N";
}

void TestDirectories::driveOfPicksTheLongestRootThatHolds()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, drive);
    const Land &land = *m_land;
    path = land.Spelled(path);
    // The relative row needs the process in a; from a/sub, where init left it, "nested/deep" would
    // name a/sub/nested/deep.
    QVERIFY(MakeCurrent(land("a")));

    // Either listing order: the answer must not depend on which holder comes first.
    for (const bool reversed : {false, true}) {
        // A fresh CurrentPlace for each order, so the second order starts from the same state as
        // the first.
        const CurrentPlace place(land.Source(reversed));
        // The label tells which drive came back: A, N or B.
        QCOMPARE(place.DriveOf(path).label, drive);
    }
}

void TestDirectories::driveOfAPathOnNoListedDrive_data()
{
    QTest::addColumn<QByteArray>("path");

    const QByteArray program = Bytes(QCoreApplication::applicationDirPath());
    // The place lists only a, nested and b, all inside the land's temporary tree.
    QTest::newRow("top") << QByteArray("/");
    QTest::newRow("the test program's directory") << program;
    // On a listed drive such a path has its drive; off them it must have one too.
    QTest::newRow("not yet made") << program + "/not/yet/made";
    QTest::newRow("not yet made, in no encoding") << program + "/caf\xE9/later";
}

void TestDirectories::driveOfAPathOnNoListedDrive()
{
    QFETCH(QByteArray, path);
    const CurrentPlace place(m_land->Source());
    const Drive drive = place.DriveOf(path);
    // An empty root would hold nothing; the check after it asks that the chosen drive really holds
    // the path.
    QVERIFY2(!drive.root.isEmpty(), path.constData());
    QVERIFY2(DriveHolds(Bytes(drive.root), path), qPrintable(drive.root));
}

void TestDirectories::eachDriveRemembersItsDirectory()
{
    const Land &land = *m_land;
    const QByteArray rootOfB = Bytes(land.b.root);
    // Reached without the place: it must still be remembered when it is left.
    CurrentPlace place(land.Source());
    // The place starts while the process is in a/sub, so a is current with a/sub as its directory,
    // and b, not yet visited, answers with its root.
    QCOMPARE(place.CurrentDrive(), land.a);
    QCOMPARE(place.DriveDirectory(land.a), land("a/sub"));
    QCOMPARE(place.DriveDirectory(land.b), rootOfB);

    // Moving to the unvisited b lands on its root.
    place.MakeDriveCurrent(land.b);
    QCOMPARE(ProcessDirectory(), rootOfB);
    QCOMPARE(place.CurrentDrive(), land.b);

    // Moving within b also records b/x as b's directory.
    place.MakeDirectoryCurrent(land("b/x"));
    QCOMPARE(ProcessDirectory(), land("b/x"));
    QCOMPARE(place.CurrentDirectory(), land("b/x"));
    QCOMPARE(place.DriveDirectory(land.b), land("b/x"));

    // Leaving b keeps b/x as its directory, and a goes back to a/sub.
    place.MakeDriveCurrent(land.a);
    QCOMPARE(ProcessDirectory(), land("a/sub"));
    QCOMPARE(place.DriveDirectory(land.b), land("b/x"));

    place.MakeDriveCurrent(land.b);
    QCOMPARE(ProcessDirectory(), land("b/x"));

    // Making the current drive current again stays where it is.
    place.MakeDriveCurrent(land.b);
    QCOMPARE(ProcessDirectory(), land("b/x"));

    place.MakeDriveCurrent(land.a);
    // With b/x removed while a is current, b's remembered directory falls back to b's root, and
    // moving to b lands there.
    QCOMPARE(::rmdir(land("b/x").constData()), 0);
    QCOMPARE(place.DriveDirectory(land.b), rootOfB);
    place.MakeDriveCurrent(land.b);
    QCOMPARE(ProcessDirectory(), rootOfB);
}

void TestDirectories::aNestedDriveKeepsItsOwnDirectory()
{
    const Land &land = *m_land;
    CurrentPlace place(land.Source());

    place.MakeDirectoryCurrent(land("a/nested/deep"));
    QCOMPARE(place.CurrentDrive(), land.nested);
    // a/nested/deep lies inside a's root too, but it belongs to the nested drive alone.
    QCOMPARE(place.DriveDirectory(land.a), land("a/sub"));

    // Back on a the process returns to a/sub, and nested keeps a/nested/deep for its next visit.
    place.MakeDriveCurrent(land.a);
    QCOMPARE(ProcessDirectory(), land("a/sub"));
    QCOMPARE(place.DriveDirectory(land.nested), land("a/nested/deep"));
    place.MakeDriveCurrent(land.nested);
    QCOMPARE(ProcessDirectory(), land("a/nested/deep"));
}

void TestDirectories::enteringAMissingDirectoryChangesNothing_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("named"); // how the message names it

    // The quoted name is the path as given, each byte outside ASCII shown as \xE9 the way the list
    // shows it.
    QTest::newRow("missing") << QByteArray("%/b/none") << "%/b/none";
    QTest::newRow("missing two deep") << QByteArray("%/none/none") << "%/none/none";
    QTest::newRow("a file") << QByteArray("%/a/sub/file.txt") << "%/a/sub/file.txt";
    QTest::newRow("missing, in no encoding")
        << QByteArray("%/b/caf\xE9") << QStringLiteral("%/b/caf\\xE9");
}

void TestDirectories::enteringAMissingDirectoryChangesNothing()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, named);
    const Land &land = *m_land;
    target = land.Spelled(target);
    named = land.Spelled(named);
    CurrentPlace place(land.Source());
    // b is left remembering b/x and the process ends in a/sub, so the failed move below can be
    // seen to disturb neither.
    place.MakeDriveCurrent(land.b);
    place.MakeDirectoryCurrent(land("b/x"));
    place.MakeDriveCurrent(land.a);

    const std::optional<QString> message =
        PlatformMessage([&] { place.MakeDirectoryCurrent(target); });
    QVERIFY(message);
    QVERIFY2(message->contains(QLatin1Char('"') + named + QLatin1Char('"')), qPrintable(*message));
    QCOMPARE(ProcessDirectory(), land("a/sub"));
    QCOMPARE(place.DriveDirectory(land.b), land("b/x"));
}

void TestDirectories::aDriveWhoseRootIsGoneCannotBeMadeCurrent()
{
    const Land &land = *m_land;
    // gone is listed, but its root was never made.
    const Drive gone{land.Text("gone"), QStringLiteral("G")};
    CurrentPlace place(std::make_unique<ListedDrives>(QList<Drive>{land.a, gone}));

    // A call that throws no PlatformError leaves message empty, and the QVERIFY after it fails.
    const std::optional<QString> message = PlatformMessage([&] { place.MakeDriveCurrent(gone); });
    QVERIFY(message);
    QVERIFY2(message->contains(gone.root), qPrintable(*message));
    QCOMPARE(ProcessDirectory(), land("a/sub"));
    QCOMPARE(place.CurrentDrive(), land.a);
}

void TestDirectories::mountedDrivesAreDirectoriesToSaveIn()
{
    // Reads the real machine's drives, not the land's, so these checks hold for whatever is
    // mounted.
    const QList<Drive> drives = MountedDrives().Drives();
    // An empty list would leave the loop below nothing to check.
    QVERIFY(!drives.isEmpty());
    QStringList roots;
    for (const Drive &drive : drives) {
        QVERIFY2(QFileInfo(drive.root).isDir(), qPrintable(drive.root));
        // DriveHolds covers each of these system roots and everything under them, so a root such
        // as /dev/shm is refused as well.
        for (const char *system : {"/proc", "/sys", "/dev", "/run"})
            QVERIFY2(!DriveHolds(QLatin1String(system), drive.root), qPrintable(drive.root));
        // roots collects the roots already seen, so a root listed twice fails where it appears the
        // second time.
        QVERIFY2(!roots.contains(drive.root), qPrintable(drive.root + " twice"));
        roots.append(drive.root);
        // The test starts on a writable file system, so no exception is needed for it here.
        QVERIFY2(!QStorageInfo(drive.root).isReadOnly(), qPrintable(drive.root));
    }
}

void TestDirectories::mountedDrivesHoldTheCurrentDirectory_data()
{
    // Rows are built before init makes the land, so the last row keeps its % for the test to
    // replace.
    QTest::addColumn<QByteArray>("directory");

    QTest::newRow("where the test started") << ProcessDirectory();
    QTest::newRow("temporary") << Bytes(QDir::tempPath());
    // A memory file system that the list otherwise leaves out.
    QTest::newRow("shared memory") << QByteArray("/dev/shm");
    // Looked up through the directory above it, which text can name.
    QTest::newRow("a name in no encoding") << QByteArray("%/a/sub/caf\xE9");
}

void TestDirectories::mountedDrivesHoldTheCurrentDirectory()
{
    QFETCH(QByteArray, directory);
    directory = m_land->Spelled(directory);
    // A name text cannot hold is looked for through the directory above it, on the same file
    // system here.
    const bool asText = Bytes(QFile::decodeName(directory)) == directory;
    const QString mountPoint =
        QStorageInfo(QFile::decodeName(asText ? directory : ParentOf(directory))).rootPath();
    // A row whose directory does not exist on this machine, such as /dev/shm, is skipped rather
    // than failed.
    if (!IsDirectory(directory) || mountPoint.isEmpty())
        QSKIP("No such directory on this machine");
    QVERIFY(MakeCurrent(directory));

    // Read after the move, with the process inside the row's directory.
    const QList<Drive> drives = MountedDrives().Drives();
    // The drive must be the file system the directory is on, not merely one above it.
    const CurrentPlace place(std::make_unique<ListedDrives>(drives));
    // The drive is matched against the process directory as the system reports it, so /dev/shm
    // must give its own mount point, not "/".
    const Drive current = place.DriveOf(ProcessDirectory());
    QVERIFY(drives.contains(current));
    QCOMPARE(current.root, QDir::fromNativeSeparators(mountPoint));
}

void TestDirectories::subdirectoriesLeaveOutFilesAndHiddenOnes()
{
    // A fresh directory inside the land, so the entries of a/sub do not mix in.
    const QByteArray base = (*m_land)("listing");
    MakeDirectories(base, {"shown", ".hidden", "shown/inner"});
    MakeFile(base + "/file");
    MakeFile(base + "/.hiddenfile");
    // A link to nowhere is neither a directory nor a reason to fail; a link to a directory is a
    // directory.
    QCOMPARE(::symlink("nowhere", (base + "/dangling").constData()), 0);
    // Both link targets are relative to the link's directory, so "linked" leads to listing/shown
    // and "dangling" to a missing listing/nowhere.
    QCOMPARE(::symlink("shown", (base + "/linked").constData()), 0);

    // Of the six entries in listing, only shown and the link to it come back; inner has no
    // subdirectories and gives an empty list.
    QCOMPARE(ReadSubdirectories(base), (QByteArrayList{"linked", "shown"}));
    QCOMPARE(ReadSubdirectories(base + "/shown/inner"), QByteArrayList());
}

void TestDirectories::subdirectoriesInTheOrderAPersonLooks_data()
{
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QByteArrayList>("order");

    // Digits compare by value, so a2 comes before a10.
    QTest::newRow("numbers by value")
        << QByteArrayList{"a10", "a2", "a1", "a20"} << QByteArrayList{"a1", "a2", "a10", "a20"};
    QTest::newRow("case ignored") << QByteArrayList{"b", "C", "A"} << QByteArrayList{"A", "b", "C"};
    // Case and numbers together: Img9 comes before img10 because 9 is less than 10, whatever the
    // case.
    QTest::newRow("both") << QByteArrayList{"B", "img10", "Img9", "a"}
                          << QByteArrayList{"a", "B", "Img9", "img10"};
    // caf\xE9 sorts by its shown text, between B and d.
    QTest::newRow("a name in no encoding by how it shows")
        << QByteArrayList{"d", "caf\xE9", "B"} << QByteArrayList{"B", "caf\xE9", "d"};
    // Both show as caf\xE9; the system may list them either way round.
    QTest::newRow("names that show alike by their bytes")
        << QByteArrayList{"caf\xE9", "caf\\xE9"} << QByteArrayList{"caf\\xE9", "caf\xE9"};
}

void TestDirectories::subdirectoriesInTheOrderAPersonLooks()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QByteArrayList, order);
    const QByteArray base = (*m_land)("listing");
    // Each name is made inside listing, which MakeDirectories creates first.
    MakeDirectories(base, names);
    // Where two names show alike, the expected order follows their bytes: in the last row the
    // backslash, 0x5C, sorts before 0xE9.
    QCOMPARE(ReadSubdirectories(base), order);
}

void TestDirectories::readingAMissingDirectoryThrows_data()
{
    QTest::addColumn<QByteArray>("directory");
    QTest::addColumn<QString>("named");

    QTest::newRow("missing") << QByteArray("%/none") << "%/none";
    QTest::newRow("a file") << QByteArray("%/a/sub/file.txt") << "%/a/sub/file.txt";
    // Every byte outside printable ASCII is shown this way, the escape as \x1B as well as 0xE9.
    QTest::newRow("missing, in no encoding")
        << QByteArray("%/caf\xE9\x1B") << QStringLiteral("%/caf\\xE9\\x1B");
}

void TestDirectories::readingAMissingDirectoryThrows()
{
    QFETCH(QByteArray, directory);
    QFETCH(QString, named);
    directory = m_land->Spelled(directory);
    named = m_land->Spelled(named);
    const std::optional<QString> message = PlatformMessage([&] { ReadSubdirectories(directory); });
    QVERIFY(message);
    QVERIFY2(message->contains(QLatin1Char('"') + named + QLatin1Char('"')), qPrintable(*message));
}

void TestDirectories::listStartsAtTheCurrentDirectory_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QByteArrayList>("subdirectories");

    QTest::newRow("nested") << QByteArray("%/a/sub")
                            << QByteArrayList{"alpha", "beta", "caf\xE9", "Gamma"};
    QTest::newRow("no subdirectories") << QByteArray("%/a/sub/alpha") << QByteArrayList();
    QTest::newRow("names in no encoding")
        << QByteArray("%/a/sub/caf\xE9") << QByteArrayList{"a\033b"};
    // The expected names come from ReadSubdirectories itself, so this row checks the layout around
    // them rather than the names.
    QTest::newRow("top of the file system") << QByteArray("/") << ReadSubdirectories("/");
}

void TestDirectories::listStartsAtTheCurrentDirectory()
{
    QFETCH(QByteArray, start);
    QFETCH(QByteArrayList, subdirectories);
    start = m_land->Spelled(start);
    // The list is built after the move, since the test expects it to start at the process
    // directory.
    QVERIFY(MakeCurrent(start));
    const CurrentPlace place(m_land->Source());
    DirectoryList list(place);

    // Rows run from "/" down to the list's own directory and then its subdirectories: if base were
    // /tmp/x, rows 0 to 4 would be /, /tmp, /tmp/x, /tmp/x/a and /tmp/x/a/sub, OpenRow 4, and rows
    // 5 to 8 alpha, beta, caf\xE9 and Gamma.
    QCOMPARE(list.path(), start);
    const QByteArrayList above = PathsFromTheTop(start);
    QCOMPARE(list.OpenRow(), above.size() - 1);
    QCOMPARE(list.count(), above.size() + subdirectories.size());
    QCOMPARE(list.currentRow(), list.OpenRow());
    for (int row = 0; row < above.size(); ++row)
        QCOMPARE(list.EntryPath(row), above.at(row));
    QCOMPARE(list.item(0)->text(), QStringLiteral("/"));
    QCOMPARE(list.item(list.OpenRow())->text(),
             start == "/" ? QStringLiteral("/") : Shown(start.mid(start.lastIndexOf('/') + 1)));
    for (int i = 0; i < subdirectories.size(); ++i) {
        const int row = list.OpenRow() + 1 + i;
        QCOMPARE(list.item(row)->text(), Shown(subdirectories.at(i)));
        // At the top the name follows "/" directly, giving "/x" rather than "//x".
        QCOMPARE(list.EntryPath(row), (start == "/" ? start : start + '/') + subdirectories.at(i));
    }
    // A row past the end has no path and gives an empty array.
    QCOMPARE(list.EntryPath(list.count()), QByteArray());
}

void TestDirectories::listStartsEvenWhenTheCurrentDirectoryIsGone()
{
    // Another program may remove the directory the process is in; the list must still show
    // real directories, from the top down, and not a chain of steps up from nowhere.
    const QByteArray gone = (*m_land)("a/sub/alpha");
    QVERIFY(MakeCurrent(gone));
    // The process is left in a directory that no longer exists.
    QCOMPARE(::rmdir(gone.constData()), 0);
    const CurrentPlace place(m_land->Source());
    DirectoryList list(place);

    QVERIFY2(list.path().startsWith('/'), list.path().constData());
    // The open row is no deeper than gone's full chain from the top, so the list has no more
    // levels than gone itself had.
    QVERIFY2(list.OpenRow() < PathsFromTheTop(gone).size(), list.EntryPath(1).constData());
    for (int row = 0; row < list.count(); ++row)
        QVERIFY2(list.EntryPath(row).startsWith('/'), list.EntryPath(row).constData());
}

void TestDirectories::highlightingAnEntryChangesNothing()
{
    const CurrentPlace place(m_land->Source());
    DirectoryList list(place);
    QVERIFY(Show(list));
    QSignalSpy changes(&list, &DirectoryList::pathChanged);
    QSignalSpy failures(&list, &DirectoryList::openFailed);

    // Highlighting by setCurrentRow, by the Down key and by a single click: from row 0, Down gives
    // row 1, and the click then picks OpenRow + 2.
    list.setCurrentRow(list.OpenRow() + 1);
    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                      list.visualItemRect(list.item(list.OpenRow() + 2)).center());

    QCOMPARE(list.currentRow(), list.OpenRow() + 2);
    QCOMPARE(list.path(), (*m_land)("a/sub"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(failures.count(), 0);
}

void TestDirectories::openingAnEntry_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("changes");

    // Each gesture gets the same five targets; opening the list's own directory moves nothing and
    // so gives no pathChanged.
    for (const char *gesture : {"double-click", "Return", "Enter"}) {
        const QString g = QLatin1String(gesture);
        QTest::addRow("%s on a subdirectory", gesture) << g << QByteArray("%/a/sub/beta") << true;
        QTest::addRow("%s on a name in no encoding", gesture)
            << g << QByteArray("%/a/sub/caf\xE9") << true;
        QTest::addRow("%s on the parent", gesture) << g << QByteArray("%/a") << true;
        QTest::addRow("%s on the top", gesture) << g << QByteArray("/") << true;
        QTest::addRow("%s on the list's own directory", gesture)
            << g << QByteArray("%/a/sub") << false;
    }
}

void TestDirectories::openingAnEntry()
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
    // The slot runs on pathChanged and reads the path at that moment, so the list must hold its
    // new path before it signals.
    connect(&list, &DirectoryList::pathChanged, &list, [&] { pathWhenNotified = list.path(); });

    // RowOf returns -1 when no row has the target path.
    const int row = RowOf(list, target);
    QVERIFY(row >= 0);
    OpenByHand(list, row, gesture);

    QCOMPARE(failures.count(), 0);
    QCOMPARE(list.path(), target);
    QCOMPARE(list.EntryPath(list.OpenRow()), target);
    QCOMPARE(changed.count(), changes ? 1 : 0);
    if (changes) {
        // The signal carries the new path as its argument.
        QCOMPARE(changed.at(0).at(0).toByteArray(), target);
        QCOMPARE(pathWhenNotified, target);
    }
    // Only the place moves the process; the list just shows.
    QCOMPARE(ProcessDirectory(), land("a/sub"));
}

void TestDirectories::openingAnEntryRemovedMeanwhileFails_data()
{
    QTest::addColumn<QString>("gesture");

    QTest::newRow("double-click") << "double-click";
    QTest::newRow("Return") << "Return";
}

void TestDirectories::openingAnEntryRemovedMeanwhileFails()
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
    // The row is found while beta exists; beta is then removed before the gesture, so the list
    // still shows a row for it.
    QCOMPARE(::rmdir(land("a/sub/beta").constData()), 0);
    OpenByHand(list, row, gesture);

    // The failure arrives as openFailed with the message text, not as an exception, and it names
    // the removed path.
    QCOMPARE(failures.count(), 1);
    const QString message = failures.at(0).at(0).toString();
    QVERIFY2(message.contains(land.Text("a/sub/beta")), qPrintable(message));
    QCOMPARE(list.path(), land("a/sub"));
    QCOMPARE(list.EntryPath(list.OpenRow()), land("a/sub"));
    QCOMPARE(changed.count(), 0);
}

void TestDirectories::aFailureOfWhoeverHearsIsToldNotThrown_data()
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

void TestDirectories::aFailureOfWhoeverHearsIsToldNotThrown()
{
    QFETCH(QString, gesture);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    const CurrentPlace place(m_land->Source());
    DirectoryList list(place);
    QVERIFY(Show(list));
    QSignalSpy failures(&list, &DirectoryList::openFailed);
    // Every pathChanged now runs a slot that throws the row's exception.
    connect(&list, &DirectoryList::pathChanged, &list, Fault(fault));

    // An exception out of the gesture would fail the test where Qt's event loop would end the
    // program.
    OpenByHand(list, RowOf(list, (*m_land)("a/sub/beta")), gesture);

    // The exception becomes a single openFailed whose text holds the row's message, "Out of
    // memory" for bad_alloc.
    QCOMPARE(failures.count(), 1);
    const QString told = failures.at(0).at(0).toString();
    QVERIFY2(told.contains(message), qPrintable(told));
}

void TestDirectories::setPathNotifies()
{
    const Land &land = *m_land;
    const CurrentPlace place(land.Source());
    DirectoryList list(place);
    QSignalSpy changed(&list, &DirectoryList::pathChanged);

    list.SetPath(land("b/x"));
    QCOMPARE(list.path(), land("b/x"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toByteArray(), land("b/x"));
    // b/x has no subdirectories, so the rows end at the open one.
    QCOMPARE(list.count(), list.OpenRow() + 1);
    // SetPath moves only the list: the process stays in a/sub, even though b/x is on another
    // drive.
    QCOMPARE(ProcessDirectory(), land("a/sub"));
}

void TestDirectories::setPathToTheSameDirectoryIsQuiet_data()
{
    QTest::addColumn<QByteArray>("spelling");

    QTest::newRow("the same") << QByteArray("%/a/sub");
    QTest::newRow("trailing slash") << QByteArray("%/a/sub/");
    QTest::newRow("through ..") << QByteArray("%/a/sub/beta/../../sub");
    QTest::newRow("through .") << QByteArray("%/a/./sub");
    // Read against the process directory, which init left in a/sub.
    QTest::newRow("relative") << QByteArray(".");
}

void TestDirectories::setPathToTheSameDirectoryIsQuiet()
{
    QFETCH(QByteArray, spelling);
    const Land &land = *m_land;
    spelling = land.Spelled(spelling);
    const CurrentPlace place(land.Source());
    DirectoryList list(place);
    QSignalSpy changed(&list, &DirectoryList::pathChanged);

    list.SetPath(spelling);
    // Each spelling ends as the canonical a/sub, so the list counts it as no change.
    QCOMPARE(list.path(), land("a/sub"));
    QCOMPARE(changed.count(), 0);
}

void TestDirectories::setPathToAMissingDirectoryThrows_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("named");

    QTest::newRow("missing") << QByteArray("%/a/none") << "%/a/none";
    QTest::newRow("a file") << QByteArray("%/a/sub/file.txt") << "%/a/sub/file.txt";
    QTest::newRow("missing, in no encoding")
        << QByteArray("%/a/\xE9t\xE9") << QStringLiteral("%/a/\\xE9t\\xE9");
}

void TestDirectories::setPathToAMissingDirectoryThrows()
{
    QFETCH(QByteArray, target);
    QFETCH(QString, named);
    const Land &land = *m_land;
    target = land.Spelled(target);
    named = land.Spelled(named);
    const CurrentPlace place(land.Source());
    DirectoryList list(place);
    // Counted before the call, so the test can show that a failed SetPath leaves the rows as they
    // were.
    const int entries = list.count();
    QSignalSpy changed(&list, &DirectoryList::pathChanged);

    const std::optional<QString> message = PlatformMessage([&] { list.SetPath(target); });
    QVERIFY(message);
    QVERIFY2(message->contains(QLatin1Char('"') + named + QLatin1Char('"')), qPrintable(*message));
    QCOMPARE(list.path(), land("a/sub"));
    QCOMPARE(list.count(), entries);
    QCOMPARE(changed.count(), 0);
}

void TestDirectories::setPathToDriveGoesWhereThePlaceRemembers()
{
    const Land &land = *m_land;
    CurrentPlace place(land.Source());
    // b is left remembering b/x, and the process is back in a/sub before the list is made.
    place.MakeDriveCurrent(land.b);
    place.MakeDirectoryCurrent(land("b/x"));
    place.MakeDriveCurrent(land.a);
    DirectoryList list(place);
    QSignalSpy changed(&list, &DirectoryList::pathChanged);

    list.SetPathToDrive(land.b);
    QCOMPARE(list.path(), land("b/x"));
    QCOMPARE(changed.count(), 1);

    // nested was never visited, so it answers with its root.
    list.SetPathToDrive(land.nested);
    QCOMPARE(list.path(), Bytes(land.nested.root));

    // The current drive's directory is the process's, wherever the list was.
    list.SetPathToDrive(land.a);
    QCOMPARE(list.path(), land("a/sub"));
    // Three moves, a/sub to b/x to nested's root to a/sub, and each is a change.
    QCOMPARE(changed.count(), 3);
    QCOMPARE(ProcessDirectory(), land("a/sub"));
}

void TestDirectories::driveListShowsAndSelects()
{
    // Each drive is given as root and then label; "/home" has no label.
    const QList<Drive> drives{{"/", "vda"}, {"/home", ""}, {"/media/stick", "STICK"}};
    // The second argument is the drive selected at the start.
    DriveList list(drives, drives.at(1));

    QCOMPARE(list.count(), drives.size());
    for (int i = 0; i < drives.size(); ++i)
        QCOMPARE(list.itemText(i), drives.at(i).value());
    QCOMPARE(list.currentIndex(), 1);
    QCOMPARE(list.drive(), drives.at(1));
    QCOMPARE(list.value(), drives.at(1).value());
}

void TestDirectories::driveListAddsAMissingSelection()
{
    const QList<Drive> drives{{"/", "vda"}, {"/home", ""}};
    const Drive elsewhere{"/media/stick", "STICK"};
    // The selection is not among the drives, so the list appends it as a third item and selects
    // it.
    DriveList list(drives, elsewhere);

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

void TestDirectories::setDriveNotifiesOnlyAChange_data()
{
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("notices");

    // From drive 1 to drive 2 gives one notice; to drive 1 again gives none.
    QTest::newRow("another drive") << 2 << 1;
    QTest::newRow("the selected drive") << 1 << 0;
}

void TestDirectories::setDriveNotifiesOnlyAChange()
{
    QFETCH(int, to);
    QFETCH(int, notices);
    const QList<Drive> drives{{"/", "vda"}, {"/home", ""}, {"/media/stick", "STICK"}};
    DriveList list(drives, drives.at(1));
    QSignalSpy changed(&list, &DriveList::driveChanged);
    Drive driveWhenNotified;
    // The slot reads drive() during the signal, so the selection must already have changed when
    // driveChanged fires.
    connect(&list, &DriveList::driveChanged, &list, [&] { driveWhenNotified = list.drive(); });

    list.SetDrive(drives.at(to));
    QCOMPARE(list.drive(), drives.at(to));
    QCOMPARE(changed.count(), notices);
    if (notices > 0)
        QCOMPARE(driveWhenNotified, drives.at(to));
}

void TestDirectories::choosingADriveByKeyNotifies()
{
    const QList<Drive> drives{{"/", "vda"}, {"/home", ""}, {"/media/stick", "STICK"}};
    DriveList list(drives, drives.at(0));
    // Shown and exposed, so that the key press reaches the list as it reaches a person's.
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy changed(&list, &DriveList::driveChanged);

    // Down moves the selection from the first drive to the second, a change by key rather than by
    // SetDrive.
    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list.drive(), drives.at(1));
}

QTEST_MAIN(TestDirectories)
#include "test_directories.moc"
