// What one change did to a tally: its owner (the calculator) tells its host once per change,
// and the views and the live tape follow that notice instead of being told step by step.
#pragma once

#include <cstddef>
#include <cstdint>

// The lines a change touched, from the cheapest for a view to follow to the dearest.
enum TRollChange : std::uint8_t {
    rcNone,
    // Lines First to Last changed in their marks, note or operator only: each is as tall as
    // it was.
    rcMarked,
    // Lines from First to the end are new, put at the end; the line before them may have taken
    // a new operator (a calculation closed by the next one's marker).
    rcAppended,
    // Lines from First on changed, in number or in height too (subtotal marks): the view is
    // filled anew and keeps its selected index.
    rcChanged,
    // Every line recomputed (an edit of the arithmetic, a tax rate, the display mode): the view
    // is filled anew as from the start, ending on the last line.
    rcRecomputed,
    // A roll of its own in place of the old one (New, Open).
    rcReplaced,
};

struct TTallyChange {
    TRollChange Roll = rcNone;
    std::size_t First = 0;
    std::size_t Last = 0; // rcMarked only
    // The memory registers or the selected one; the tally's options (display mode, Auto
    // Subtotal, tax rates and legends); the title.
    bool Memory = false;
    bool Options = false;
    bool Title = false;

    // Whether what a tally file holds (roll, memories, title) may differ.
    bool TouchesFile() const { return Roll != rcNone || Memory || Title; }
    bool Any() const { return TouchesFile() || Options; }

    // One notice for two changes made one after the other.
    void Merge(const TTallyChange& later);
};
