#include "commandbutton.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace frostloom {

namespace {

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

CommandButton::CommandButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the bevel and the focus; the caption is drawn here so that it can wrap.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect label = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    if (isDown() || isChecked()) {
        label.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                        style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    // The contents rectangle leaves a margin that a narrow button cannot spare.
    label = label.marginsAdded(QMargins(2, 0, 2, 0)).intersected(rect());
    style()->drawItemText(&painter, label, Qt::AlignCenter | Qt::TextWordWrap, palette(),
                          isEnabled(), text(), QPalette::ButtonText);
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    if (!IsEnter(event)) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // A held key repeats its presses; only the first one counts.
    if (!event->isAutoRepeat())
        setDown(true);
    event->accept();
}

void CommandButton::keyReleaseEvent(QKeyEvent *event)
{
    if (!IsEnter(event)) {
        QPushButton::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // Not down: the press went elsewhere, or the focus left the button in between.
    if (event->isAutoRepeat() || !isDown())
        return;
    setDown(false);
    click();
}

} // namespace frostloom
