// The roll view's process-wide options, kept together so that a test resets them all with one
// assignment.
#pragma once

struct TRollOptions {
    // Paper modes and the right-button view; read by the drawing, kept for the whole run.
    bool AllSubTotals = false;
    bool DisplayEntryCount = true;
    bool QuickView = false;
    // Height and width of "X" in the list's own font, measured once at set-up.
    int RollLineHeight = 13;
    int RollCharWidth = 8;
};
inline TRollOptions RollOptions;
