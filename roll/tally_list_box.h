// The tally roll on screen: one list line per roll entry, drawn on demand from the entry.
#pragma once

#include "core/tally_roll.h"
#include "platform/window.h"
#include "roll/colors.h"
#include "roll/roll_options.h"

class TTallyListBox {
public:
    explicit TTallyListBox(TListControl& list) : List(list) {}

    void AddLine(const TTallyEntry& entry, bool refreshPrevious);
    void SelectNext();
    void SelectPrevious();
    void SelectFirst();
    void SelectLast();
    // Right button held over the list: notes in place of the numbers.
    void RightButton(bool down);

    TListControl& List;
};

inline const TTallyEntry* EntryOf(std::uintptr_t itemData) {
    return itemData == TListControl::NoItem ? nullptr
                                            : reinterpret_cast<const TTallyEntry*>(itemData);
}

// Space kept between a line's count and its value.
inline int CountGap() {
    return RollOptions.RollCharWidth / 2;
}
// Height of list line `index` of a list holding `lineCount` lines.
int MeasureRollLine(const TTallyEntry* entry, int index, int lineCount);
// Draws one line of the roll onto the request's canvas.
void DrawRollLine(const TDrawItem& item, int lineCount, const TColorSet& colors);
// Refills the list from the roll, keeping the selected index.
void RebuildRollView(TTallyListBox& box, const TTallyRoll& roll);
