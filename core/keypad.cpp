// Keypad entry: the number being keyed, Clear, and the two displays.
#include "core/calculator.h"
#include "core/options.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Longest keyed text, sign and separator included.
constexpr std::size_t MaxKeyedLength = 14;

} // namespace

// Holds the notices of an operation made of several steps until its end, then tells them as
// one.
class TCalculator::TBatch {
public:
    explicit TBatch(TCalculator& calc) : Calc(calc) { ++Calc.Batching; }
    ~TBatch() {
        if (--Calc.Batching > 0 || !Calc.Pending.Any()) return;
        const TTallyChange change = Calc.Pending;
        Calc.Pending = {};
        Calc.Host.OnTallyChanged(change);
    }
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;

private:
    TCalculator& Calc;
};

TCalculator::TCalculator(TCalcHost& host, TSpeech& speech) : Host(host), Speech(speech) {
    // The host is not asked for its file name here: it may still be under construction.
    TTallyShot start;
    start.DisplayText = Current.DisplayText;
    start.MemoryText = Current.MemoryText;
    start.EntryState = Current.EntryState;
    Hist.Reset(Roll(), std::move(start));
}

void TCalculator::Notify(const TTallyChange& change) {
    SinceStep.Merge(change);
    ++Notices;
    if (Batching > 0) return Pending.Merge(change);
    Host.OnTallyChanged(change);
}

bool TCalculator::CloseCalculation() {
    TTallyRoll& roll = Lines();
    const bool hadLines = !roll.Empty();
    const TTallyOp lastOp = hadLines ? roll.Last().Op : opNone;
    if (StartCalculation(roll)) {
        Notify({.Roll = rcAppended, .First = roll.Count() - 1, .Last = roll.Count() - 1});
        return true;
    }
    // Full: the calculation is closed without its marker.
    if (hadLines && roll.Last().Op != lastOp)
        Notify({.Roll = rcMarked, .First = roll.Count() - 1, .Last = roll.Count() - 1});
    return false;
}

TTallyEntry& TCalculator::LastLine() {
    if (Lines().Empty()) CloseCalculation();
    return Lines().Last();
}

bool TCalculator::RefuseWhenFull() {
    if (!Lines().Full()) return false;
    Host.ReportError(strRollFull);
    return true;
}

void TCalculator::SayResult() {
    if (Speech.SaysResults()) Speech.SayNumber(Current.DisplayText);
}

void TCalculator::DigitKey(char c) {
    const TStep step(*this, skKeying);
    // A digit after "=" starts a new calculation.
    if (LastLine().Op == opEquals && !StartNewCalculation()) return;
    if (Current.EntryState != esTyping) Current.DisplayText = "0";
    if (Current.DisplayText.size() >= MaxKeyedLength) {
        Host.WarningBeep();
        return;
    }
    if (Current.DisplayText == "0") {
        Current.DisplayText = std::string(1, c);
        Current.EntryState = esTyping;
    } else {
        std::string extended = Current.DisplayText + c;
        long double value = 0;
        // A second separator does not read as a number and is dropped without a beep.
        if (ParseNumber(extended, value, Format()) == 0) {
            Current.DisplayText = std::move(extended);
            Current.EntryState = esTyping;
        }
    }
    if (Format().Mode == dmCurrency)
        Current.DisplayText = CurrencyEntryText(Current.DisplayText, Format());
    UpdateDisplays();
    // The new text shows at once, even while keys come quickly.
    Host.ProcessPendingEvents();
}

void TCalculator::DigitButton(int digit) {
    if (digit < 0 || digit > 9) return;
    DigitKey(static_cast<char>('0' + digit));
    Speech.SayClip(digit);
}

void TCalculator::PointKey() {
    const TStep step(*this, skKeying);
    // Currency digits are cents; there is no point to key.
    if (Format().Mode == dmCurrency) return;
    DigitKey(Current.Options.DecimalSeparator);
    Speech.SayClip(clipPoint);
}

void TCalculator::ClearEntryKey() {
    const TStep step(*this, skKeying);
    if (Current.EntryState != esTyping) return;
    Current.DisplayText = "0";
    UpdateDisplays();
}

bool TCalculator::StartNewCalculation() {
    if (RefuseWhenFull()) return false;
    Current.EntryState = esOperated;
    CloseCalculation();
    Current.DisplayText = "0";
    UpdateDisplays();
    return true;
}

void TCalculator::ClearKey() {
    const TStep step(*this, skTyping);
    StartNewCalculation();
}

void TCalculator::BackspaceKey() {
    const TStep step(*this, skKeying);
    if (Current.EntryState != esTyping) return;
    if (Current.DisplayText.size() <= 1)
        Current.DisplayText = "0";
    else
        Current.DisplayText.pop_back();
    if (Format().Mode == dmCurrency)
        Current.DisplayText = CurrencyEntryText(Current.DisplayText, Format());
    UpdateDisplays();
}

void TCalculator::SignKey() {
    const TStep step(*this, skKeying);
    if (Current.EntryState != esTyping) return;
    if (!Current.DisplayText.empty() && Current.DisplayText.front() == '-')
        Current.DisplayText.erase(0, 1);
    else
        Current.DisplayText.insert(0, 1, '-');
    Speech.SayClip(clipSign);
    UpdateDisplays();
}

void TCalculator::UpdateDisplays() {
    Host.ShowDisplays(Current.DisplayText, Current.MemoryText);
}

void TCalculator::FlashButton(int key) {
    constexpr int FlashMs = 100;
    if (Current.Options.MacroRunning) {
        // A macro's Esc is a pause in the run, which paints nothing while it waits for a timer:
        // the run waits until the key has shown pressed for its time.
        EndFlash();
        Host.ShowKeyPressed(key, true);
        Host.WaitMilliseconds(FlashMs);
        Host.ShowKeyPressed(key, false);
        return;
    }
    // One key looks pressed at a time, so a key typed during another's flash takes over.
    if (Flashed && *Flashed != key) Host.ShowKeyPressed(*Flashed, false);
    Flashed = key;
    Host.ShowKeyPressed(key, true);
    Host.StartFlashTimer(FlashMs, [this] { EndFlash(); });
}

void TCalculator::EndFlash() {
    if (!Flashed) return;
    const int key = *Flashed;
    Flashed.reset();
    Host.ShowKeyPressed(key, false);
}

void TCalculator::RecalculateAndShow() {
    Recompute({});
}

void TCalculator::Recompute(TTallyChange also) {
    // The busy cursor stays until the views have followed.
    Host.SetBusyCursor(true);
    Recalculate(Host, Lines(), Current.Options);
    also.Merge({.Roll = rcRecomputed});
    Notify(also);
    Host.SetBusyCursor(false);
    Current.EntryState = esOperated;
    Current.DisplayText = FormatNumber(LastLine().Result, opStart, false, Format());
    UpdateDisplays();
}

void TCalculator::EnterText(const std::string& text) {
    const TStep step(*this, skPaste);
    if (!Lines().Empty() && Lines().Last().Op == opEquals) ClearKey();
    Current.DisplayText = text;
    Current.EntryState = esTyping;
    UpdateDisplays();
}

void TCalculator::NewTally() {
    const TStep step(*this, skNew);
    const TBatch batch(*this);
    Current.Roll.Lines = std::make_unique<TTallyRoll>();
    Notify({.Roll = rcReplaced, .Memory = true});
    SetTitle("");
    ClearKey();
    for (long double& m : Current.Memory)
        m = 0;
    Current.MemoryText = "0";
    UpdateDisplays();
}

void TCalculator::ReplaceTally(std::unique_ptr<TTallyRoll> roll, const long double (&memory)[10],
                               std::string title) {
    const TStep step(*this, skOpen);
    const TBatch batch(*this);
    Current.Roll.Lines = std::move(roll);
    Notify({.Roll = rcReplaced, .Memory = true});
    SetTitle(std::move(title));
    std::copy(std::begin(memory), std::end(memory), std::begin(Current.Memory));
    Current.MemoryText =
        FormatNumber(Current.Memory[Current.MemoryIndex], opStart, false, Format());
    ShowLastResult();
}

void TCalculator::SetTitle(std::string title) {
    // The same title again (every command takes the title box first) names no step.
    if (title == Current.Title) return;
    const TStep step(*this, skTitle);
    Current.Title = std::move(title);
    Notify({.Title = true});
}

void TCalculator::ShowLastResult() {
    Current.DisplayText = FormatNumber(LastLine().Result, opStart, false, Format());
    Current.EntryState = esOperated;
    UpdateDisplays();
}
