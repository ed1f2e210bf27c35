#pragma once

#include <QImage>
#include <QString>

namespace frostloom {

// The system clipboard, shared with every program on the desktop.
//
// Each call offers something to the clipboard, for other programs to paste. Nothing is read
// back: the clipboard belongs to whichever program took it last, so what it holds a moment later
// tells nothing about this program, and a clipboard that did not take the offer stops nothing.

// Plain text.
void PutClipboardText(const QString &text);

// A picture, as the image formats the platform offers for pasting.
void PutClipboardImage(const QImage &image);

} // namespace frostloom
