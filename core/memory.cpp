// Memory registers M0 to M9; the selected one is shown on the memory display.
#include "core/calculator.h"

#include <cmath>

namespace {

long double ReadOrZero(const std::string& text, TNumberFormat format) {
    long double value = 0;
    if (ParseNumber(text, value, format) != 0) value = 0;
    return value;
}

} // namespace

void TCalculator::StoreMemoryText() {
    const TStep step(*this, skMemory);
    // A register holds what its text says, never more precision than was shown.
    long double value = Current.Memory[Current.MemoryIndex];
    ParseNumber(Current.MemoryText, value, Format());
    Current.Memory[Current.MemoryIndex] = value;
    Notify({.Memory = true});
}

void TCalculator::MemoryAdd() {
    const TStep step(*this, skMemory);
    const long double sum =
        ReadOrZero(Current.MemoryText, Format()) + ReadOrZero(Current.DisplayText, Format());
    StoreSum(sum);
}

void TCalculator::MemorySubtract() {
    const TStep step(*this, skMemory);
    const long double difference =
        ReadOrZero(Current.MemoryText, Format()) - ReadOrZero(Current.DisplayText, Format());
    StoreSum(difference);
}

void TCalculator::StoreSum(long double value) {
    std::string text = FormatNumber(value, opStart, false, Format());
    // The display text is cut to 15 characters; a sum whose integer digits no longer fit
    // would be stored as a number ten or more times too small.
    if (std::fabs(ReadOrZero(text, Format()) - value) >= 1) {
        Host.ReportError(strOverflow);
        return;
    }
    Current.MemoryText = std::move(text);
    StoreMemoryText();
    UpdateDisplays();
}

void TCalculator::MemoryRecall() {
    const TStep step(*this, skMemory);
    // Recalling after "=" starts a new calculation, as a digit would.
    if (LastLine().Op == opEquals && !StartNewCalculation()) return;
    Current.DisplayText = Current.MemoryText;
    Speech.SayNumber(Current.DisplayText);
    Current.EntryState = esTyping;
    UpdateDisplays();
}

void TCalculator::MemoryClear() {
    const TStep step(*this, skMemory);
    Current.MemoryText = FormatNumber(0, opStart, false, Format());
    StoreMemoryText();
    UpdateDisplays();
}

void TCalculator::SelectMemory(int n) {
    const TStep step(*this, skMemory);
    if (n < 0 || n > 9) return;
    Current.MemoryIndex = n;
    Notify({.Memory = true});
    Current.MemoryText = FormatNumber(Current.Memory[n], opStart, false, Format());
    UpdateDisplays();
}

void TCalculator::StoreInMemory(long double value) {
    const TStep step(*this, skMemory);
    Current.MemoryText = FormatNumber(value, opStart, false, Format());
    StoreMemoryText();
    UpdateDisplays();
}
