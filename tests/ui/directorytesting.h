#pragma once

#include "directorylist.h"
#include "drives.h"

#include <QByteArray>
#include <QFile>
#include <QTest>

#include <filesystem>
#include <functional>
#include <new>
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

    // From now on every look at the drives runs the fault first, which throws; none stops it.
    void FailWith(std::function<void()> fault) { m_fault = std::move(fault); }

private:
    QList<Drive> m_drives;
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

inline int RowOf(const DirectoryList &list, const QByteArray &path)
{
    for (int row = 0; row < list.count(); ++row) {
        if (list.EntryPath(row) == path)
            return row;
    }
    return -1;
}

// Opens a row the way a person does: a double-click on it, or Enter once it is highlighted.
inline void OpenByHand(DirectoryList &list, int row, const QString &gesture)
{
    if (gesture == QLatin1String("double-click")) {
        list.scrollToItem(list.item(row));
        const QPoint at = list.visualItemRect(list.item(row)).center();
        // QtTest gives a widget the double-click event alone; a person's hand also gives the
        // click before it and the release after it.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    } else {
        list.setCurrentRow(row);
        QTest::keyClick(&list, gesture == QLatin1String("Return") ? Qt::Key_Return : Qt::Key_Enter);
    }
}

} // namespace frostloom
