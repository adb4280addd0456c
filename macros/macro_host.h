// What the macros need of the main window that owns them.
#pragma once

class TCalculator;
class TCursors;
class TFileDialogs;
class TMessageBoxes;
class TSpeech;
class TTimers;
class TWindow;
class TWindowSystem;

class TMacroHost {
public:
    virtual ~TMacroHost() = default;

    // Message boxes, the cursor, the window system (dialogs, and the screen reader's notices
    // held during a run) and the file dialogs; there from the start.
    virtual TMessageBoxes& Boxes() = 0;
    virtual TCursors& Cursors() = 0;
    virtual TWindowSystem& Dialogs() = 0;
    virtual TFileDialogs& FileDialogs() = 0;
    // The timer that tries a save again while another copy holds the file.
    virtual TTimers& Timers() = 0;
    // The owner of the dialogs, with the register buttons and the menu; only once it exists.
    virtual TWindow& Window() = 0;
    // The memory registers and the displays.
    virtual TCalculator& Calculator() = 0;
    // Muted around a run unless Say Macros is on.
    virtual TSpeech& Speech() = 0;

    // As a click on a control of the window, and as a command of the menu or the keyboard.
    virtual void DispatchControl(int controlId, int notification) = 0;
    virtual void DispatchCommand(int commandId) = 0;
    // Asked before each key of a run: whether the program has been asked to close or end
    // meanwhile, which stops the run there. Keys and clicks of the user wait for its end.
    virtual bool StopRun() = 0;

    // The roll view's selected line (-1 for none, and it may name no line of the roll).
    virtual int SelectedLine() = 0;
};
