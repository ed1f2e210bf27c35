#pragma once

#include <QAccessible>
#include <QMap>
#include <QTest>
#include <QWidget>

namespace frostloom {

// What a screen reader is told of a widget.
inline QString AccessibleName(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

inline QAccessible::Role AccessibleRole(QWidget *widget)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->role() : QAccessible::NoRole;
}

// Every control of the window that can take the focus, shown or not, must be told apart from the
// others by its name alone: a screen reader announces nothing else when the focus arrives.
inline void VerifyFocusableControlsAreNamedApart(QWidget &window)
{
    QMap<QString, QString> named; // accessible name -> object name
    for (QWidget *control : window.findChildren<QWidget *>()) {
        if (control->focusPolicy() == Qt::NoFocus || control->window() != &window)
            continue;
        const QString name = AccessibleName(control);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(control->objectName()));
        QVERIFY2(!named.contains(name),
                 qPrintable(QStringLiteral("%1 and %2 are both \"%3\"")
                                .arg(named.value(name), control->objectName(), name)));
        named.insert(name, control->objectName());
    }
    QVERIFY(!named.isEmpty());
}

} // namespace frostloom
