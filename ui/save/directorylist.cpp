#include "directorylist.h"

#include "commanderror.h"
#include "currentplace.h"
#include "platformerror.h"
#include "subdirectories.h"
#include "systempath.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QStyledItemDelegate>

#include <memory>
#include <utility>

namespace frostloom {

namespace {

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
        indented.rect.adjust(Indent(index), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent(index), 0);
    }

private:
    static int Indent(const QModelIndex &index)
    {
        return index.data(kDepthRole).toInt() * kIndentStep;
    }
};

// "/", "/home", "/home/ann" for "/home/ann".
QList<QByteArray> PathsDownTo(const QByteArray &path)
{
    QList<QByteArray> paths{CleanPath(path)};
    while (paths.front() != "/")
        paths.prepend(ParentOf(paths.front()));
    return paths;
}

QString EntryName(const QByteArray &path)
{
    const QByteArray name = LastPart(path);
    return ShownPath(name.isEmpty() ? path : name);
}

// A folder drawn here in fixed colours rather than taken from the desktop's icon theme: the
// dialog looks the same on every desktop, and a highlighted entry keeps its icon as it is, where
// Qt would tint a theme icon with the palette's highlight. Drawn at twice the size too, for
// scaled screens.
QIcon FolderIcon(bool open)
{
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.scale(scale, scale);
        painter.setPen(QColor(128, 128, 0));
        painter.setBrush(QColor(255, 255, 128));
        painter.drawPolygon(QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 4), QPoint(14, 4),
                                      QPoint(14, 13), QPoint(1, 13)}));
        if (open) {
            painter.setBrush(QColor(255, 255, 200));
            painter.drawPolygon(
                QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
        }
        painter.end();
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected, QIcon::Active})
            icon.addPixmap(pixmap, mode);
    }
    return icon;
}

} // namespace

DirectoryList::DirectoryList(const CurrentPlace &place, QWidget *parent)
    : QListWidget(parent), m_place(place)
{
    setItemDelegate(new IndentDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, &DirectoryList::Open);

    // The process's current directory can always be shown, even if it can no longer be read.
    // Removed from under the process, it has no path left to show; the top of the file system
    // is then the place to start from.
    QByteArray current = m_place.CurrentDirectory();
    if (current.isEmpty())
        current = "/";
    QList<QByteArray> subdirectories;
    try {
        subdirectories = ReadSubdirectories(current);
    } catch (const std::exception &) {
        // The list still shows where it is; the subdirectories are for another look.
    }
    Fill(current, subdirectories);
}

void DirectoryList::SetPath(const QByteArray &path)
{
    const std::optional<QByteArray> canonical = CanonicalPath(path);
    if (!canonical || !IsDirectory(*canonical)) {
        throw PlatformError(QStringLiteral("Cannot open the directory \"%1\": it does not exist.")
                                .arg(ShownPath(path)));
    }
    const QByteArray &full = *canonical;
    const QList<QByteArray> subdirectories = ReadSubdirectories(full);
    if (!MayEnter(full)) {
        throw PlatformError(QStringLiteral("Cannot open the directory \"%1\": permission denied.")
                                .arg(ShownPath(full)));
    }
    const bool changed = full != m_path;
    Fill(full, subdirectories);
    if (changed)
        emit pathChanged(m_path);
}

void DirectoryList::SetPathToDrive(const Drive &drive)
{
    SetPath(m_place.DriveDirectory(drive));
}

QByteArray DirectoryList::EntryPath(int row) const
{
    const QListWidgetItem *entry = item(row);
    return entry ? entry->data(kPathRole).toByteArray() : QByteArray();
}

void DirectoryList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        Open(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirectoryList::Open(QListWidgetItem *entry)
{
    if (const std::optional<QString> error = Attempt([this, entry] {
            const QByteArray target = entry->data(kPathRole).toByteArray();
            if (target != m_path)
                SetPath(target);
        }))
        emit openFailed(*error);
}

void DirectoryList::Fill(const QByteArray &path, const QList<QByteArray> &subdirectories)
{
    m_path = path;
    clear();
    const QIcon open = FolderIcon(true);
    const QIcon closed = FolderIcon(false);
    const QList<QByteArray> above = PathsDownTo(path);
    int depth = 0;
    for (const QByteArray &ancestor : above) {
        auto *entry = new QListWidgetItem(open, EntryName(ancestor), this);
        entry->setData(kPathRole, ancestor);
        entry->setData(kDepthRole, depth++);
    }
    m_openRow = count() - 1;
    for (const QByteArray &name : subdirectories) {
        auto *entry = new QListWidgetItem(closed, ShownPath(name), this);
        entry->setData(kPathRole, JoinPath(path, name));
        entry->setData(kDepthRole, depth);
    }
    setCurrentRow(m_openRow);
    scrollToItem(item(m_openRow));
}

} // namespace frostloom
