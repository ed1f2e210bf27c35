#include "clipboard.h"

#include "commanderror.h"

#include <QClipboard>
#include <QGuiApplication>

namespace frostloom {

void PutClipboardText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(text, QClipboard::Clipboard);
    // Qt reports no failure of its own; a clipboard that did not take the text still hands out
    // what it held before.
    if (clipboard->text(QClipboard::Clipboard) != text)
        throw PlatformError(
            QStringLiteral("Cannot put the text \"%1\" on the clipboard.").arg(text));
}

QString ReadClipboardText()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

} // namespace frostloom
