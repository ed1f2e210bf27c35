#pragma once

#include <QString>

namespace frostloom {

// The system clipboard's plain text, shared with every program on the desktop.

// Replaces the clipboard's text. Throws PlatformError when the clipboard does not take it, as
// when another program holds it.
void PutClipboardText(const QString &text);

// Empty when the clipboard holds no text.
QString ReadClipboardText();

} // namespace frostloom
