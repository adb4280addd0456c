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

TTallyEntry& TCalculator::LastLine() {
    if (Lines().Empty()) StartCalculation(Host, Lines());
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
    // Currency digits are cents; there is no point to key.
    if (Format().Mode == dmCurrency) return;
    DigitKey(Current.Options.DecimalSeparator);
    Speech.SayClip(clipPoint);
}

void TCalculator::ClearEntryKey() {
    if (Current.EntryState != esTyping) return;
    Current.DisplayText = "0";
    UpdateDisplays();
}

bool TCalculator::StartNewCalculation() {
    if (RefuseWhenFull()) return false;
    Current.EntryState = esOperated;
    StartCalculation(Host, Lines());
    Current.DisplayText = "0";
    UpdateDisplays();
    return true;
}

void TCalculator::ClearKey() {
    StartNewCalculation();
}

void TCalculator::BackspaceKey() {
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
    Recalculate(Host, Lines(), Current.Options);
    Current.EntryState = esOperated;
    Current.DisplayText = FormatNumber(LastLine().Result, opStart, false, Format());
    UpdateDisplays();
}

void TCalculator::EnterText(const std::string& text) {
    if (!Lines().Empty() && Lines().Last().Op == opEquals) ClearKey();
    Current.DisplayText = text;
    Current.EntryState = esTyping;
    UpdateDisplays();
}

void TCalculator::NewTally() {
    Current.Roll.Lines = std::make_unique<TTallyRoll>();
    ClearKey();
    for (long double& m : Current.Memory)
        m = 0;
    Current.MemoryText = "0";
    UpdateDisplays();
}

void TCalculator::ReplaceTally(std::unique_ptr<TTallyRoll> roll, const long double (&memory)[10]) {
    Current.Roll.Lines = std::move(roll);
    std::copy(std::begin(memory), std::end(memory), std::begin(Current.Memory));
    Current.MemoryText =
        FormatNumber(Current.Memory[Current.MemoryIndex], opStart, false, Format());
    ShowLastResult();
}

void TCalculator::ShowLastResult() {
    Current.DisplayText = FormatNumber(LastLine().Result, opStart, false, Format());
    Current.EntryState = esOperated;
    UpdateDisplays();
}
