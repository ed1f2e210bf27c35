#pragma once

#include "drives.h"

#include <QListWidget>
#include <QString>
#include <QStringList>

namespace frostloom {

class CurrentPlace;

// A list of one directory: the directories above it from the top of the file system down, each
// one step further in, the directory itself, then its subdirectories one step further still.
// Opening an entry, by a double-click or Enter, makes it the list's directory; highlighting an
// entry changes nothing.
class DirectoryList : public QListWidget
{
    Q_OBJECT

public:
    // Starts at the process's current directory.
    explicit DirectoryList(const CurrentPlace &place, QWidget *parent = nullptr);

    // The full path of the list's directory.
    QString path() const { return m_path; }

    // A directory that cannot be read or entered throws PlatformError naming it, and the list
    // stays where it was.
    void SetPath(const QString &path);
    // The directory that is current on the drive.
    void SetPathToDrive(const Drive &drive);

    // The directory of the entry in a row.
    QString EntryPath(int row) const;
    // The row of the list's own directory.
    int OpenRow() const { return m_openRow; }

signals:
    // Every change of the path, at once, also one the program made.
    void pathChanged(const QString &path);
    // Opening an entry failed; the message names the directory and the reason.
    void openFailed(const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Open(QListWidgetItem *entry);
    void Fill(const QString &path, const QStringList &subdirectories);

    const CurrentPlace &m_place;
    QString m_path;
    int m_openRow = -1;
};

// The names of a directory's subdirectories, hidden ones left out, in the order a person looks
// for them. Throws PlatformError naming the directory when it cannot be read.
QStringList ReadSubdirectories(const QString &directory);

} // namespace frostloom
