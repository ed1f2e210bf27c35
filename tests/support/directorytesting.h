#pragma once

#include "drives.h"
#include "platformerror.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace frostloom {

// A fixed list of drives, so that the tests decide where the drives are.
class ListedDrives final : public DriveSource
{
public:
    explicit ListedDrives(QList<Drive> drives) : m_drives(std::move(drives)) {}
    QList<Drive> Drives() const override
    {
        if (m_fault)
            m_fault();
        return m_drives;
    }

    // Every drive is mounted until the test takes it away, though its root is a plain directory.
    bool IsMounted(const Drive &drive) const override { return !m_unmounted.contains(drive.root); }
    void Unmount(const Drive &drive) { m_unmounted.insert(drive.root); }

    // From now on every look at the drives runs the fault first, which throws; none stops it.
    void FailWith(std::function<void()> fault) { m_fault = std::move(fault); }

private:
    QList<Drive> m_drives;
    QSet<QString> m_unmounted; // by root
    std::function<void()> m_fault;
};

// Paths as the system's bytes, asked of the system itself.
inline QByteArray Bytes(const QString &path)
{
    return QFile::encodeName(path);
}

inline QByteArray ProcessDirectory()
{
    std::vector<char> buffer(4096);
    return ::getcwd(buffer.data(), buffer.size()) != nullptr ? QByteArray(buffer.data())
                                                             : QByteArray();
}

inline bool MakeDirectory(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0755) == 0;
}

inline bool MakeCurrent(const QByteArray &path)
{
    return ::chdir(path.constData()) == 0;
}

// Removes a tree whatever bytes its names hold, which Qt's own removal cannot read back.
inline void RemoveTree(const QByteArray &path)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(path.toStdString()), ignored);
}

// A failure that is not the program's own, by the words of a table row: a library's file system
// error, or no memory.
inline std::function<void()> Fault(const QString &kind)
{
    if (kind == QLatin1String("no memory"))
        return [] { throw std::bad_alloc(); };
    return [] {
        throw std::filesystem::filesystem_error(
            "Cannot convert character sequence",
            std::make_error_code(std::errc::illegal_byte_sequence));
    };
}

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

// Each path with the directories above it, base included.
inline void MakeDirectories(const QByteArray &base, const QByteArrayList &relative)
{
    QVERIFY2(MakeDirectory(base) || errno == EEXIST, base.constData());
    for (const QByteArray &path : relative) {
        QByteArray walked = base;
        for (const QByteArray &name : path.split('/')) {
            walked += '/' + name;
            QVERIFY2(MakeDirectory(walked) || errno == EEXIST, walked.constData());
        }
    }
}

inline void MakeFile(const QByteArray &path)
{
    QFile file(QFile::decodeName(path));
    QVERIFY2(file.open(QIODevice::WriteOnly), path.constData());
}

// "/", "/t", "/t/a" for "/t/a", built from the names alone.
inline QByteArrayList PathsFromTheTop(const QByteArray &path)
{
    QByteArrayList paths{"/"};
    QByteArray walked;
    for (const QByteArray &name : path.split('/')) {
        if (name.isEmpty())
            continue;
        walked += '/' + name;
        paths.append(walked);
    }
    return paths;
}

// How a list shows the names the tests make: ASCII as it is, every other byte and every control
// character as \xE9.
inline QString Shown(const QByteArray &name)
{
    QString shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F)
            shown += QStringLiteral("\\x")
                     + QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        else
            shown += QLatin1Char(c);
    }
    return shown;
}

// Two drives side by side, a and b, and a third mounted inside a:
//   a/sub/{alpha,beta,caf\xE9/a\x1Bb,Gamma,file.txt}   a/nested/deep   a/nestedfoo   b/x
// where caf\xE9 is a name in no encoding and a\x1Bb holds an escape character. Paths are the
// system's bytes, canonical so that they compare equal to what the file system reports.
struct Land
{
    QTemporaryDir top;
    QByteArray base = Bytes(QFileInfo(top.path()).canonicalFilePath());
    Drive a{Text("a"), QStringLiteral("A")};
    Drive nested{Text("a/nested"), QStringLiteral("N")};
    Drive b{Text("b"), QStringLiteral("B")};

    Land()
    {
        MakeDirectories(base, {"a/sub/alpha", "a/sub/beta", "a/sub/Gamma", "a/sub/caf\xE9/a\033b",
                               "a/nested/deep", "a/nestedfoo", "b/x"});
        MakeFile(base + "/a/sub/file.txt");
    }
    ~Land() { RemoveTree(base); }
    Land(const Land &) = delete;
    Land &operator=(const Land &) = delete;

    QByteArray operator()(const char *relative) const { return base + '/' + relative; }
    QString Text(const char *relative) const { return QFile::decodeName((*this)(relative)); }

    // A path of a table row, where "%" stands for the land's base.
    QByteArray Spelled(QByteArray path) const { return path.replace('%', base); }
    QString Spelled(QString path) const { return path.replace('%', QFile::decodeName(base)); }

    std::unique_ptr<DriveSource> Source(bool reversed = false) const
    {
        QList<Drive> drives{a, nested, b};
        if (reversed)
            std::reverse(drives.begin(), drives.end());
        return std::make_unique<ListedDrives>(drives);
    }
};

// A fresh Land with the process in its a/sub, where every test of the directories starts; those
// that need another place go there. Nothing when it cannot be made or entered.
inline std::unique_ptr<Land> EnterNewLand()
{
    auto land = std::make_unique<Land>();
    if (!land->top.isValid() || !MakeCurrent((*land)("a/sub")))
        return nullptr;
    return land;
}

} // namespace frostloom
