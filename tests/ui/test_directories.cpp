#include "commanderror.h"
#include "currentplace.h"
#include "directorylist.h"
#include "directorytesting.h"
#include "drivelist.h"
#include "drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace frostloom;

namespace {

// The message of the PlatformError the call throws; nothing when it throws none. Any other
// exception escapes, and the test fails on it.
template <typename Call> std::optional<QString> PlatformMessage(Call &&call)
{
    try {
        call();
    } catch (const PlatformError &error) {
        return QString::fromStdString(error.what());
    }
    return std::nullopt;
}

void MakeDirectories(const QString &base, const QStringList &relative)
{
    for (const QString &path : relative)
        QVERIFY2(QDir(base).mkpath(path), qPrintable(path));
}

void MakeFile(const QString &path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
}

// "/", "/t", "/t/a" for "/t/a", built from the names alone.
QStringList PathsFromTheTop(const QString &path)
{
    QStringList paths{QStringLiteral("/")};
    QString walked;
    for (const QString &name : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        walked += QLatin1Char('/') + name;
        paths.append(walked);
    }
    return paths;
}

// On screen, so that clicks and keys reach it as they reach a person's list.
bool Show(DirectoryList &list)
{
    list.resize(200, 300);
    list.show();
    return QTest::qWaitForWindowExposed(&list);
}

// Two drives side by side, a and b, and a third mounted inside a:
//   a/sub/{alpha,beta,Gamma,file.txt}   a/nested/deep   a/nestedfoo   b/x
// Paths are canonical so that they compare equal to what the file system reports.
struct Land
{
    QTemporaryDir top;
    QString base = QFileInfo(top.path()).canonicalFilePath();
    Drive a{base + QStringLiteral("/a"), QStringLiteral("A")};
    Drive nested{base + QStringLiteral("/a/nested"), QStringLiteral("N")};
    Drive b{base + QStringLiteral("/b"), QStringLiteral("B")};

    Land()
    {
        MakeDirectories(base, {QStringLiteral("a/sub/alpha"), QStringLiteral("a/sub/beta"),
                               QStringLiteral("a/sub/Gamma"), QStringLiteral("a/nested/deep"),
                               QStringLiteral("a/nestedfoo"), QStringLiteral("b/x")});
        MakeFile(base + QStringLiteral("/a/sub/file.txt"));
    }

    QString operator()(const QString &relative) const { return base + QLatin1Char('/') + relative; }

    // A path of a table row, where "%" stands for the land's base.
    QString Spelled(QString path) const { return path.replace(QLatin1Char('%'), base); }

    std::unique_ptr<DriveSource> Source(bool reversed = false) const
    {
        QList<Drive> drives{a, nested, b};
        if (reversed)
            std::reverse(drives.begin(), drives.end());
        return std::make_unique<ListedDrives>(drives);
    }
};

} // namespace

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
    QString m_startDirectory;
    std::unique_ptr<Land> m_land;
};

void TestDirectories::init()
{
    m_startDirectory = QDir::currentPath();
    m_land = std::make_unique<Land>();
    QVERIFY(m_land->top.isValid());
    // Every test starts with the process in a/sub; those that need another place go there.
    QVERIFY(QDir::setCurrent((*m_land)("a/sub")));
}

void TestDirectories::cleanup()
{
    // Back out of the temporary directories before they are removed.
    QVERIFY(QDir::setCurrent(m_startDirectory));
    m_land.reset();
}

void TestDirectories::driveHolds_data()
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
}

void TestDirectories::driveValue_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");

#ifdef Q_OS_WIN
    QTest::newRow("letter and label") << "C:/"
                                      << "SYSTEM"
                                      << "c: [SYSTEM]";
    QTest::newRow("letter alone") << "D:/"
                                  << ""
                                  << "d:";
#else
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
    QCOMPARE((Drive{root, label}.value()), value);
}

void TestDirectories::driveOfPicksTheLongestRootThatHolds_data()
{
    QTest::addColumn<QString>("path"); // relative ones from drive a's root
    QTest::addColumn<QString>("drive");

    QTest::newRow("a's root") << "%/a"
                              << "A";
    QTest::newRow("inside a") << "%/a/sub/alpha"
                              << "A";
    QTest::newRow("the nested root") << "%/a/nested"
                                     << "N";
    QTest::newRow("inside the nested drive") << "%/a/nested/deep"
                                             << "N";
    QTest::newRow("a name that starts like the nested root") << "%/a/nestedfoo"
                                                             << "A";
    QTest::newRow("through ..") << "%/a/sub/../nested/deep"
                                << "N";
    QTest::newRow("not yet existing") << "%/a/nested/later/on"
                                      << "N";
    QTest::newRow("b") << "%/b/x"
                       << "B";
    QTest::newRow("relative") << "nested/deep"
                              << "N";
}

void TestDirectories::driveOfPicksTheLongestRootThatHolds()
{
    QFETCH(QString, path);
    QFETCH(QString, drive);
    const Land &land = *m_land;
    path = land.Spelled(path);
    QVERIFY(QDir::setCurrent(land.a.root));

    // Either listing order: the answer must not depend on which holder comes first.
    for (const bool reversed : {false, true}) {
        const CurrentPlace place(land.Source(reversed));
        QCOMPARE(place.DriveOf(path).label, drive);
    }
}

void TestDirectories::driveOfAPathOnNoListedDrive_data()
{
    QTest::addColumn<QString>("path");

    const QString program = QCoreApplication::applicationDirPath();
    QTest::newRow("top") << "/";
    QTest::newRow("the test program's directory") << program;
    // On a listed drive such a path has its drive; off them it must have one too.
    QTest::newRow("not yet made") << program + "/not/yet/made";
}

void TestDirectories::driveOfAPathOnNoListedDrive()
{
    QFETCH(QString, path);
    const CurrentPlace place(m_land->Source());
    const Drive drive = place.DriveOf(path);
    QVERIFY2(!drive.root.isEmpty(), qPrintable(path));
    QVERIFY2(DriveHolds(drive.root, path), qPrintable(drive.root));
}

void TestDirectories::eachDriveRemembersItsDirectory()
{
    const Land &land = *m_land;
    // Reached without the place: it must still be remembered when it is left.
    CurrentPlace place(land.Source());
    QCOMPARE(place.CurrentDrive(), land.a);
    QCOMPARE(place.DriveDirectory(land.a), land("a/sub"));
    QCOMPARE(place.DriveDirectory(land.b), land.b.root);

    place.MakeDriveCurrent(land.b);
    QCOMPARE(QDir::currentPath(), land.b.root);
    QCOMPARE(place.CurrentDrive(), land.b);

    place.MakeDirectoryCurrent(land("b/x"));
    QCOMPARE(QDir::currentPath(), land("b/x"));
    QCOMPARE(place.CurrentDirectory(), land("b/x"));
    QCOMPARE(place.DriveDirectory(land.b), land("b/x"));

    place.MakeDriveCurrent(land.a);
    QCOMPARE(QDir::currentPath(), land("a/sub"));
    QCOMPARE(place.DriveDirectory(land.b), land("b/x"));

    place.MakeDriveCurrent(land.b);
    QCOMPARE(QDir::currentPath(), land("b/x"));

    // Making the current drive current again stays where it is.
    place.MakeDriveCurrent(land.b);
    QCOMPARE(QDir::currentPath(), land("b/x"));

    place.MakeDriveCurrent(land.a);
    QVERIFY(QDir(land("b/x")).removeRecursively());
    QCOMPARE(place.DriveDirectory(land.b), land.b.root);
    place.MakeDriveCurrent(land.b);
    QCOMPARE(QDir::currentPath(), land.b.root);
}

void TestDirectories::aNestedDriveKeepsItsOwnDirectory()
{
    const Land &land = *m_land;
    CurrentPlace place(land.Source());

    place.MakeDirectoryCurrent(land("a/nested/deep"));
    QCOMPARE(place.CurrentDrive(), land.nested);
    // a/nested/deep lies inside a's root too, but it belongs to the nested drive alone.
    QCOMPARE(place.DriveDirectory(land.a), land("a/sub"));

    place.MakeDriveCurrent(land.a);
    QCOMPARE(QDir::currentPath(), land("a/sub"));
    QCOMPARE(place.DriveDirectory(land.nested), land("a/nested/deep"));
    place.MakeDriveCurrent(land.nested);
    QCOMPARE(QDir::currentPath(), land("a/nested/deep"));
}

void TestDirectories::enteringAMissingDirectoryChangesNothing_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("missing") << "%/b/none";
    QTest::newRow("missing two deep") << "%/none/none";
    QTest::newRow("a file") << "%/a/sub/file.txt";
}

void TestDirectories::enteringAMissingDirectoryChangesNothing()
{
    QFETCH(QString, target);
    const Land &land = *m_land;
    target = land.Spelled(target);
    CurrentPlace place(land.Source());
    place.MakeDriveCurrent(land.b);
    place.MakeDirectoryCurrent(land("b/x"));
    place.MakeDriveCurrent(land.a);

    const std::optional<QString> message =
        PlatformMessage([&] { place.MakeDirectoryCurrent(target); });
    QVERIFY(message);
    QVERIFY2(message->contains(target), qPrintable(*message));
    QCOMPARE(QDir::currentPath(), land("a/sub"));
    QCOMPARE(place.DriveDirectory(land.b), land("b/x"));
}

void TestDirectories::aDriveWhoseRootIsGoneCannotBeMadeCurrent()
{
    const Land &land = *m_land;
    const Drive gone{land("gone"), QStringLiteral("G")};
    CurrentPlace place(std::make_unique<ListedDrives>(QList<Drive>{land.a, gone}));

    const std::optional<QString> message = PlatformMessage([&] { place.MakeDriveCurrent(gone); });
    QVERIFY(message);
    QVERIFY2(message->contains(gone.root), qPrintable(*message));
    QCOMPARE(QDir::currentPath(), land("a/sub"));
    QCOMPARE(place.CurrentDrive(), land.a);
}

void TestDirectories::mountedDrivesAreDirectoriesToSaveIn()
{
    const QList<Drive> drives = MountedDrives().Drives();
    QVERIFY(!drives.isEmpty());
    QStringList roots;
    for (const Drive &drive : drives) {
        QVERIFY2(QFileInfo(drive.root).isDir(), qPrintable(drive.root));
        for (const char *system : {"/proc", "/sys", "/dev", "/run"})
            QVERIFY2(!DriveHolds(QLatin1String(system), drive.root), qPrintable(drive.root));
        QVERIFY2(!roots.contains(drive.root), qPrintable(drive.root + " twice"));
        roots.append(drive.root);
        // The test starts on a writable file system, so no exception is needed for it here.
        QVERIFY2(!QStorageInfo(drive.root).isReadOnly(), qPrintable(drive.root));
    }
}

void TestDirectories::mountedDrivesHoldTheCurrentDirectory_data()
{
    QTest::addColumn<QString>("directory");

    QTest::newRow("where the test started") << QDir::currentPath();
    QTest::newRow("temporary") << QDir::tempPath();
    // A memory file system that the list otherwise leaves out.
    QTest::newRow("shared memory") << "/dev/shm";
}

void TestDirectories::mountedDrivesHoldTheCurrentDirectory()
{
    QFETCH(QString, directory);
    const QString mountPoint = QStorageInfo(directory).rootPath();
    if (!QFileInfo(directory).isDir() || mountPoint.isEmpty())
        QSKIP("No such directory on this machine");
    QVERIFY(QDir::setCurrent(directory));

    const QList<Drive> drives = MountedDrives().Drives();
    // The drive must be the file system the directory is on, not merely one above it.
    const CurrentPlace place(std::make_unique<ListedDrives>(drives));
    const Drive current = place.DriveOf(QDir::currentPath());
    QVERIFY(drives.contains(current));
    QCOMPARE(current.root, QDir::fromNativeSeparators(mountPoint));
}

void TestDirectories::subdirectoriesLeaveOutFilesAndHiddenOnes()
{
    const QString base = (*m_land)("listing");
    MakeDirectories(
        base, {QStringLiteral("shown"), QStringLiteral(".hidden"), QStringLiteral("shown/inner")});
    MakeFile(base + QStringLiteral("/file"));
    MakeFile(base + QStringLiteral("/.hiddenfile"));
    // A link to nowhere is neither a directory nor a reason to fail.
    QVERIFY(QFile::link(base + QStringLiteral("/nowhere"), base + QStringLiteral("/dangling")));

    QCOMPARE(ReadSubdirectories(base), QStringList{QStringLiteral("shown")});
    QCOMPARE(ReadSubdirectories(base + QStringLiteral("/shown/inner")), QStringList());
}

void TestDirectories::subdirectoriesInTheOrderAPersonLooks_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("numbers by value")
        << QStringList{"a10", "a2", "a1", "a20"} << QStringList{"a1", "a2", "a10", "a20"};
    QTest::newRow("case ignored") << QStringList{"b", "C", "A"} << QStringList{"A", "b", "C"};
    QTest::newRow("both") << QStringList{"B", "img10", "Img9", "a"}
                          << QStringList{"a", "B", "Img9", "img10"};
}

void TestDirectories::subdirectoriesInTheOrderAPersonLooks()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, order);
    const QString base = (*m_land)("listing");
    MakeDirectories(base, names);
    QCOMPARE(ReadSubdirectories(base), order);
}

void TestDirectories::readingAMissingDirectoryThrows_data()
{
    QTest::addColumn<QString>("directory");

    QTest::newRow("missing") << "%/none";
    QTest::newRow("a file") << "%/a/sub/file.txt";
}

void TestDirectories::readingAMissingDirectoryThrows()
{
    QFETCH(QString, directory);
    directory = m_land->Spelled(directory);
    const std::optional<QString> message = PlatformMessage([&] { ReadSubdirectories(directory); });
    QVERIFY(message);
    QVERIFY2(message->contains(directory), qPrintable(*message));
}

void TestDirectories::listStartsAtTheCurrentDirectory_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("subdirectories");

    QTest::newRow("nested") << "%/a/sub" << QStringList{"alpha", "beta", "Gamma"};
    QTest::newRow("no subdirectories") << "%/a/sub/alpha" << QStringList();
    QTest::newRow("top of the file system") << "/" << ReadSubdirectories(QStringLiteral("/"));
}

void TestDirectories::listStartsAtTheCurrentDirectory()
{
    QFETCH(QString, start);
    QFETCH(QStringList, subdirectories);
    start = m_land->Spelled(start);
    QVERIFY(QDir::setCurrent(start));
    const CurrentPlace place(m_land->Source());
    DirectoryList list(place);

    QCOMPARE(list.path(), start);
    const QStringList above = PathsFromTheTop(start);
    QCOMPARE(list.OpenRow(), above.size() - 1);
    QCOMPARE(list.count(), above.size() + subdirectories.size());
    QCOMPARE(list.currentRow(), list.OpenRow());
    for (int row = 0; row < above.size(); ++row)
        QCOMPARE(list.EntryPath(row), above.at(row));
    QCOMPARE(list.item(0)->text(), QStringLiteral("/"));
    QCOMPARE(list.item(list.OpenRow())->text(), QFileInfo(start).fileName().isEmpty()
                                                    ? QStringLiteral("/")
                                                    : QFileInfo(start).fileName());
    for (int i = 0; i < subdirectories.size(); ++i) {
        const int row = list.OpenRow() + 1 + i;
        QCOMPARE(list.item(row)->text(), subdirectories.at(i));
        QCOMPARE(list.EntryPath(row), QDir(start).filePath(subdirectories.at(i)));
    }
    QCOMPARE(list.EntryPath(list.count()), QString());
}

void TestDirectories::listStartsEvenWhenTheCurrentDirectoryIsGone()
{
    // Another program may remove the directory the process is in; the list must still show
    // real directories, from the top down, and not a chain of steps up from nowhere.
    const QString gone = (*m_land)("a/sub/alpha");
    QVERIFY(QDir::setCurrent(gone));
    QVERIFY(QDir(gone).removeRecursively());
    const CurrentPlace place(m_land->Source());
    DirectoryList list(place);

    QVERIFY2(QDir::isAbsolutePath(list.path()), qPrintable(list.path()));
    QVERIFY2(list.OpenRow() < PathsFromTheTop(gone).size(), qPrintable(list.EntryPath(1)));
    for (int row = 0; row < list.count(); ++row)
        QVERIFY2(QDir::isAbsolutePath(list.EntryPath(row)), qPrintable(list.EntryPath(row)));
}

void TestDirectories::highlightingAnEntryChangesNothing()
{
    const CurrentPlace place(m_land->Source());
    DirectoryList list(place);
    QVERIFY(Show(list));
    QSignalSpy changes(&list, &DirectoryList::pathChanged);
    QSignalSpy failures(&list, &DirectoryList::openFailed);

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
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("changes");

    for (const char *gesture : {"double-click", "Return", "Enter"}) {
        const QString g = QLatin1String(gesture);
        QTest::addRow("%s on a subdirectory", gesture) << g << "%/a/sub/beta" << true;
        QTest::addRow("%s on the parent", gesture) << g << "%/a" << true;
        QTest::addRow("%s on the top", gesture) << g << "/" << true;
        QTest::addRow("%s on the list's own directory", gesture) << g << "%/a/sub" << false;
    }
}

void TestDirectories::openingAnEntry()
{
    QFETCH(QString, gesture);
    QFETCH(QString, target);
    QFETCH(bool, changes);
    const Land &land = *m_land;
    target = land.Spelled(target);
    const CurrentPlace place(land.Source());
    DirectoryList list(place);
    QVERIFY(Show(list));
    QSignalSpy changed(&list, &DirectoryList::pathChanged);
    QSignalSpy failures(&list, &DirectoryList::openFailed);
    // Whoever hears of the change reads the new path from the list at once.
    QString pathWhenNotified;
    connect(&list, &DirectoryList::pathChanged, &list, [&] { pathWhenNotified = list.path(); });

    const int row = RowOf(list, target);
    QVERIFY(row >= 0);
    OpenByHand(list, row, gesture);

    QCOMPARE(failures.count(), 0);
    QCOMPARE(list.path(), target);
    QCOMPARE(list.EntryPath(list.OpenRow()), target);
    QCOMPARE(changed.count(), changes ? 1 : 0);
    if (changes) {
        QCOMPARE(changed.at(0).at(0).toString(), target);
        QCOMPARE(pathWhenNotified, target);
    }
    // Only the place moves the process; the list just shows.
    QCOMPARE(QDir::currentPath(), land("a/sub"));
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
    QVERIFY(QDir(land("a/sub/beta")).removeRecursively());
    OpenByHand(list, row, gesture);

    QCOMPARE(failures.count(), 1);
    const QString message = failures.at(0).at(0).toString();
    QVERIFY2(message.contains(land("a/sub/beta")), qPrintable(message));
    QCOMPARE(list.path(), land("a/sub"));
    QCOMPARE(list.EntryPath(list.OpenRow()), land("a/sub"));
    QCOMPARE(changed.count(), 0);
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
    QCOMPARE(changed.at(0).at(0).toString(), land("b/x"));
    QCOMPARE(list.count(), list.OpenRow() + 1);
    QCOMPARE(QDir::currentPath(), land("a/sub"));
}

void TestDirectories::setPathToTheSameDirectoryIsQuiet_data()
{
    QTest::addColumn<QString>("spelling");

    QTest::newRow("the same") << "%/a/sub";
    QTest::newRow("trailing slash") << "%/a/sub/";
    QTest::newRow("through ..") << "%/a/sub/beta/../../sub";
    QTest::newRow("through .") << "%/a/./sub";
}

void TestDirectories::setPathToTheSameDirectoryIsQuiet()
{
    QFETCH(QString, spelling);
    const Land &land = *m_land;
    spelling = land.Spelled(spelling);
    const CurrentPlace place(land.Source());
    DirectoryList list(place);
    QSignalSpy changed(&list, &DirectoryList::pathChanged);

    list.SetPath(spelling);
    QCOMPARE(list.path(), land("a/sub"));
    QCOMPARE(changed.count(), 0);
}

void TestDirectories::setPathToAMissingDirectoryThrows_data()
{
    QTest::addColumn<QString>("target");

    QTest::newRow("missing") << "%/a/none";
    QTest::newRow("a file") << "%/a/sub/file.txt";
}

void TestDirectories::setPathToAMissingDirectoryThrows()
{
    QFETCH(QString, target);
    const Land &land = *m_land;
    target = land.Spelled(target);
    const CurrentPlace place(land.Source());
    DirectoryList list(place);
    const int entries = list.count();
    QSignalSpy changed(&list, &DirectoryList::pathChanged);

    const std::optional<QString> message = PlatformMessage([&] { list.SetPath(target); });
    QVERIFY(message);
    QVERIFY2(message->contains(target), qPrintable(*message));
    QCOMPARE(list.path(), land("a/sub"));
    QCOMPARE(list.count(), entries);
    QCOMPARE(changed.count(), 0);
}

void TestDirectories::setPathToDriveGoesWhereThePlaceRemembers()
{
    const Land &land = *m_land;
    CurrentPlace place(land.Source());
    place.MakeDriveCurrent(land.b);
    place.MakeDirectoryCurrent(land("b/x"));
    place.MakeDriveCurrent(land.a);
    DirectoryList list(place);
    QSignalSpy changed(&list, &DirectoryList::pathChanged);

    list.SetPathToDrive(land.b);
    QCOMPARE(list.path(), land("b/x"));
    QCOMPARE(changed.count(), 1);

    list.SetPathToDrive(land.nested);
    QCOMPARE(list.path(), land.nested.root);

    // The current drive's directory is the process's, wherever the list was.
    list.SetPathToDrive(land.a);
    QCOMPARE(list.path(), land("a/sub"));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(QDir::currentPath(), land("a/sub"));
}

void TestDirectories::driveListShowsAndSelects()
{
    const QList<Drive> drives{{"/", "vda"}, {"/home", ""}, {"/media/stick", "STICK"}};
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
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy changed(&list, &DriveList::driveChanged);

    QTest::keyClick(&list, Qt::Key_Down);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list.drive(), drives.at(1));
}

QTEST_MAIN(TestDirectories)
#include "test_directories.moc"
