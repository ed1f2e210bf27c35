/*
 * Fills a read-only drop-down list from its own copy of the drives, so a row maps back to its
 * Drive.
 */
#include "drivelist.h"

namespace frostloom {

DriveList::DriveList(const QList<Drive> &drives, const Drive &selected, QWidget *parent)
    : QComboBox(parent), m_drives(drives)
{
    setEditable(false);
    if (!m_drives.contains(selected))
        m_drives.append(selected);
    for (const Drive &drive : m_drives)
        addItem(drive.value());
    setCurrentIndex(static_cast<int>(m_drives.indexOf(selected)));
    // Connected only after the first selection, so building the list never emits driveChanged.
    connect(this, &QComboBox::currentIndexChanged, this, &DriveList::driveChanged);
}

Drive DriveList::drive() const
{
    const int index = currentIndex();
    // A negative index gives a default-made Drive.
    return index >= 0 ? m_drives.at(index) : Drive();
}

void DriveList::SetDrive(const Drive &drive)
{
    const auto index = m_drives.indexOf(drive);
    // A drive the list lacks leaves the selection as it is.
    if (index >= 0)
        setCurrentIndex(static_cast<int>(index));
}

} // namespace frostloom
