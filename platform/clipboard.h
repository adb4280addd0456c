// Text on the desktop's clipboard. Pasting into an edit field is the window's own
// (TWindow::PasteInto).
#pragma once

#include <string>

class TClipboard {
public:
    virtual ~TClipboard() = default;
    // False when the clipboard could not be had.
    virtual bool PutClipboardText(const std::string& text) = 0;
    // The primary selection, which X terminals paste with Shift+Insert.
    virtual bool PutSelectionText(const std::string& text) = 0;
};
