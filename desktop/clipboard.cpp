/*
 * Passes text on to the platform clipboard unless it is empty.
 */
#include "desktop/clipboard.h"

#include "platform/clipboard.h"

bool PutClipboardText(TClipboard& clipboard, const std::string& text) {
    if (text.empty()) return false;
    return clipboard.PutClipboardText(text);
}
