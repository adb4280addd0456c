/*
 * Keeps undo and redo steps by comparing the roll with Mirror, a copy of its lines as the last
 * step left them. Record narrows the difference to one run of lines, stores it before and after,
 * and brings the copy up to date. StepBack and StepForward swap one run for the other in that copy
 * alone, never in the owner's roll. A step fits only the state its neighbour left, so steps must
 * be replayed in stack order.
 */
#include "core/tally_history.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Equal to the bit: 0 and -0 differ, as they do in a file.
bool Same(long double a, long double b) {
    // NaN never equals itself under ==, so without this line a held NaN would look like a change
    // at every comparison.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
}

// MacroRunning is left out, so a change in it alone makes no step.
bool SameOptions(const TTallyOptions& a, const TTallyOptions& b) {
    for (int x = 0; x < 3; ++x)
        if (!Same(a.TaxRate[x], b.TaxRate[x]) || a.TaxLegend[x] != b.TaxLegend[x]) return false;
    return a.DisplayMode == b.DisplayMode && a.DecimalSeparator == b.DecimalSeparator &&
           a.AutoSubtotal == b.AutoSubtotal;
}

// An estimate for the budget: a note adds bytes only from a capacity of sizeof(std::string) up.
// With a 32-byte std::string, a capacity of 15 adds nothing and one of 40 adds 72.
std::size_t LineBytes(const TTallyEntry& line) {
    std::size_t bytes = sizeof(TTallyEntry);
    if (line.Note && line.Note->capacity() >= sizeof(std::string))
        bytes += sizeof(std::string) + line.Note->capacity();
    return bytes;
}

// The string objects are in the shot's sizeof already, so only their longer texts are added.
std::size_t ShotBytes(const TTallyShot& shot) {
    std::size_t bytes = sizeof(TTallyShot);
    for (const std::string* text :
         {&shot.DisplayText, &shot.MemoryText, &shot.Title, &shot.FileName,
          &shot.Options.TaxLegend[0], &shot.Options.TaxLegend[1], &shot.Options.TaxLegend[2]})
        if (text->capacity() >= sizeof(std::string)) bytes += text->capacity();
    return bytes;
}

} // namespace

bool operator==(const TTallyShot& a, const TTallyShot& b) {
    for (int n = 0; n < 10; ++n)
        if (!Same(a.Memory[n], b.Memory[n])) return false;
    return a.DisplayText == b.DisplayText && a.MemoryText == b.MemoryText &&
           Same(a.Operand, b.Operand) && a.EntryState == b.EntryState &&
           a.MemoryIndex == b.MemoryIndex &&
           std::equal(a.TaxKeyUsed, a.TaxKeyUsed + 3, b.TaxKeyUsed) &&
           SameOptions(a.Options, b.Options) && a.Title == b.Title && a.Limit == b.Limit &&
           a.FileName == b.FileName;
}

bool SameLine(const TTallyEntry& a, const TTallyEntry& b) {
    return Same(a.Value, b.Value) && Same(a.Result, b.Result) && a.Op == b.Op &&
           a.PrevOp == b.PrevOp && a.Count == b.Count && a.Checked == b.Checked &&
           a.Subtotal == b.Subtotal && a.Percent == b.Percent && a.TaxA == b.TaxA &&
           a.TaxB == b.TaxB && a.TaxC == b.TaxC && a.NoteOnResult == b.NoteOnResult &&
           a.Note == b.Note;
}

void TTallyHistory::Reset(const TTallyRoll& roll, TTallyShot shot) {
    Done.clear();
    Undone.clear();
    StepBytes = 0;
    Mirror.clear();
    Mirror.reserve(roll.Count());
    for (std::size_t i = 0; i < roll.Count(); ++i)
        Mirror.push_back(roll[i]);
    MirrorShot = std::move(shot);
}

bool TTallyHistory::Record(TStepKind kind, const TTallyRoll& roll, const TTallyShot& shot,
                           const TTallyChange& hint) {
    TStep step;
    step.Kind = kind;
    // A hint of rcNone skips the comparison, so a line changed without a notice would stay out of
    // the step and out of Mirror.
    if (hint.Roll != rcNone) {
        const TSpan span = Difference(roll, hint);
        step.From = span.First;
        // Copied before Apply overwrites these lines in Mirror; undo has no other source for them.
        step.Old.assign(Mirror.begin() + static_cast<std::ptrdiff_t>(span.First),
                        Mirror.begin() + static_cast<std::ptrdiff_t>(span.HeldEnd));
        step.New.reserve(span.NowEnd - span.First);
        for (std::size_t i = span.First; i < span.NowEnd; ++i)
            step.New.push_back(roll[i]);
    }
    if (step.Old.empty() && step.New.empty() && shot == MirrorShot) return false;

    Apply(step.From, step.Old.size(), step.New);
    step.Before = std::exchange(MirrorShot, shot);
    step.After = shot;
    // Taken once the lines and both shots are in place, and stored so that dropping the step
    // subtracts exactly what was added.
    step.Bytes = CostOf(step);
    for (const TStep& dropped : Undone)
        StepBytes -= dropped.Bytes;
    Undone.clear();
    StepBytes += step.Bytes;
    Done.push_back(std::move(step));
    KeepWithinBudget();
    return true;
}

TTallyHistory::TSpan TTallyHistory::Difference(const TTallyRoll& roll,
                                               const TTallyChange& hint) const {
    const std::size_t held = Mirror.size();
    const std::size_t now = roll.Count();
    // Lines before the first one a notice names are as they were; the one before it may have
    // taken a new operator.
    std::size_t first = hint.Roll >= rcRecomputed || hint.First == 0 ? 0 : hint.First - 1;
    first = std::min({first, held, now});
    while (first < held && first < now && SameLine(Mirror[first], roll[first]))
        ++first;
    std::size_t heldEnd = held;
    std::size_t nowEnd = now;
    // Stopping at first keeps the tail from overlapping the head when lines repeat: held A A
    // against A A A gives first 2, heldEnd 2, nowEnd 3, one line added.
    while (heldEnd > first && nowEnd > first && SameLine(Mirror[heldEnd - 1], roll[nowEnd - 1])) {
        --heldEnd;
        --nowEnd;
    }
    return {first, heldEnd, nowEnd};
}

bool TTallyHistory::TPending::operator==(const TPending& other) const {
    // Two empty differences are equal wherever they lie, since First is then only where the
    // comparison stopped.
    const bool none = HeldEnd == First && Lines.empty();
    if (none || (other.HeldEnd == other.First && other.Lines.empty()))
        return none && other.HeldEnd == other.First && other.Lines.empty();
    return First == other.First && HeldEnd == other.HeldEnd &&
           std::equal(Lines.begin(), Lines.end(), other.Lines.begin(), other.Lines.end(), SameLine);
}

TTallyHistory::TPending TTallyHistory::Pending(const TTallyRoll& roll,
                                               const TTallyChange& hint) const {
    TPending pending;
    if (hint.Roll == rcNone) return pending;
    const TSpan span = Difference(roll, hint);
    pending.First = span.First;
    pending.HeldEnd = span.HeldEnd;
    for (std::size_t i = span.First; i < span.NowEnd; ++i)
        pending.Lines.push_back(roll[i]);
    return pending;
}

bool TTallyHistory::StepBack() {
    if (Done.empty()) return false;
    TStep& step = Done.back();
    Moved = step.From;
    // New.size() lines stand there now and Old takes their place: undoing an insert of one line
    // removes 1 and puts back 0.
    Apply(step.From, step.New.size(), step.Old);
    MirrorShot = step.Before;
    // step refers to Done.back(), so it is moved out before pop_back destroys it. StepBytes stays,
    // as it counts both stacks.
    Undone.push_back(std::move(step));
    Done.pop_back();
    return true;
}

bool TTallyHistory::StepForward() {
    if (Undone.empty()) return false;
    TStep& step = Undone.back();
    Moved = step.From;
    Apply(step.From, step.Old.size(), step.New);
    MirrorShot = step.After;
    Done.push_back(std::move(step));
    Undone.pop_back();
    return true;
}

std::size_t TTallyHistory::CostOf(const TStep& step) {
    std::size_t bytes = sizeof(TStep) + ShotBytes(step.Before) + ShotBytes(step.After);
    for (const TTallyEntry& line : step.Old)
        bytes += LineBytes(line);
    for (const TTallyEntry& line : step.New)
        bytes += LineBytes(line);
    return bytes;
}

// The range at..at+removed must lie within Mirror. Lines that pair up are overwritten and the tail
// shifts once at most: 1 line giving way to 3 is one copy and an insert of 2.
void TTallyHistory::Apply(std::size_t at, std::size_t removed,
                          const std::vector<TTallyEntry>& lines) {
    const auto from = Mirror.begin() + static_cast<std::ptrdiff_t>(at);
    const std::size_t common = std::min(removed, lines.size());
    std::copy(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(common), from);
    if (removed > common)
        Mirror.erase(from + static_cast<std::ptrdiff_t>(common),
                     from + static_cast<std::ptrdiff_t>(removed));
    else
        Mirror.insert(from + static_cast<std::ptrdiff_t>(common),
                      lines.begin() + static_cast<std::ptrdiff_t>(common), lines.end());
}

void TTallyHistory::KeepWithinBudget() {
    // The newest step stays whatever it costs: the last action can always be undone.
    while (StepBytes > Budget && Done.size() > 1) {
        // Record empties Undone before it calls this, so the bytes counted are all in Done. The
        // later steps do not need the oldest one to be undone.
        StepBytes -= Done.front().Bytes;
        Done.pop_front();
    }
}
