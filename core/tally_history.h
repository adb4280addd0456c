// The run's undo and redo of every change to a tally. Its owner (the calculator) marks where
// each user action begins and ends (TCalculator::TStep); at the end of an action the history
// keeps what the action changed: the lines that differ, before and after, and the rest of the
// tally as it was and became. A line keyed onto a full roll costs the bytes of that line, not
// a copy of the roll. Nothing of it is written into tally files.
#pragma once

#include "core/options.h"
#include "core/tally_change.h"
#include "core/tally_roll.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// What a step was, for the menu's "Undo ..." and "Redo ..." texts.
enum TStepKind : std::uint8_t {
    skNone,    // no operation named yet
    skKeying,  // digits, point, CE, backspace, sign: not a step of their own
    skHistory, // an undo or a redo itself
    skTyping,  // a key that makes a tape line (an operator, "=", C, a tax key, %, Sqrt)
    skMemory,
    skAmend,
    skInsert,
    skDelete,
    skCheck,
    skUncheckAll,
    skSubtotal,
    skClearSubtotals,
    skNote,
    skDisplayMode,
    skTaxRate,
    skTaxButton,
    skAutoSubtotal,
    skPaste,
    skMacro,
    skTitle,
    skNew,
    skOpen,
    skStepKinds
};

// Everything of a tally but its lines: what a step restores beside them.
struct TTallyShot {
    std::string DisplayText;
    std::string MemoryText;
    long double Operand = 0;
    std::uint8_t EntryState = 0;
    long double Memory[10] = {};
    int MemoryIndex = 0;
    bool TaxKeyUsed[3] = {};
    TTallyOptions Options; // its MacroRunning is never restored
    std::string Title;
    std::size_t Limit = 0;
    std::string FileName;

    friend bool operator==(const TTallyShot& a, const TTallyShot& b);
};

// Whether two lines are the same to the last bit a tally file keeps.
bool SameLine(const TTallyEntry& a, const TTallyEntry& b);

class TTallyHistory {
public:
    // The oldest steps go once the steps held take more than this.
    static constexpr std::size_t DefaultBudget = 64u << 20;

    explicit TTallyHistory(std::size_t budget = DefaultBudget) : Budget(budget) {}

    // No steps; the tally as it is now is where the next step starts from.
    void Reset(const TTallyRoll& roll, TTallyShot shot);
    // The end of an action: when the tally differs from where the last step left it, that
    // difference becomes a step of the given kind and what could have been redone goes. The
    // hint is every change notice told since the last step (lines before its first line, less
    // one, are the same). True when a step was kept.
    bool Record(TStepKind kind, const TTallyRoll& roll, const TTallyShot& shot,
                const TTallyChange& hint);

    // The lines of the roll that differ from where the last step left them (a marker a
    // digit put after "=", not a step of its own), with where they lie.
    struct TPending {
        std::size_t First = 0, HeldEnd = 0;
        std::vector<TTallyEntry> Lines;
        bool operator==(const TPending& other) const;
    };
    TPending Pending(const TTallyRoll& roll, const TTallyChange& hint) const;

    bool CanUndo() const { return !Done.empty(); }
    bool CanRedo() const { return !Undone.empty(); }
    TStepKind UndoKind() const { return Done.empty() ? skNone : Done.back().Kind; }
    TStepKind RedoKind() const { return Undone.empty() ? skNone : Undone.back().Kind; }
    // Moves the tally the history holds one step back or forward; false with nothing to do.
    // The owner then makes its tally the history's (Lines, Shot).
    bool StepBack();
    bool StepForward();
    // The first line the last StepBack or StepForward changed: lines before it are as they
    // were before it.
    std::size_t MovedFrom() const { return Moved; }

    // The tally as the last step left it (or the undo or redo since).
    const std::vector<TTallyEntry>& Lines() const { return Mirror; }
    const TTallyShot& Shot() const { return MirrorShot; }

    std::size_t Steps() const { return Done.size() + Undone.size(); }
    // The bytes the steps take (not counting the tally the history holds as its start).
    std::size_t Bytes() const { return StepBytes; }

private:
    struct TStep {
        TStepKind Kind = skNone;
        TTallyShot Before, After;
        // Lines From.. of the roll before (Old) and after (New) the step.
        std::size_t From = 0;
        std::vector<TTallyEntry> Old, New;
        std::size_t Bytes = 0;
    };
    static std::size_t CostOf(const TStep& step);
    // Where roll and the held lines differ: from First, up to HeldEnd of the held lines and
    // NowEnd of the roll's (both First when they are the same).
    struct TSpan {
        std::size_t First, HeldEnd, NowEnd;
    };
    TSpan Difference(const TTallyRoll& roll, const TTallyChange& hint) const;
    // The held lines at..at+removed give way to lines.
    void Apply(std::size_t at, std::size_t removed, const std::vector<TTallyEntry>& lines);
    void KeepWithinBudget();

    std::size_t Budget;
    std::deque<TStep> Done;
    std::deque<TStep> Undone;
    std::size_t StepBytes = 0;
    std::size_t Moved = 0;
    std::vector<TTallyEntry> Mirror;
    TTallyShot MirrorShot;
};
