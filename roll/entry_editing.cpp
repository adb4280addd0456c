#include "roll/entry_editing.h"

#include "core/tally_roll.h"
#include "platform/profile.h"
#include "platform/strings.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

namespace {

constexpr int OperatorButtons[] = {idEntryAdd, idEntrySubtract, idEntryMultiply, idEntryDivide,
                                   idEntrySqrt};

TDialogTemplate MakeEntry() {
    using enum TControlKind;
    TDialogTemplate t;
    t.Name = "ENTRY";
    t.Caption = "Entry";
    t.X = 40;
    t.Y = 30;
    t.Width = 150;
    t.Height = 78;
    t.Style = wsCaption | wsSysMenu | wsModal;
    // The operator buttons follow each other, so that they form one radio group wherever the
    // dialog is built; the dialog's logic keeps them exclusive as well.
    t.Controls = {
        {idEntryAmount, Edit, "", 8, 8, 78, 12, csBorder | csRight | csAutoHScroll | csTabStop},
        {idEntryNegative, CheckBox, "Negative", 94, 6, 52, 10, csTabStop},
        {idEntryPercentage, CheckBox, "Percentage", 94, 18, 52, 10, csTabStop},
        {idEntryOperators, GroupBox, "", 8, 27, 134, 23, 0},
        {idEntryAdd, RadioButton, "+", 14, 36, 20, 10, csGroup | csTabStop},
        {idEntrySubtract, RadioButton, "-", 38, 36, 20, 10, 0},
        {idEntryMultiply, RadioButton, "x", 62, 36, 20, 10, 0},
        {idEntryDivide, RadioButton, "/", 86, 36, 20, 10, 0},
        {idEntrySqrt, RadioButton, "Sqrt", 108, 36, 30, 10, 0},
        {daOk, DefaultButton, "Ok", 26, 58, 40, 14, csGroup | csTabStop},
        {daCancel, PushButton, "Cancel", 84, 58, 40, 14, csTabStop},
    };
    t.AccessibleNames = {{idEntryAmount, "Amount"},     {idEntryOperators, "Operator"},
                         {idEntryAdd, "Add"},           {idEntrySubtract, "Subtract"},
                         {idEntryMultiply, "Multiply"}, {idEntryDivide, "Divide"}};
    return t;
}

// Characters of a UTF-8 text, as an edit field counts them.
int CharacterCount(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

std::uint16_t State(bool on) {
    return on ? 1 : 0;
}

// The button of the operator that joins a line to the one above; 0 for none.
int ButtonOf(TTallyOp op) {
    switch (op) {
    case opAdd:
        return idEntryAdd;
    case opSubtract:
        return idEntrySubtract;
    case opMultiply:
        return idEntryMultiply;
    case opDivide:
        return idEntryDivide;
    case opSqrt:
        return idEntrySqrt;
    default:
        return 0;
    }
}

void SetOperatorState(TEntryRecord& record, int buttonId) {
    record.Add = State(buttonId == idEntryAdd);
    record.Subtract = State(buttonId == idEntrySubtract);
    record.Multiply = State(buttonId == idEntryMultiply);
    record.Divide = State(buttonId == idEntryDivide);
    record.Sqrt = State(buttonId == idEntrySqrt);
}

// The amount the user gave: the text read as a number, negated by the Negative box. Choosing
// "Sqrt" also drops the percentage, which a root has no use for.
long double Operand(TEntryRecord& record, TNumberFormat format) {
    long double value = 0;
    if (ParseNumber(record.AmountText, value, format) != 0) value = 0;
    if (record.Negative == 1) value = -value;
    if (record.Operator() == opSqrt) record.Percentage = 0;
    return value;
}

// After a change to the arithmetic (every result anew, the view filled anew): line `select`
// chosen.
void ShowEditedLine(TRollEditHost& host, int select) {
    host.ListBox().List.Select(select);
}

} // namespace

const TDialogTemplate& EntryTemplate() {
    static const TDialogTemplate t = MakeEntry();
    return t;
}

TTallyOp TEntryRecord::Operator() const {
    if (Add == 1) return opAdd;
    if (Subtract == 1) return opSubtract;
    if (Multiply == 1) return opMultiply;
    if (Divide == 1) return opDivide;
    if (Sqrt == 1) return opSqrt;
    return opNone;
}

bool TAmountEdit::OnChar(char32_t typed) {
    int button = 0;
    switch (typed) {
    case U'+':
        button = idEntryAdd;
        break;
    case U'-':
        button = idEntrySubtract;
        break;
    case U'*':
        button = idEntryMultiply;
        break;
    case U'/':
        button = idEntryDivide;
        break;
    default:
        return false;
    }
    Dialog.SelectOperator(button);
    return true;
}

TEntryDialog::TEntryDialog(TMessageBoxes& boxes, std::string caption, TEntryRecord& record,
                           TNumberFormat format)
    : Boxes(boxes), Caption(std::move(caption)), Record(record), Format(format) {}

void TEntryDialog::SelectOperator(int buttonId) {
    for (int id : OperatorButtons)
        Dialog->SetChecked(id, id == buttonId);
}

void TEntryDialog::OnInit(TWindow& dialog) {
    dialog.SetCaption(std::string(CutToCharacters(Caption, EntryCaptionLimit)));
    // An amount offered for amendment can be longer than the field's usual limit; it is
    // shown whole, so that Ok without a change gives the same value back.
    dialog.SetTextLimit(idEntryAmount,
                        std::max(EntryAmountLimit, CharacterCount(Record.AmountText)));
    dialog.SetText(idEntryAmount, Record.AmountText);
    dialog.SetChecked(idEntryAdd, Record.Add == 1);
    dialog.SetChecked(idEntrySubtract, Record.Subtract == 1);
    dialog.SetChecked(idEntryMultiply, Record.Multiply == 1);
    dialog.SetChecked(idEntryDivide, Record.Divide == 1);
    dialog.SetChecked(idEntrySqrt, Record.Sqrt == 1);
    dialog.SetChecked(idEntryNegative, Record.Negative == 1);
    if (Record.Percentage > 1) {
        dialog.SetChecked(idEntryPercentage, false);
        dialog.SetEnabled(idEntryPercentage, false);
    } else {
        dialog.SetChecked(idEntryPercentage, Record.Percentage == 1);
    }
}

void TEntryDialog::OnControl(int controlId, int notification) {
    if (notification == nfClicked &&
        std::find(std::begin(OperatorButtons), std::end(OperatorButtons), controlId) !=
            std::end(OperatorButtons))
        return SelectOperator(controlId);
    if (controlId == daOk && notification == nfClicked) {
        Record.AmountText = Dialog->Text(idEntryAmount);
        Record.Add = State(Dialog->IsChecked(idEntryAdd));
        Record.Subtract = State(Dialog->IsChecked(idEntrySubtract));
        Record.Multiply = State(Dialog->IsChecked(idEntryMultiply));
        Record.Divide = State(Dialog->IsChecked(idEntryDivide));
        Record.Negative = State(Dialog->IsChecked(idEntryNegative));
        Record.Percentage = State(Dialog->IsChecked(idEntryPercentage));
        Record.Sqrt = State(Dialog->IsChecked(idEntrySqrt));
        long double value = 0;
        if (ParseNumber(Record.AmountText, value, Format) != 0) {
            BeepAndShowError(Boxes, Dialog, strInvalidNumber);
            return;
        }
        Dialog->EndDialog(daOk);
        return;
    }
    TDialogHandler::OnControl(controlId, notification);
}

bool TEntryDialog::OnEditChar(int controlId, char32_t typed) {
    return controlId == idEntryAmount && Amount.OnChar(typed);
}

bool RunEntryDialog(TRollEditHost& host, const std::string& caption, TEntryRecord& record) {
    TEntryDialog dialog(host.Boxes(), caption, record, host.Calculator().Format());
    return host.Dialogs().RunDialog(&host.Window(), EntryTemplate(), dialog) == daOk;
}

void AmendEntry(TRollEditHost& host) {
    const int s = SelectedRollLine(host);
    if (s < 1) return;
    // What the dialog offers is copied from the roll; the change is made afterwards by line
    // number, on the roll as it is then.
    const TTallyRoll& roll = host.Calculator().Roll();
    const TTallyEntry& entry = roll[s];
    const TTallyOp aboveOp = roll[s - 1].Op;
    // A blank line between calculations has no value to amend.
    if (entry.IsMarker()) return;

    TEntryRecord record;
    long double value = entry.Value;
    if (value < 0) {
        record.Negative = 1;
        value = -value;
    }
    record.AmountText = FormatNumber(value, opStart, true, host.Calculator().Format());
    SetOperatorState(record, ButtonOf(aboveOp));
    if (aboveOp == opSqrt) record.AmountText = "0";
    // The first value of a calculation is no percentage of anything.
    record.Percentage = aboveOp == opNone ? TEntryRecord::NotAvailable : State(entry.Percent);
    if (!RunEntryDialog(host, LoadString(strAmendEntry), record)) return;

    const long double operand = Operand(record, host.Calculator().Format());
    host.Calculator().AmendLine(static_cast<std::size_t>(s), operand, record.Operator(),
                                record.Percentage == 1);
    ShowEditedLine(host, s);
}

void InsertEntry(TRollEditHost& host) {
    const int s = SelectedRollLine(host);
    if (s < 0) return;
    const TTallyRoll& roll = host.Calculator().Roll();
    if (roll[s].IsMarker()) return;
    // Refused before anything changes: there is no room for the new line.
    if (roll.Full()) {
        ShowError(host.Boxes(), &host.Window(), strRollFull);
        return;
    }

    TEntryRecord record;
    record.AmountText = "0";
    record.Add = 1;
    if (!RunEntryDialog(host, LoadString(strInsertEntry), record)) return;

    const long double operand = Operand(record, host.Calculator().Format());
    if (!host.Calculator().InsertLine(static_cast<std::size_t>(s), operand, record.Operator(),
                                      record.Percentage == 1))
        return;
    ShowEditedLine(host, s + 1);
}

void DeleteEntry(TRollEditHost& host) {
    const int s = SelectedRollLine(host);
    if (s < 1) return;
    // Deleting a blank line would hand its opNone to the line above, which would then draw
    // blank although it holds a value.
    if (host.Calculator().Roll()[s].IsMarker()) {
        host.Boxes().Beep(TBeep::Warning);
        return;
    }
    host.Calculator().DeleteLine(static_cast<std::size_t>(s));
    ShowEditedLine(host, s);
}

void CheckEntry(TRollEditHost& host) {
    const int s = SelectedRollLineOrBeep(host);
    if (s < 0) return;
    host.Calculator().ToggleCheckMark(static_cast<std::size_t>(s));
    // The selection moves down with each press, as when ticking off a list.
    TListControl& list = host.ListBox().List;
    list.Select(static_cast<std::size_t>(s) + 1 < host.Calculator().Roll().Count() ? s + 1 : -1);
}

void UncheckAll(TRollEditHost& host) {
    host.Calculator().UncheckAll();
}

void IndividualSubtotal(TRollEditHost& host) {
    const int s = SelectedRollLineOrBeep(host);
    if (s < 0) return;
    host.Calculator().ToggleIndividualSubtotal(static_cast<std::size_t>(s));
}

void ClearIndividualSubtotals(TRollEditHost& host) {
    host.Calculator().ClearIndividualSubtotals();
}
