/*
 * Small factories and setters that build and tint the windows' labels and buttons and give a
 * window its fixed look. The label makers stack on one another: MakeFittingLabel builds on
 * MakeLabel, and MakeCreditLabel builds on MakeFittingLabel, each adding placement or colours.
 * UseClassicStyle reaches only widgets that exist when it runs, so it belongs after a window's
 * controls are made.
 */
#include "windowcontrols.h"

#include "commandbutton.h"
#include "windowfonts.h"

#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace frostloom {

void SetTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    // The palette is copied, changed in one role and set back, so its other roles are kept.
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &caption, const QFont &font)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAutoFillBackground(true);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QLabel *MakeFittingLabel(QWidget *parent, const char *name, const QString &caption,
                         const QFont &font, QPoint place)
{
    QLabel *label = MakeLabel(parent, name, caption, font);
    // With no margins, adjustSize shrinks the plain-text label to its caption at the given font.
    label->setContentsMargins(0, 0, 0, 0);
    label->move(place);
    label->adjustSize();
    return label;
}

QLabel *MakeCreditLabel(QWidget *parent, QPoint place)
{
    QLabel *label = MakeFittingLabel(parent, "lblAuthor", QStringLiteral("by Frostloom"),
                                     DefaultWindowFont(), place);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
    palette.setColor(QPalette::Window, QColor(192, 192, 192));
    label->setPalette(palette);
    return label;
}

CommandButton *MakeButton(QWidget *parent, const QString &name, const QString &caption,
                          const QRect &box)
{
    auto *button = new CommandButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(box);
    return button;
}

void UseClassicStyle(QWidget *window)
{
    // create returns null when this Qt build lacks the style, and the window then keeps the style
    // it has.
    QStyle *classic = QStyleFactory::create(QStringLiteral("Windows"));
    if (classic == nullptr)
        return;
    // setStyle does not take ownership, so parenting the style to the window ties its lifetime to
    // the window's.
    classic->setParent(window);
    window->setStyle(classic);
    for (QWidget *child : window->findChildren<QWidget *>())
        child->setStyle(classic);
}

void UseButtonFace(QWidget *window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    window->setPalette(palette);
    // Auto-fill makes the window paint the new Window colour itself, even when it is a child
    // widget.
    window->setAutoFillBackground(true);
}

} // namespace frostloom
