// The tally roll on screen: list line i shows roll entry i, measured and drawn on demand
// from the roll itself; the lines hold nothing of the entries.
#pragma once

#include "core/tally_change.h"
#include "core/tally_roll.h"
#include "platform/window.h"
#include "roll/colors.h"
#include "roll/roll_options.h"

class TTallyListBox {
public:
    explicit TTallyListBox(TListControl& list) : List(list) {}

    // A line for the entry just put at the end of the roll.
    void AddLine(bool refreshPrevious);
    void SelectNext();
    void SelectPrevious();
    void SelectFirst();
    void SelectLast();
    // A page of lines up (-1) or down (1), as far as the tape goes.
    void SelectPage(int direction);
    // Right button held over the list: notes in place of the numbers.
    void RightButton(bool down);

    TListControl& List;
    // The paper modes, the right-button view and the metrics this view draws with.
    TRollOptions Options;
};

// Space kept between a line's count and its value.
inline int CountGap(const TRollOptions& options) {
    return options.RollCharWidth / 2;
}
// Height of list line `index` of a list holding `lineCount` lines. A line the roll does not
// (or no longer) hold is measured as a line without an entry and drawn blank, so a view
// that has not yet been rebuilt never reads past the roll.
int MeasureRollLine(const TTallyRoll& roll, int index, int lineCount, const TRollOptions& options);
// Draws list line item.Index from the roll onto the request's canvas.
void DrawRollLine(const TDrawItem& item, const TTallyRoll& roll, int lineCount,
                  const TColorSet& colors, const TRollOptions& options, TNumberFormat format);
// What list line `index` says to a screen reader: the rows the view shows, as the tape's text
// writes them, and the entry's note.
TItemText RollLineText(const TTallyRoll& roll, int index, int lineCount,
                       const TRollOptions& options, TNumberFormat format);
// Refills the list from the roll, keeping the selected index.
void RebuildRollView(TTallyListBox& box, const TTallyRoll& roll);
// The view following a change of the tally's lines: new lines added, marked lines repainted,
// or the list filled anew (keeping its selected index, or, after a recalculation, as a fresh
// fill leaves it: on the last line).
void ShowRollChange(TTallyListBox& box, const TTallyRoll& roll, const TTallyChange& change);
