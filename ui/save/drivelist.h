#pragma once

#include "drives.h"

#include <QComboBox>
#include <QList>

namespace frostloom {

// A drop-down list of drives with one selected. Its value is the selected drive's line. It
// notifies whenever another drive is selected, by the user or by the program.
class DriveList : public QComboBox
{
    Q_OBJECT

public:
    // The selected drive is added if the list lacks it.
    DriveList(const QList<Drive> &drives, const Drive &selected, QWidget *parent = nullptr);

    Drive drive() const;
    QString value() const { return currentText(); }

    void SetDrive(const Drive &drive);

signals:
    void driveChanged();

private:
    QList<Drive> m_drives;
};

} // namespace frostloom
