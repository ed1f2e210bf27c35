/*
 * Shared helpers for the windows. They make labels and buttons with given names, fonts and places,
 * and put the classic style and palette on a window and the children it has so far. They also fit
 * a frame's corner into a screen area. Accessible roles are kept in a dynamic property, which a
 * factory installed on first use turns into a QAccessibleWidget.
 */
#include "windowcontrols.h"

#include "commandbutton.h"
#include "windowfonts.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>
#include <array>

namespace frostloom {

namespace {

// Dynamic property that SetAccessibleRole writes and RoleFromProperty reads.
constexpr char kAccessibleRole[] = "frostloomAccessibleRole";

// Qt asks this for objects needing an interface. Returning null for non-widgets and for widgets
// without the property leaves them to Qt's usual interfaces.
QAccessibleInterface *RoleFromProperty(const QString &, QObject *object)
{
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    const QVariant role = object->property(kAccessibleRole);
    if (!role.isValid())
        return nullptr;
    // The role was stored as an int, so it is cast back to the enum here.
    return new QAccessibleWidget(static_cast<QWidget *>(object),
                                 static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

void SetTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    // Works on a copy of the widget's palette, so the other roles keep their colours. setColor
    // without a group changes the role in every colour group.
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &caption, const QFont &font)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    // Plain text, so a caption that looks like markup is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    // Autofill paints the palette's Window colour behind the text, which makes the label opaque.
    label->setAutoFillBackground(true);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

QLabel *MakeFittingLabel(QWidget *parent, const char *name, const QString &caption,
                         const QFont &font, QPoint place)
{
    QLabel *label = MakeLabel(parent, name, caption, font);
    // Margins are cleared before adjustSize, so the size comes from the caption in this font
    // alone.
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
    // Window is the colour that autofill paints behind the text.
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
    // Null where the Windows style is not available; the window then keeps its current style.
    QStyle *classic = QStyleFactory::create(QStringLiteral("Windows"));
    if (classic == nullptr)
        return;
    // Parented to the window, so the style is deleted with it.
    classic->setParent(window);
    window->setStyle(classic);
    // Only children that exist now get the style; controls made later keep the application's
    // style.
    for (QWidget *child : window->findChildren<QWidget *>())
        child->setStyle(classic);
}

QPalette ClassicPalette()
{
    struct RoleColours
    {
        QPalette::ColorRole role;
        QRgb enabled; // active and inactive alike
        QRgb disabled;
    };
    // Qt's own light colours, those the windows were laid out and coloured on.
    static constexpr std::array<RoleColours, 20> kRoles{{
        {QPalette::WindowText, 0xff000000, 0xffbebebe},
        {QPalette::Button, 0xffefefef, 0xffefefef},
        {QPalette::Light, 0xffffffff, 0xffffffff},
        {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
        {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
        {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
        {QPalette::Text, 0xff000000, 0xffbebebe},
        {QPalette::BrightText, 0xffffffff, 0xffffffff},
        {QPalette::ButtonText, 0xff000000, 0xffbebebe},
        {QPalette::Base, 0xffffffff, 0xffefefef},
        {QPalette::Window, 0xffefefef, 0xffefefef},
        {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
        {QPalette::Highlight, 0xff308cc6, 0xff919191},
        {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
        {QPalette::Link, 0xff0000ff, 0xff0000ff},
        {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
        {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
        {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
        {QPalette::ToolTipText, 0xff000000, 0xff000000},
        {QPalette::PlaceholderText, 0x80000000, 0x80000000},
    }};
    // Every listed role is set in the Active, Inactive and Disabled groups, so no colour is left
    // from the default palette.
    QPalette palette;
    for (const RoleColours &colours : kRoles) {
        // fromRgba keeps the alpha, so PlaceholderText stays partly transparent.
        const QColor enabled = QColor::fromRgba(colours.enabled);
        palette.setColor(QPalette::Active, colours.role, enabled);
        palette.setColor(QPalette::Inactive, colours.role, enabled);
        palette.setColor(QPalette::Disabled, colours.role, QColor::fromRgba(colours.disabled));
    }
    return palette;
}

void UseClassicColours(QWidget *window)
{
    window->setPalette(ClassicPalette());
    // Autofill makes the window paint its own background from the Window role.
    window->setAutoFillBackground(true);
}

QPoint FitIntoArea(QPoint place, QSize frameSize, const QRect &available)
{
    // Right and bottom first, so that a frame too large for the area ends at its top-left.
    int x = std::min(place.x(), available.x() + available.width() - frameSize.width());
    int y = std::min(place.y(), available.y() + available.height() - frameSize.height());
    x = std::max(x, available.x());
    y = std::max(y, available.y());
    return {x, y};
}

void SetAccessibleRole(QWidget *widget, QAccessible::Role role)
{
    // A function-local static, so the factory is installed once, on the first call, and the
    // initialization is thread-safe.
    static const bool installed = [] {
        QAccessible::installFactory(&RoleFromProperty);
        return true;
    }();
    Q_UNUSED(installed);
    // The factory reads this property when Qt first builds the widget's interface.
    widget->setProperty(kAccessibleRole, static_cast<int>(role));
}

} // namespace frostloom
