#pragma once

#include <QAccessible>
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

// The light colours the windows are drawn in, every role of every colour group given, so that
// nothing of a desktop's palette (a dark theme, a palette set on the application) fills one in.
QPalette ClassicPalette();

// The window in the classic colours, its surface the button face. The controls inherit the
// palette, so it is set before they are made: some take a colour of the window's as their own.
void UseClassicColours(QWidget *window);

// The top-left corner of a window's frame that should stand at place: place itself where the
// whole frame fits into the available area, else moved just enough to fit. A frame larger than
// the area keeps its top-left corner, and so its title bar, inside it.
QPoint FitIntoArea(QPoint place, QSize frameSize, const QRect &available);

// Qt takes a widget's accessible role from its class, so a window of the plain widget class
// reads as a filler and a picture area as a border where assistive tools look for a frame and
// an image. Qt keeps a widget's accessible interface once anything has asked for it, and giving
// the widget a name or a caption asks: the role has to come first.
void SetAccessibleRole(QWidget *widget, QAccessible::Role role);

} // namespace frostloom
