// Finding a line by its value: Find, Find Next and the FIND dialog.
#pragma once

#include "platform/platform.h"
#include "roll/edit_host.h"

#include <string>

// The edit field of the FIND dialog, and the characters it takes.
constexpr int idFindText = 101;
constexpr int FindTextLimit = 12;

const TDialogTemplate& FindTemplate();

// The last search, kept for the whole run (not in files).
struct TFindState {
    long double FindValue = 0;
    std::string FindText;   // as the user typed it, for the not-found message
    bool FindValid = false; // a Find has been confirmed at least once
};

// The dialog's logic: Ok only for a text that reads as a number; text then holds it.
class TFindDialog : public TDialogHandler {
public:
    TFindDialog(TMessageBoxes& boxes, std::string& text, TNumberFormat format)
        : Boxes(boxes), Text(text), Format(format) {}

    void OnInit(TWindow& dialog) override;
    void OnControl(int controlId, int notification) override;

private:
    TMessageBoxes& Boxes;
    std::string& Text;
    TNumberFormat Format;
};

// Looks at the lines after line k, down to the end of the roll, and selects the first whose
// value equals the value searched for (as numbers, not texts); says so when there is none.
void SearchFrom(TRollEditHost& host, const TFindState& find, int k);

// Command 2010: asks for a value and searches the whole roll.
void FindEntry(TRollEditHost& host, TFindState& find);
// Command 2011: the last search again, from below the selected line.
void FindNextEntry(TRollEditHost& host, const TFindState& find);
