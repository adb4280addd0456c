// Edits of the roll's lines: amend, insert, delete, check marks, individual subtotals and
// notes. The roll's commands and the macros decide what to change; these are the only code
// that changes a line once it is on the roll.
#include "core/calculator.h"

#include <memory>
#include <utility>

TTallyEntry* TCalculator::LineToEdit(std::size_t line, bool markerToo) {
    if (line >= Lines().Count()) return nullptr;
    TTallyEntry& entry = Lines()[line];
    return markerToo || !entry.IsMarker() ? &entry : nullptr;
}

void TCalculator::AmendLine(std::size_t line, long double value, TTallyOp joinOp, bool percent) {
    const TStep step(*this, skAmend);
    if (line < 1) return;
    TTallyEntry* entry = LineToEdit(line, false);
    if (!entry) return;
    entry->Percent = percent;
    entry->Value = value;
    // An amended tax line becomes an ordinary line with the amount keyed.
    entry->TaxA = entry->TaxB = entry->TaxC = false;
    // No operator chosen (the line above closed a calculation): its operator stays.
    if (joinOp != opNone) SetOperator(Lines()[line - 1], joinOp);
    RecalculateAndShow();
}

bool TCalculator::InsertLine(std::size_t line, long double value, TTallyOp joinOp, bool percent) {
    const TStep step(*this, skInsert);
    TTallyEntry* selected = LineToEdit(line, false);
    if (!selected || Lines().Full()) return false;
    const TTallyOp following = selected->Op;
    if (joinOp != opNone) selected->Op = joinOp; // it now joins the new line to the selected one
    auto entry = std::make_unique<TTallyEntry>();
    entry->Value = value;
    entry->Op = following; // the new line takes over what followed the selected one
    entry->Percent = percent;
    // A new line that fails to compute keeps its result, as every line does; starting from
    // the selected line's result makes such an insert change nothing below it.
    entry->Result = selected->Result;
    Lines().Insert(line + 1, std::move(entry));
    RecalculateAndShow();
    return true;
}

void TCalculator::DeleteLine(std::size_t line) {
    const TStep step(*this, skDelete);
    if (line < 1 || !LineToEdit(line, false)) return;
    SetOperator(Lines()[line - 1], Lines()[line].Op);
    Lines().Remove(line);
    RecalculateAndShow();
}

void TCalculator::ToggleCheckMark(std::size_t line) {
    const TStep step(*this, skCheck);
    TTallyEntry* entry = LineToEdit(line, true);
    if (!entry) return;
    ToggleCheck(*entry);
    Notify({.Roll = rcMarked, .First = line, .Last = line});
}

void TCalculator::UncheckAll() {
    const TStep step(*this, skUncheckAll);
    Lines().ClearAllChecks();
    Notify({.Roll = rcChanged});
}

void TCalculator::ToggleIndividualSubtotal(std::size_t line) {
    const TStep step(*this, skSubtotal);
    TTallyEntry* entry = LineToEdit(line, true);
    // A blank line takes no subtotal.
    if (!entry || entry->IsMarker()) return;
    ToggleSubtotal(*entry);
    // The line's height changes between one and two text lines.
    Notify({.Roll = rcChanged});
}

void TCalculator::ClearIndividualSubtotals() {
    const TStep step(*this, skClearSubtotals);
    Lines().ClearAllSubtotals();
    Notify({.Roll = rcChanged});
}

void TCalculator::SetLineNote(std::size_t line, std::string text, bool onResult) {
    const TStep step(*this, skNote);
    TTallyEntry* entry = LineToEdit(line, false);
    if (!entry) return;
    SetNote(*entry, std::move(text), onResult);
    Notify({.Roll = rcMarked, .First = line, .Last = line});
}
