#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace frostloom {

void PutClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace frostloom
