// Changing the lines of the roll: amend, insert, delete, check marks and individual
// subtotals, and the ENTRY dialog that Amend and Insert take an amount and an operator with.
#pragma once

#include "core/numbers.h"
#include "platform/platform.h"
#include "roll/edit_host.h"

#include <cstdint>
#include <string>

// Controls of the ENTRY dialog.
enum : int {
    idEntryAmount = 101,
    idEntryOperators = 102, // the group box around the operator buttons
    idEntryNegative = 103,
    idEntryPercentage = 104,
    idEntryAdd = 201, // 201..205: "+", "-", "x", "/", "Sqrt"
    idEntrySubtract = 202,
    idEntryMultiply = 203,
    idEntryDivide = 204,
    idEntrySqrt = 205,
};

// Characters the amount field takes, unless the amount offered for amendment is longer.
constexpr int EntryAmountLimit = 12;
// Longest caption the dialog shows.
constexpr std::size_t EntryCaptionLimit = 33;

const TDialogTemplate& EntryTemplate();

// What the ENTRY dialog shows and gives back: 1 for a selected button or a ticked box.
struct TEntryRecord {
    // On the way in, a Percentage above 1 means the box is not available.
    static constexpr std::uint16_t NotAvailable = 99;

    std::string AmountText;
    std::uint16_t Add = 0;
    std::uint16_t Subtract = 0;
    std::uint16_t Multiply = 0;
    std::uint16_t Divide = 0;
    std::uint16_t Negative = 0;
    std::uint16_t Percentage = 0;
    std::uint16_t Sqrt = 0;

    // The operator of the selected button; opNone when none is.
    TTallyOp Operator() const;
};

class TEntryDialog;

// The amount field's own rule: a typed "+", "-", "*" or "/" (numeric pad included) chooses
// its operator button instead of going into the amount, so a negative amount is given with
// the Negative box.
class TAmountEdit {
public:
    explicit TAmountEdit(TEntryDialog& dialog) : Dialog(dialog) {}
    // True when the character chose a button and must not be inserted.
    bool OnChar(char32_t typed);

private:
    TEntryDialog& Dialog;
};

// The dialog's logic: shows the record, keeps the five operator buttons one exclusive group,
// and ends with Ok only for an amount that reads as a number.
class TEntryDialog : public TDialogHandler {
public:
    TEntryDialog(TMessageBoxes& boxes, std::string caption, TEntryRecord& record,
                 TNumberFormat format);

    // Selects one operator button (201..205) and clears the other four.
    void SelectOperator(int buttonId);

    void OnInit(TWindow& dialog) override;
    void OnControl(int controlId, int notification) override;
    bool OnEditChar(int controlId, char32_t typed) override;

private:
    TMessageBoxes& Boxes;
    std::string Caption;
    TEntryRecord& Record;
    TNumberFormat Format;
    TAmountEdit Amount{*this};
};

// Runs the ENTRY dialog over the host's window; true when it ended with Ok, the record then
// holding what the user chose.
bool RunEntryDialog(TRollEditHost& host, const std::string& caption, TEntryRecord& record);

// The commands of the Entries menu. Each checks its own selection rule, since a double click,
// a button or a macro reaches it whatever the menu's greying says.
void AmendEntry(TRollEditHost& host);
void InsertEntry(TRollEditHost& host);
void DeleteEntry(TRollEditHost& host);
void CheckEntry(TRollEditHost& host);
void UncheckAll(TRollEditHost& host);
void IndividualSubtotal(TRollEditHost& host);
void ClearIndividualSubtotals(TRollEditHost& host);
