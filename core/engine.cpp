// Operation engine: operator keys turn the keyed number into tally lines.
#include "core/calculator.h"
#include "core/options.h"

namespace {

bool IsTaxCode(TTallyOp k) {
    return k >= opTaxAAdd && k <= opTaxCSub;
}

} // namespace

bool TCalculator::Operate(TTallyOp k) {
    const TStep step(*this, skTyping);
    TTallyEntry& last = LastLine();

    // An operator straight after an operator only replaces the pending one; the "=" that
    // follows "Sqrt" is the exception, as it makes the root line.
    if (!(last.Op == opSqrt && k == opEquals) && Current.EntryState == esOperated &&
        !IsTaxCode(k)) {
        if (k != opEquals && k != opPercent && !last.IsMarker() && last.Op != k) {
            SetOperator(last, k);
            const std::size_t line = Lines().Count() - 1;
            Notify({.Roll = rcMarked, .First = line, .Last = line});
        }
        if (k == opEquals) SayResult();
        return true;
    }

    // Refused before anything changes, so the keyed number stays on the display.
    if (RefuseWhenFull()) return false;

    Current.EntryState = esOperated;
    long double operand = 0;
    if (ParseNumber(Current.DisplayText, operand, Format()) != 0) operand = 0;
    Current.Operand = operand;

    const bool taxKey = IsTaxCode(k);
    if (taxKey) {
        const int x = (k - opTaxAAdd) / 2;
        Current.Operand = Current.Options.TaxRate[x];
        Current.TaxKeyUsed[x] = true;
        Speech.SayClip(clipTaxA + x);
        k = opEquals;
    }
    const bool percent = k == opPercent;
    if (percent) k = opEquals;
    const bool subtotal = k == opEquals && Current.Options.AutoSubtotal && !percent && !taxKey;

    auto entry = ComputeEntry(Host, last.Result,
                              {.Value = Current.Operand,
                               .Op = k,
                               .PrevOp = last.Op,
                               .Count = static_cast<std::int16_t>(last.Count + 1),
                               .Subtotal = subtotal,
                               .Percent = percent,
                               .TaxA = Current.TaxKeyUsed[0],
                               .TaxB = Current.TaxKeyUsed[1],
                               .TaxC = Current.TaxKeyUsed[2]},
                              Current.Options);
    if (entry) {
        const long double result = entry->Result;
        if (AppendEntry(Lines(), std::move(entry))) {
            const std::size_t line = Lines().Count() - 1;
            Notify({.Roll = rcAppended, .First = line, .Last = line});
        }
        Current.DisplayText = FormatNumber(result, opStart, false, Format());
        UpdateDisplays();
    } else {
        // The message has been shown; the calculation ends on its last good line.
        StartNewCalculation();
    }

    if (k == opEquals && !percent && !taxKey) SayResult();
    for (bool& used : Current.TaxKeyUsed)
        used = false;
    return true;
}

void TCalculator::OperatorKey(TTallyOp k) {
    const TStep step(*this, skTyping);
    Operate(k);
}

void TCalculator::EqualsKey() {
    Speech.SayClip(clipEquals);
    OperatorKey(opEquals);
}

void TCalculator::AddKey() {
    OperatorKey(opAdd);
    Speech.SayClip(clipAdd);
}

void TCalculator::SubtractKey() {
    OperatorKey(opSubtract);
    Speech.SayClip(clipSubtract);
}

void TCalculator::MultiplyKey() {
    OperatorKey(opMultiply);
    Speech.SayClip(clipMultiply);
}

void TCalculator::DivideKey() {
    OperatorKey(opDivide);
    Speech.SayClip(clipDivide);
}

void TCalculator::PercentKey() {
    const TStep step(*this, skTyping);
    if (Current.EntryState != esTyping) return;
    Speech.SayClip(clipPercent);
    // A refused "%" keeps the number keyed; its "=" must not try a second time.
    if (!Operate(opPercent)) return;
    // A macro keys its own "=".
    if (Current.Options.MacroRunning) return;
    Speech.SayClip(clipEquals);
    OperatorKey(opEquals);
}

void TCalculator::SqrtKey() {
    const TStep step(*this, skTyping);
    Speech.SayClip(clipSqrt);
    // After an operator the root line comes from the automatic "="; on a full roll it would
    // be refused only after "Sqrt" had replaced the pending operator.
    if (!Current.Options.MacroRunning && Current.EntryState == esOperated &&
        !LastLine().IsMarker() && RefuseWhenFull())
        return;
    if (!Operate(opSqrt)) return;
    if (Current.Options.MacroRunning) return;
    Speech.SayClip(clipEquals);
    OperatorKey(opEquals);
}

void TCalculator::ToggleAutoSubtotal() {
    const TStep step(*this, skAutoSubtotal);
    Current.Options.AutoSubtotal = !Current.Options.AutoSubtotal;
    Host.ShowAutoSubtotal(Current.Options.AutoSubtotal);
    Notify({.Options = true});
}

void TCalculator::SetDisplayMode(TDisplayMode mode) {
    const TStep step(*this, skDisplayMode);
    Current.Options.DisplayMode = mode;
    Recompute({.Options = true});
    Host.ShowDisplayMode(mode);
}
