/*
 * Hands text or an image to the desktop's main clipboard, not the mouse selection, through the
 * application's single clipboard object.
 */
#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace frostloom {

void PutClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void PutClipboardImage(const QImage &image)
{
    QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
}

} // namespace frostloom
