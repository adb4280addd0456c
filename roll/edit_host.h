// What going back over the roll (editing its lines, notes, find) needs of the window that
// shows it.
#pragma once

#include "core/calculator.h"
#include "platform/platform.h"
#include "roll/tally_list_box.h"

class TRollEditHost {
public:
    virtual ~TRollEditHost() = default;
    // The dialogs, and the message boxes and beeps.
    virtual TWindowSystem& Dialogs() = 0;
    virtual TMessageBoxes& Boxes() = 0;
    // The owner of the dialogs and message boxes.
    virtual TWindow& Window() = 0;
    // The roll, and RecalculateAndShow after a change to its arithmetic.
    virtual TCalculator& Calculator() = 0;
    // The view of the roll, with the selected line.
    virtual TTallyListBox& ListBox() = 0;
    // Where the notes dialog opens: the screen rectangle of the display-mode selector.
    virtual TRect NotesDialogAnchor() = 0;
};

// The selected line, or -1 when none is selected or the index names no line of the roll (a
// stale index never reaches the roll).
inline int SelectedRollLine(TRollEditHost& host) {
    const int s = host.ListBox().List.Selected();
    const std::size_t lines = host.Calculator().Roll().Count();
    return s >= 0 && static_cast<std::size_t>(s) < lines ? s : -1;
}

// The selected line as SelectedRollLine gives it; with none, a warning beep and -1.
inline int SelectedRollLineOrBeep(TRollEditHost& host) {
    const int s = SelectedRollLine(host);
    if (s < 0) host.Boxes().Beep(TBeep::Warning);
    return s;
}
