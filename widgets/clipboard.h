#pragma once

#include <QString>

namespace frostloom {

// The system clipboard's plain text, shared with every program on the desktop.

// Offers the text to the clipboard, for other programs to paste. Nothing is read back: the
// clipboard belongs to whichever program took it last, so what it holds a moment later tells
// nothing about this program, and a clipboard that did not take the text stops nothing.
void PutClipboardText(const QString &text);

} // namespace frostloom
