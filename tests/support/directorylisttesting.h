#pragma once

#include "directorylist.h"
#include "directorytesting.h"

#include <QTest>

namespace frostloom {

// On screen, so that clicks and keys reach it as they reach a person's list.
inline bool Show(DirectoryList &list)
{
    list.resize(200, 300);
    list.show();
    return QTest::qWaitForWindowExposed(&list);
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
