// What the tally files need from the main window that owns them.
#pragma once

#include <string>

class TCalculator;
class TCursors;
class TFileDialogs;
class TMessageBoxes;
class TTimers;
class TWindow;

class TFileHost {
public:
    virtual ~TFileHost() = default;

    // The tally: its roll, memories, title and displays.
    virtual TCalculator& Calculator() = 0;
    // Message boxes, the cursor, the file dialogs and the live tape's timer.
    virtual TMessageBoxes& Boxes() = 0;
    virtual TCursors& Cursors() = 0;
    virtual TFileDialogs& FileDialogs() = 0;
    virtual TTimers& Timers() = 0;
    // The owner of the file dialogs and of the message boxes about a file read.
    virtual TWindow& Window() = 0;

    // The window's caption, which names the file.
    virtual void ShowCaption(const std::string& caption) = 0;

    // The roll view (which follows the calculator's notices), scrolled so that its last line
    // is the top line, as far as it goes.
    virtual void ScrollRollToEnd() = 0;
};
