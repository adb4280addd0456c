// The tally roll: every line keyed, with its operator and running result.
#pragma once

#include "core/numbers.h"
#include "core/options.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A line's note, or none: used as a std::optional<std::string>, in the room of one pointer,
// since most lines have none.
class TNote {
public:
    TNote() = default;
    TNote(std::nullopt_t) {}
    TNote(std::string text) : Text(std::make_unique<std::string>(std::move(text))) {}
    TNote(const char* text) : TNote(std::string(text)) {}
    TNote(const std::optional<std::string>& text) {
        if (text) Text = std::make_unique<std::string>(*text);
    }
    TNote(const TNote& other) : TNote(other.Optional()) {}
    TNote(TNote&&) noexcept = default;
    TNote& operator=(const TNote& other) {
        if (this != &other) *this = TNote(other);
        return *this;
    }
    TNote& operator=(TNote&&) noexcept = default;

    bool has_value() const { return Text != nullptr; }
    explicit operator bool() const { return has_value(); }
    const std::string& operator*() const { return *Text; }
    std::string& operator*() { return *Text; }
    const std::string* operator->() const { return Text.get(); }
    std::string* operator->() { return Text.get(); }
    std::string value_or(std::string_view absent) const {
        return Text ? *Text : std::string(absent);
    }
    void reset() { Text.reset(); }
    std::optional<std::string> Optional() const {
        return Text ? std::optional<std::string>(*Text) : std::nullopt;
    }
    operator std::optional<std::string>() const { return Optional(); }

    friend bool operator==(const TNote& a, const TNote& b) {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    }
    friend bool operator==(const TNote& a, std::nullopt_t) { return !a; }
    friend bool operator==(const TNote& a, std::string_view text) { return a && *a == text; }
    friend bool operator==(const TNote& a, const std::string& text) {
        return a == std::string_view(text);
    }
    friend bool operator==(const TNote& a, const char* text) { return a == std::string_view(text); }
    friend bool operator==(const TNote& a, const std::optional<std::string>& b) {
        return a == TNote(b);
    }
    // For test failures: the text quoted, or "none".
    friend void PrintTo(const TNote& note, std::ostream* out);

private:
    std::unique_ptr<std::string> Text;
};

// Declared so that the numbers lie together and the line takes 48 bytes: the marks share one
// byte, and the rest fits in the 16 bytes after the numbers. A line on the heap is then 64
// bytes of the allocator's, not 80.
struct TTallyEntry {
    long double Value = 0;
    long double Result = 0;
    TTallyOp Op = opNone;
    TTallyOp PrevOp = opNone;
    std::int16_t Count = 0;
    bool Checked : 1 = false;
    bool Subtotal : 1 = false;
    bool Percent : 1 = false;
    bool TaxA : 1 = false;
    bool TaxB : 1 = false;
    bool TaxC : 1 = false;
    bool NoteOnResult : 1 = false;
    TNote Note{};

    bool IsMarker() const { return Op == opNone; }
};
static_assert(sizeof(TTallyEntry) <= 48);

// What the roll model needs from the window around it. The roll's views hear of changes from
// the roll's owner (TTallyChange), never from the model.
class TRollHost {
public:
    virtual ~TRollHost() = default;
    // Shows string n of the string table in an error box and returns when it is closed.
    virtual void ReportError(int stringNo) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
};

// Strings the model reports by number.
enum : int {
    strDivideByZero = 24,
    strOverflow = 25,
    strNegativeRoot = 44,
    strRollFull = 46,
};

class TTallyRoll {
public:
    // Lines beyond this are refused (the file format counts lines in 16 bits).
    static constexpr std::size_t MaxLines = 16380;
    // A new roll's Limit, and the step it grows by.
    static constexpr std::size_t InitialLimit = 256;
    static constexpr std::size_t LimitDelta = 256;

    // limit is the capacity tally files record; a roll read from a file keeps the one it was
    // written with (held to MaxLines). Only the number is kept: no room is made for it.
    explicit TTallyRoll(std::size_t limit = InitialLimit)
        : Capacity(limit < MaxLines ? limit : MaxLines) {
        Entries.reserve(InitialLimit);
    }
    ~TTallyRoll();
    TTallyRoll(const TTallyRoll&) = delete;
    TTallyRoll& operator=(const TTallyRoll&) = delete;
    TTallyRoll(TTallyRoll&& other) noexcept { Swap(other); }
    TTallyRoll& operator=(TTallyRoll&& other) noexcept {
        Swap(other);
        return *this;
    }

    std::size_t Count() const { return Entries.size(); }
    // The capacity as tally files record it: never below Count, grown by LimitDelta whenever a
    // line would not fit, never above MaxLines, and never shrunk.
    std::size_t Limit() const { return Capacity; }
    bool Empty() const { return Entries.empty(); }
    bool Full() const { return Entries.size() >= MaxLines; }
    TTallyEntry& operator[](std::size_t i) { return *Entries[i]; }
    const TTallyEntry& operator[](std::size_t i) const { return *Entries[i]; }
    TTallyEntry& Last() { return *Entries.back(); }
    const TTallyEntry& Last() const { return *Entries.back(); }
    // -1 when the entry is not on this roll.
    std::ptrdiff_t IndexOf(const TTallyEntry* entry) const;

    // Both refuse (and give false) when the roll is full.
    bool Append(std::unique_ptr<TTallyEntry> entry);
    bool Insert(std::size_t index, std::unique_ptr<TTallyEntry> entry);
    std::unique_ptr<TTallyEntry> Take(std::size_t index);
    void Remove(std::size_t index) { Take(index); }

    void ClearAllChecks();
    void ClearAllSubtotals();

    // Lines first..first+count give way to copies of lines, in one move of the rest (an undo
    // or a redo); the capacity recorded becomes limit (held to Count and MaxLines).
    void Replace(std::size_t first, std::size_t count, const TTallyEntry* lines, std::size_t n,
                 std::size_t limit);

private:
    // Lines are kept in blocks of this many, so that a line costs its own bytes and no
    // allocator's header besides.
    static constexpr std::size_t BlockLines = 256;
    struct TBlock {
        alignas(TTallyEntry) unsigned char Bytes[BlockLines * sizeof(TTallyEntry)];
    };
    // A slot no line is in holds the next such slot.
    struct TFreeSlot {
        TFreeSlot* Next;
    };

    void GrowLimit();
    // A line moved into a slot of the blocks; the slot given back after its line was destroyed.
    TTallyEntry* Place(TTallyEntry&& entry);
    // Place for the line at index, whose room in Entries is made: taken away again on failure.
    TTallyEntry* PlaceOrDrop(TTallyEntry&& entry, std::size_t index);
    void GiveBack(TTallyEntry* entry);
    void Swap(TTallyRoll& other) noexcept;

    // Entries sit in their slots so that a replay and an edit keep their addresses.
    std::vector<TTallyEntry*> Entries;
    std::vector<std::unique_ptr<TBlock>> Blocks;
    TFreeSlot* FreeSlots = nullptr;
    std::size_t Capacity = InitialLimit;
};

// Makes the line keyed after a line whose result was prevResult, from a seed holding what
// was keyed (Value, Op, PrevOp, Count and the marks); AppendEntry puts it on the roll. The first
// value of a calculation counts 1 whatever the seed says. Null, after the message, when it does not
// compute. This and Recalculate round in the options' format in force (TTallyOptions::Format) at
// their tax rates.
std::unique_ptr<TTallyEntry> ComputeEntry(TRollHost& host, long double prevResult, TTallyEntry seed,
                                          const TTallyOptions& options);
// Puts a line at the end of the roll. False, with nothing changed, when there is no line or the
// roll is full.
bool AppendEntry(TTallyRoll& roll, std::unique_ptr<TTallyEntry> entry);
// Whether a line shows its running result under its value: the last line, a total, an
// individual subtotal, or every line under All SubTotals. The copied tape also takes a line
// closed by "=" as a total; on screen that result shows on the marker's line instead.
enum TResultLineRule : unsigned char { rrView, rrTape };
bool ShowsResultLine(const TTallyEntry& entry, bool isLast, bool allSubTotals,
                     TResultLineRule rule = rrView);
long double CombineResult(long double prev, long double value, TTallyOp op, bool percent,
                          TDisplayMode mode);
// x rounded to the nearest value with a 40-bit significand, ties away from zero: the
// precision square roots are taken at.
long double RoundToReal48(long double x);
void SetOperator(TTallyEntry& entry, TTallyOp op);
void ToggleCheck(TTallyEntry& entry);
void ToggleSubtotal(TTallyEntry& entry);
// Closes the last calculation (its last line becomes a total) and puts a marker after it; false
// when the full roll had no room for the marker.
bool StartCalculation(TTallyRoll& roll);
// Recomputes every line in place: entries keep their addresses. A line that no longer
// computes keeps its old value and result; the first such line's message is shown, once for
// the whole replay.
void Recalculate(TRollHost& host, TTallyRoll& roll, const TTallyOptions& options);
// Gives an entry its note, by value or by result; an empty text leaves it without one.
void SetNote(TTallyEntry& entry, std::string text, bool onResult);
