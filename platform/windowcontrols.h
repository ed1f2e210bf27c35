#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace frostloom {

class CommandButton;

void SetTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour);

// Labels sit on the window's own surface: opaque in its colour unless told otherwise, never
// focused, never read as rich text.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &caption, const QFont &font);

// A label that takes the size of its caption on one line, its top-left corner where given.
QLabel *MakeFittingLabel(QWidget *parent, const char *name, const QString &caption,
                         const QFont &font, QPoint place);

// The credit line both windows carry, grey on light grey, in the window's default font.
QLabel *MakeCreditLabel(QWidget *parent, QPoint place);

CommandButton *MakeButton(QWidget *parent, const QString &name, const QString &caption,
                          const QRect &box);

// The windows are laid out to the pixel for sunken 2-pixel borders and flat bevelled buttons;
// the classic style draws those the same on every desktop. A style set on a widget does not
// reach its children, so each control made so far gets it too.
void UseClassicStyle(QWidget *window);

// The window's surface in the system's colour for dialog and button faces.
void UseButtonFace(QWidget *window);

} // namespace frostloom
