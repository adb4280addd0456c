// Keypad entry: the number being keyed, Clear, and the two displays.
#include "core/calculator.h"
#include "core/options.h"

namespace {

// Longest keyed text, sign and separator included.
constexpr std::size_t MaxKeyedLength = 14;

} // namespace

TTallyEntry& TCalculator::LastLine() {
    if (State.Roll->Empty()) StartCalculation(Host, *State.Roll);
    return State.Roll->Last();
}

bool TCalculator::RefuseWhenFull() {
    if (!State.Roll->Full()) return false;
    Host.ReportError(strRollFull);
    return true;
}

void TCalculator::SayResult() {
    if (CoreOptions.Say.Results) Speech.SayNumber(State.DisplayText);
}

void TCalculator::DigitKey(char c) {
    // A digit after "=" starts a new calculation.
    if (LastLine().Op == opEquals && !StartNewCalculation()) return;
    if (State.EntryState != esTyping) State.DisplayText = "0";
    if (State.DisplayText.size() >= MaxKeyedLength) {
        Host.WarningBeep();
        return;
    }
    if (State.DisplayText == "0") {
        State.DisplayText = std::string(1, c);
        State.EntryState = esTyping;
    } else {
        std::string extended = State.DisplayText + c;
        long double value = 0;
        // A second separator does not read as a number and is dropped without a beep.
        if (ParseNumber(extended, value, CurrentFormat()) == 0) {
            State.DisplayText = std::move(extended);
            State.EntryState = esTyping;
        }
    }
    if (CurrentFormat().Mode == dmCurrency)
        State.DisplayText = CurrencyEntryText(State.DisplayText, CurrentFormat());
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
    if (CurrentFormat().Mode == dmCurrency) return;
    DigitKey(CoreOptions.DecimalSeparator);
    Speech.SayClip(clipPoint);
}

void TCalculator::ClearEntryKey() {
    if (State.EntryState != esTyping) return;
    State.DisplayText = "0";
    UpdateDisplays();
}

bool TCalculator::StartNewCalculation() {
    if (RefuseWhenFull()) return false;
    State.EntryState = esOperated;
    StartCalculation(Host, *State.Roll);
    State.DisplayText = "0";
    UpdateDisplays();
    return true;
}

void TCalculator::ClearKey() {
    StartNewCalculation();
}

void TCalculator::BackspaceKey() {
    if (State.EntryState != esTyping) return;
    if (State.DisplayText.size() <= 1)
        State.DisplayText = "0";
    else
        State.DisplayText.pop_back();
    if (CurrentFormat().Mode == dmCurrency)
        State.DisplayText = CurrencyEntryText(State.DisplayText, CurrentFormat());
    UpdateDisplays();
}

void TCalculator::SignKey() {
    if (State.EntryState != esTyping) return;
    if (!State.DisplayText.empty() && State.DisplayText.front() == '-')
        State.DisplayText.erase(0, 1);
    else
        State.DisplayText.insert(0, 1, '-');
    Speech.SayClip(clipSign);
    UpdateDisplays();
}

void TCalculator::UpdateDisplays() {
    Host.ShowDisplays(State.DisplayText, State.MemoryText);
}

void TCalculator::FlashButton(int key) {
    Host.ShowKeyPressed(key, true);
    Host.WaitMilliseconds(100);
    Host.ShowKeyPressed(key, false);
}

void TCalculator::RecalculateAndShow() {
    Recalculate(Host, *State.Roll);
    State.EntryState = esOperated;
    State.DisplayText = FormatNumber(LastLine().Result, opStart, false, CurrentFormat());
    UpdateDisplays();
}
