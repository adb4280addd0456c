/*
 * Folds a later change notice into an earlier one: the flags add up, and the two roll changes
 * become one that covers both.
 */
#include "core/tally_change.h"

#include <algorithm>

void TTallyChange::Merge(const TTallyChange& later) {
    Memory = Memory || later.Memory;
    Options = Options || later.Options;
    Title = Title || later.Title;
    if (later.Roll == rcNone) return;
    if (Roll == rcNone) {
        Roll = later.Roll;
        First = later.First;
        Last = later.Last;
        return;
    }
    const std::size_t first = std::min(First, later.First);
    if (Roll == later.Roll && (Roll == rcMarked || Roll == rcAppended)) {
        Last = std::max(Last, later.Last);
    } else if (Roll < rcChanged && later.Roll < rcChanged) {
        // Marks and new lines together: the view is filled anew from the first line touched.
        Roll = rcChanged;
    } else {
        Roll = std::max(Roll, later.Roll);
    }
    // From rcRecomputed up every line counts as touched. Marks at 5 and then at 2 stay rcMarked,
    // with First 2 and Last 5.
    First = Roll >= rcRecomputed ? 0 : first;
}
