/*
 * Shows one directory as a flat list widget that looks like a tree. ReadSubdirectories gathers and
 * sorts the visible subdirectory names. Fill rebuilds the rows from the ancestors of a path down
 * to the path itself, followed by those names, and an indent delegate shifts each row by a depth
 * stored in its item. SetPath canonicalises the requested path, reads it and checks entry
 * permission before Fill touches the list, so a failure leaves the old rows and path in place.
 * Open, reached by a double-click or Enter, turns SetPath's errors into openFailed, and
 * pathChanged fires only when the canonical path really differs.
 */
#include "directorylist.h"

#include "commanderror.h"
#include "currentplace.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace frostloom {

namespace {

// Item data roles hold the full path an entry opens and its depth. The delegate multiplies the
// depth by kIndentStep pixels, so a depth of 3 moves the row 24 pixels right.
constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentStep = 8;

// Draws each entry moved in by its depth, so the tree shows without tree lines.
class IndentDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented = option;
        // Moving only the left edge shifts icon and text together and leaves the row's right edge
        // where it was.
        indented.rect.adjust(Indent(index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The hint grows by the same amount the paint shifts, so the space asked for matches what
        // is drawn.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent(index), 0);
    }

private:
    static int Indent(const QModelIndex &index)
    {
        return index.data(kDepthRole).toInt() * kIndentStep;
    }
};

// "/", "/home", "/home/ann" for "/home/ann"; "C:/", "C:/Users" on a lettered drive.
QStringList PathsDownTo(const QString &path)
{
    // Prepending while climbing puts the root first. cdUp fails at the top of the file system, and
    // that ends the loop.
    QStringList paths;
    QDir dir(path);
    paths.prepend(dir.absolutePath());
    while (dir.cdUp())
        paths.prepend(dir.absolutePath());
    return paths;
}

QString EntryName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // A root such as "/" or "C:/" has no file name, so it is shown as the whole path in native
    // separators, for example "C:\".
    return name.isEmpty() ? QDir::toNativeSeparators(path) : name;
}

std::filesystem::path FileSystemPath(const QString &path)
{
    // Building the path from UTF-16 keeps the conversion independent of the local 8-bit encoding.
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

QStringList ReadSubdirectories(const QString &directory)
{
    // The error_code overloads keep the iterator from throwing. The loop stops at the first error
    // from opening or advancing, and the check after it throws PlatformError.
    std::error_code error;
    std::filesystem::directory_iterator it(FileSystemPath(directory), error);
    QStringList names;
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const QString name = QString::fromStdU16String(it->path().filename().u16string());
        std::error_code statusError;
        // Names starting with a dot count as hidden. An entry whose type cannot be read gives
        // false from is_directory, so it is skipped rather than ending the listing.
        if (name.startsWith(QLatin1Char('.')) || !it->is_directory(statusError))
            continue;
        names.append(name);
    }
    if (error) {
        throw PlatformError(QStringLiteral("Cannot read the directory \"%1\": %2.")
                                .arg(directory, QString::fromStdString(error.message())));
    }
    // Without a language of its own (the C locale) the collator ignores numeric mode.
    const QLocale system = QLocale::system();
    // Numeric mode puts "Ice2" before "Ice10", and ignoring case keeps "apple" next to "Apple".
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), collator);
    return names;
}

DirectoryList::DirectoryList(const CurrentPlace &place, QWidget *parent)
    : QListWidget(parent), m_place(place)
{
    // The delegate is parented to the list, which deletes it.
    setItemDelegate(new IndentDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, &DirectoryList::Open);

    // The process's current directory can always be shown, even if it can no longer be read.
    // Removed from under the process, it has no path left to show; the top of the file system
    // is then the place to start from.
    QString current = m_place.CurrentDirectory();
    if (current.isEmpty())
        current = QDir::rootPath();
    QStringList subdirectories;
    try {
        // An unreadable starting directory still shows its ancestors and itself, with no
        // subdirectories, instead of failing construction.
        subdirectories = ReadSubdirectories(current);
    } catch (const PlatformError &) {
    }
    Fill(current, subdirectories);
}

void DirectoryList::SetPath(const QString &path)
{
    // Relative paths resolve against the process's current directory. canonicalFilePath resolves
    // links and dot segments and is empty for a path that does not exist.
    const QString full = QFileInfo(QDir::current().absoluteFilePath(path)).canonicalFilePath();
    if (full.isEmpty() || !QFileInfo(full).isDir()) {
        throw PlatformError(
            QStringLiteral("Cannot open the directory \"%1\": it does not exist.").arg(path));
    }
    // Reading comes first, so an unreadable directory reports the read error. Both checks come
    // before Fill, so a failure leaves the list untouched.
    const QStringList subdirectories = ReadSubdirectories(full);
    if (!MayEnter(full)) {
        throw PlatformError(
            QStringLiteral("Cannot open the directory \"%1\": permission denied.").arg(full));
    }
    // This is compared before Fill overwrites m_path, so reopening the same directory refreshes
    // its rows without a signal.
    const bool changed = full != m_path;
    Fill(full, subdirectories);
    if (changed)
        emit pathChanged(m_path);
}

void DirectoryList::SetPathToDrive(const Drive &drive)
{
    SetPath(m_place.DriveDirectory(drive));
}

QString DirectoryList::EntryPath(int row) const
{
    const QListWidgetItem *entry = item(row);
    // A row out of range gives a null QString.
    return entry ? entry->data(kPathRole).toString() : QString();
}

void DirectoryList::keyPressEvent(QKeyEvent *event)
{
    // Both the main Return key and the keypad Enter key open the current entry. Every other key
    // keeps the list's own navigation.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        Open(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirectoryList::Open(QListWidgetItem *entry)
{
    const QString target = entry->data(kPathRole).toString();
    // Opening the list's own directory does nothing: no refresh and no error.
    if (target == m_path)
        return;
    try {
        SetPath(target);
    } catch (const PlatformError &error) {
        emit openFailed(QString::fromStdString(error.what()));
    }
}

void DirectoryList::Fill(const QString &path, const QStringList &subdirectories)
{
    m_path = path;
    clear();
    // The application's icons, not this list's style's, so they stay the same when the window
    // gives its controls another style after they were filled.
    const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QStringList above = PathsDownTo(path);
    int depth = 0;
    // Ancestors take depths 0, 1, 2 and so on. For "/home/ann" the rows are "/" at 0, "home" at 1
    // and "ann" at 2. The last of these is the directory itself, recorded in m_openRow, and its
    // subdirectories take depth 3.
    for (const QString &ancestor : above) {
        auto *entry = new QListWidgetItem(open, EntryName(ancestor), this);
        entry->setData(kPathRole, ancestor);
        entry->setData(kDepthRole, depth++);
    }
    m_openRow = count() - 1;
    const QDir dir(path);
    for (const QString &name : subdirectories) {
        auto *entry = new QListWidgetItem(closed, name, this);
        entry->setData(kPathRole, dir.filePath(name));
        entry->setData(kDepthRole, depth);
    }
    // The directory's own row becomes current and is scrolled into view, since a long ancestor
    // chain can push it below the first screen.
    setCurrentRow(m_openRow);
    scrollToItem(item(m_openRow));
}

} // namespace frostloom
