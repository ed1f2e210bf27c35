#pragma once

#include "drives.h"

#include <QByteArray>
#include <QList>
#include <QListWidget>
#include <QString>

namespace frostloom {

class CurrentPlace;

// A list of one directory: the directories above it from the top of the file system down, each
// one step further in, the directory itself, then its subdirectories one step further still.
// Opening an entry, by a double-click or Enter, makes it the list's directory; highlighting an
// entry changes nothing. Paths are the system's bytes (systempath.h); each entry shows its name
// as DisplayName gives it and keeps its path as bytes.
class DirectoryList : public QListWidget
{
    Q_OBJECT

public:
    // Starts at the process's current directory.
    explicit DirectoryList(const CurrentPlace &place, QWidget *parent = nullptr);

    // The full path of the list's directory.
    QByteArray path() const { return m_path; }

    // A directory that cannot be read or entered throws PlatformError naming it, and the list
    // stays where it was.
    void SetPath(const QByteArray &path);
    // The directory that is current on the drive.
    void SetPathToDrive(const Drive &drive);

    // The directory of the entry in a row.
    QByteArray EntryPath(int row) const;
    // The row of the list's own directory.
    int OpenRow() const { return m_openRow; }

signals:
    // Every change of the path, at once, also one the program made.
    void pathChanged(const QByteArray &path);
    // Opening an entry failed, or whoever heard of the change failed; the message names what
    // failed and the reason.
    void openFailed(const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A command of the user's: whatever fails is told through openFailed, never thrown.
    void Open(QListWidgetItem *entry);
    void Fill(const QByteArray &path, const QList<QByteArray> &subdirectories);

    const CurrentPlace &m_place;
    QByteArray m_path;
    int m_openRow = -1;
};

} // namespace frostloom
