#include "core/tally_roll.h"
#include "core/options.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <ostream>
#include <utility>

// A full roll holds 16380 of them.
static_assert(sizeof(TTallyEntry) <= 48, "a line's fields are laid out to take 48 bytes");

void PrintTo(const TNote& note, std::ostream* out) {
    if (note)
        *out << '"' << *note << '"';
    else
        *out << "none";
}

namespace {

// Steps 2 to 4 of making a line, on an entry whose PrevOp, Count and flags are already set.
// Gives 0, or the number of the message to show when the line cannot be made; Result is then
// left alone and Value may hold a half-computed tax amount.
int ComputeInPlace(TTallyEntry& entry, long double prevResult, const TTallyOptions& options) {
    const TDisplayMode mode = options.Format().Mode;
    const bool tax[3] = {entry.TaxA, entry.TaxB, entry.TaxC};
    for (int i = 0; i < 3; ++i) {
        if (!tax[i]) continue;
        const long double rate = options.TaxRate[i];
        // After "+" the tax is added to a net amount; otherwise it is the part of a gross one.
        entry.Value = entry.PrevOp == opAdd
                          ? RoundToMode(prevResult * rate / 100, mode)
                          : RoundToMode(prevResult - prevResult * 100 / (rate + 100), mode);
    }

    long double result = 0;
    switch (entry.PrevOp) {
    case opNone:
        result = entry.Value;
        entry.Count = 1;
        break;
    case opAdd:
    case opSubtract:
    case opMultiply:
        result = CombineResult(prevResult, entry.Value, entry.PrevOp, entry.Percent, mode);
        break;
    case opDivide:
        if (entry.Value == 0) return strDivideByZero;
        result = CombineResult(prevResult, entry.Value, opDivide, entry.Percent, mode);
        break;
    case opSqrt:
        if (prevResult < 0) return strNegativeRoot;
        result = CombineResult(prevResult, 0, opSqrt, entry.Percent, mode);
        break;
    default:
        break;
    }

    // Infinities and NaN (a huge negative product, a tax rate of -100 %) are refused as
    // overflows too: a line must never carry a result that later steps cannot work with.
    if (!std::isfinite(result) || result >= 1e14L) return strOverflow;
    entry.Result = result;
    return 0;
}

} // namespace

TTallyRoll::~TTallyRoll() {
    for (TTallyEntry* entry : Entries)
        entry->~TTallyEntry();
}

void TTallyRoll::Swap(TTallyRoll& other) noexcept {
    std::swap(Entries, other.Entries);
    std::swap(Blocks, other.Blocks);
    std::swap(FreeSlots, other.FreeSlots);
    std::swap(Capacity, other.Capacity);
}

TTallyEntry* TTallyRoll::Place(TTallyEntry&& entry) {
    if (!FreeSlots) {
        Blocks.push_back(std::unique_ptr<TBlock>(new TBlock));
        unsigned char* bytes = Blocks.back()->Bytes;
        // Handed out from the start of the block.
        for (std::size_t i = BlockLines; i-- > 0;)
            FreeSlots = new (bytes + i * sizeof(TTallyEntry)) TFreeSlot{FreeSlots};
    }
    TFreeSlot* slot = FreeSlots;
    FreeSlots = slot->Next;
    slot->~TFreeSlot();
    return new (static_cast<void*>(slot)) TTallyEntry(std::move(entry));
}

TTallyEntry* TTallyRoll::PlaceOrDrop(TTallyEntry&& entry, std::size_t index) {
    try {
        return Place(std::move(entry));
    } catch (...) {
        Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(index));
        throw;
    }
}

void TTallyRoll::GiveBack(TTallyEntry* entry) {
    entry->~TTallyEntry();
    FreeSlots = new (static_cast<void*>(entry)) TFreeSlot{FreeSlots};
}

void TTallyRoll::Replace(std::size_t first, std::size_t count, const TTallyEntry* lines,
                         std::size_t n, std::size_t limit) {
    first = std::min(first, Entries.size());
    count = std::min(count, Entries.size() - first);
    const std::size_t common = std::min(count, n);
    // Lines that stay in number are overwritten in place; only the difference moves the rest.
    for (std::size_t i = 0; i < common; ++i)
        *Entries[first + i] = lines[i];
    const auto at = Entries.begin() + static_cast<std::ptrdiff_t>(first + common);
    if (count > common) {
        const auto end = at + static_cast<std::ptrdiff_t>(count - common);
        for (auto it = at; it != end; ++it)
            GiveBack(*it);
        Entries.erase(at, end);
    } else if (n > common) {
        std::vector<TTallyEntry*> added;
        try {
            added.reserve(n - common);
            for (std::size_t i = common; i < n; ++i)
                added.push_back(Place(TTallyEntry(lines[i])));
            Entries.insert(at, added.begin(), added.end());
        } catch (...) {
            for (TTallyEntry* entry : added)
                GiveBack(entry);
            throw;
        }
    }
    Capacity = std::min(std::max(limit, Entries.size()), MaxLines);
}

std::ptrdiff_t TTallyRoll::IndexOf(const TTallyEntry* entry) const {
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i] == entry) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

void TTallyRoll::GrowLimit() {
    if (Entries.size() > Capacity) Capacity = std::min(Capacity + LimitDelta, MaxLines);
}

bool TTallyRoll::Append(std::unique_ptr<TTallyEntry> entry) {
    if (!entry || Full()) return false;
    Entries.push_back(nullptr);
    Entries.back() = PlaceOrDrop(std::move(*entry), Entries.size() - 1);
    GrowLimit();
    return true;
}

bool TTallyRoll::Insert(std::size_t index, std::unique_ptr<TTallyEntry> entry) {
    if (!entry || Full() || index > Entries.size()) return false;
    Entries.insert(Entries.begin() + static_cast<std::ptrdiff_t>(index), nullptr);
    Entries[index] = PlaceOrDrop(std::move(*entry), index);
    GrowLimit();
    return true;
}

std::unique_ptr<TTallyEntry> TTallyRoll::Take(std::size_t index) {
    if (index >= Entries.size()) return nullptr;
    TTallyEntry* slot = Entries[index];
    auto entry = std::make_unique<TTallyEntry>(std::move(*slot));
    Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(index));
    GiveBack(slot);
    return entry;
}

void TTallyRoll::ClearAllChecks() {
    for (auto& entry : Entries)
        entry->Checked = false;
}

void TTallyRoll::ClearAllSubtotals() {
    for (auto& entry : Entries)
        entry->Subtotal = false;
}

long double RoundToReal48(long double x) {
    if (x == 0 || !std::isfinite(x)) return x;
    int exponent = 0;
    // |m| is in [0.5, 1), so m * 2^40 holds the 40 bits kept in its integer part; roundl
    // rounds ties away from zero whatever the rounding mode, and both scalings are exact.
    const long double m = std::frexp(x, &exponent);
    return std::ldexp(std::round(std::ldexp(m, 40)), exponent - 40);
}

bool ShowsResultLine(const TTallyEntry& entry, bool isLast, bool allSubTotals,
                     TResultLineRule rule) {
    return isLast || allSubTotals || entry.Op == opTotal || entry.Subtotal ||
           (rule == rrTape && entry.Op == opEquals);
}

long double CombineResult(long double prev, long double value, TTallyOp op, bool percent,
                          TDisplayMode mode) {
    const long double p = RoundToMode(prev, mode);
    long double result = p;
    switch (op) {
    case opAdd:
        if (percent) value = RoundToMode(p * value / 100, mode);
        result = p + value;
        break;
    case opSubtract:
        if (percent) value = RoundToMode(p * value / 100, mode);
        result = p - value;
        break;
    case opMultiply:
        result = percent ? RoundToMode(p * value / 100, mode) : p * value;
        break;
    case opDivide:
        result = percent ? RoundToMode(p / value * 100, mode) : p / value;
        break;
    case opSqrt:
        result = RoundToReal48(std::sqrt(RoundToReal48(p)));
        break;
    default:
        break;
    }
    return RoundToMode(result, mode);
}

std::unique_ptr<TTallyEntry> ComputeEntry(TRollHost& host, long double prevResult, TTallyEntry seed,
                                          const TTallyOptions& options) {
    auto entry = std::make_unique<TTallyEntry>(std::move(seed));
    if (const int error = ComputeInPlace(*entry, prevResult, options)) {
        host.ReportError(error);
        return nullptr;
    }
    return entry;
}

bool AppendEntry(TTallyRoll& roll, std::unique_ptr<TTallyEntry> entry) {
    return entry && roll.Append(std::move(entry));
}

void SetOperator(TTallyEntry& entry, TTallyOp op) {
    if (!entry.IsMarker()) entry.Op = op;
}

void ToggleCheck(TTallyEntry& entry) {
    entry.Checked = !entry.Checked;
}

void ToggleSubtotal(TTallyEntry& entry) {
    if (!entry.IsMarker()) entry.Subtotal = !entry.Subtotal;
}

bool StartCalculation(TTallyRoll& roll) {
    if (!roll.Empty()) SetOperator(roll.Last(), opTotal);
    // A full roll has no room for the marker. The calculation is closed all the same, and the
    // marker is not even made. The caller sees the outcome in roll.Last() (still the total,
    // not a marker).
    if (roll.Full()) return false;
    // A marker computes to 0 in every mode and at every rate.
    return AppendEntry(roll,
                       std::make_unique<TTallyEntry>(TTallyEntry{.Op = opNone, .PrevOp = opStart}));
}

void Recalculate(TRollHost& host, TTallyRoll& roll, const TTallyOptions& options) {

    // The lines are replayed where they stand: each entry is rebuilt exactly as a fresh line
    // made from it would be, but keeps its address, so the replay allocates nothing and
    // whoever still holds an entry (the view, an edit in progress) holds a valid one.
    // A roll always begins with a marker; one that does not gets one put in front.
    if (roll.Empty() || !roll[0].IsMarker()) roll.Insert(0, std::make_unique<TTallyEntry>());
    std::size_t first = 0;
    if (!roll.Empty() && roll[0].IsMarker()) {
        TTallyEntry& marker = roll[0];
        marker = TTallyEntry{};
        marker.PrevOp = opStart;
        first = 1;
    }

    // Lines that fail in one replay (a tape loaded with a huge result fails on every line
    // after it) are told with one message, the first.
    bool reported = false;
    for (std::size_t i = first; i < roll.Count(); ++i) {
        TTallyEntry& entry = roll[i];
        // Only a full roll without a marker starts at line 0: it replays as a first value.
        const long double prevResult = i > 0 ? roll[i - 1].Result : 0;
        const TTallyOp prevOp = i > 0 ? roll[i - 1].Op : opNone;
        const std::int16_t prevCount = i > 0 ? roll[i - 1].Count : 0;

        const long double oldValue = entry.Value;
        entry.PrevOp = prevOp;
        entry.Count = static_cast<std::int16_t>(prevCount + 1);
        entry.Checked = false;
        // A line that no longer computes (an amended divisor of 0, a rate that overflows) is
        // kept with the value and result it had, so nothing keyed is lost; the next line
        // carries on from that result.
        if (const int error = ComputeInPlace(entry, prevResult, options)) {
            if (!reported) host.ReportError(error);
            reported = true;
            entry.Value = oldValue;
        }
    }
}

void SetNote(TTallyEntry& entry, std::string text, bool onResult) {
    if (text.empty())
        entry.Note.reset();
    else
        entry.Note = std::move(text);
    entry.NoteOnResult = onResult;
}
