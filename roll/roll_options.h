// The roll view's own options: the paper modes, the right-button view and the line metrics. The
// view (TTallyListBox) owns them; the drawing and the tape's text are given them.
#pragma once

struct TRollOptions {
    // Paper modes and the right-button view; read by the drawing, kept for the whole run.
    bool AllSubTotals = false;
    bool DisplayEntryCount = true;
    bool QuickView = false;
    // Height and width of "X" in the list's own font, measured once at set-up.
    int RollLineHeight = 13;
    int RollCharWidth = 8;
    bool operator==(const TRollOptions&) const = default;
};
