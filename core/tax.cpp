// Tax keys a, b and c: add the tax to a running total or take it out again.
#include "core/calculator.h"
#include "core/options.h"

void TCalculator::TaxKey(int key) {
    const TStep step(*this, skTyping);
    if (key < 0 || key > 2) return;
    // A tax key only acts straight after "+" or "-".
    const TTallyOp pending = LastLine().Op;
    if (pending != opAdd && pending != opSubtract) return;
    const auto code = static_cast<TTallyOp>(opTaxAAdd + 2 * key + (pending == opSubtract ? 1 : 0));
    if (!Operate(code)) return;
    if (Current.Options.MacroRunning) return;
    Speech.SayClip(clipEquals);
    OperatorKey(opEquals);
}

void TCalculator::UpdateTaxButtons() {
    for (int x = 0; x < 3; ++x)
        Host.ShowTaxKey(x, Current.Options.TaxLegend[x]);
}

void TCalculator::SetTaxRate(int key, long double rate) {
    const TStep step(*this, skTaxRate);
    if (key < 0 || key > 2) return;
    Current.Options.TaxRate[key] = rate;
    Notify({.Options = true});
}

void TCalculator::SetTaxLegend(int key, std::string legend) {
    const TStep step(*this, skTaxButton);
    if (key < 0 || key > 2) return;
    if (Current.Options.TaxLegend[key] == legend) return;
    Current.Options.TaxLegend[key] = std::move(legend);
    Notify({.Options = true});
}
