// The dialogs of the macros: MACRO (a macro's three texts), MMANAGE (the choice of a macro
// by number) and QUERY (a number asked for while a macro runs).
#pragma once

#include "core/numbers.h"
#include "macros/macro_set.h"
#include "platform/platform.h"

#include <string>

enum : int {
    // MACRO
    idMacroKeystrokes = 101,
    idMacroDescription = 102,
    idMacroMenuText = 103,
    // MMANAGE
    idMacroList = 101,
    // QUERY
    idQueryAnswer = 101,
    idQueryPrompt = 102,
};

// Characters the answer of the QUERY dialog takes.
constexpr int QueryAnswerLength = 16;
// The selection dialog's caption is its template's and the action word, at most this long.
constexpr std::size_t SelectCaptionLength = 33;
// What ChooseMacro's dialog ends with for the first line (macro 1) when Ok is pressed.
constexpr int FirstMacroChoice = 1000;

const TDialogTemplate& MacroTemplate();
const TDialogTemplate& MacroSelectTemplate();
const TDialogTemplate& QueryTemplate();

// "%d" in text replaced by n.
std::string WithNumber(const std::string& text, int n);

// What the MACRO dialog shows and gives back on Ok, line breaks as CR LF.
struct TMacroRecord {
    std::string Keystrokes;
    std::string Description;
    std::string MenuText;
};

// The texts of a macro, each cut to its field.
TMacroRecord RecordOf(const TMacro& macro);
// The macro the dialog's texts make: an empty text is an absent field.
TMacro MacroOf(TMacroRecord record);

class TMacroDialog : public TDialogHandler {
public:
    TMacroDialog(int number, TMacroRecord& record) : Number(number), Record(record) {}

    void OnInit(TWindow& dialog) override;
    void OnControl(int controlId, int notification) override;

private:
    int Number;
    TMacroRecord& Record;
    // What each field showed at first, to tell whether the user changed it.
    TMacroRecord Shown;
};

// A line of the selection list: the number, then a tab and the shown menu text when the
// macro has one.
std::string SelectionLine(int n, const TMacro& macro);

// The list of macros 1 to 255. Ok ends the dialog with FirstMacroChoice plus the index of the
// selected line (FirstMacroChoice - 1 with none), Cancel with 2; a double click only selects.
class TMacroSelectDialog : public TDialogHandler {
public:
    TMacroSelectDialog(std::string actionWord, const TMacroSet& set)
        : ActionWord(std::move(actionWord)), Set(set) {}

    void OnInit(TWindow& dialog) override;
    void OnControl(int controlId, int notification) override;
    int OnMeasureItem(int controlId, int index, std::uintptr_t itemData) override;
    void OnDrawItem(const TDrawItem& item) override;

private:
    std::string ActionWord;
    const TMacroSet& Set;
};

// The prompt of a running macro. Ok with an empty box does nothing, with a text that is not
// a number beeps and says so; a number ends the dialog with the text as the answer. Esc (the
// dialog has no Cancel button) ends it with an empty answer.
class TQueryDialog : public TDialogHandler {
public:
    TQueryDialog(TMessageBoxes& boxes, std::string prompt, TNumberFormat format)
        : Boxes(boxes), Prompt(std::move(prompt)), Format(format) {}

    std::string Answer;

    void OnInit(TWindow& dialog) override;
    void OnControl(int controlId, int notification) override;

private:
    TMessageBoxes& Boxes;
    std::string Prompt;
    TNumberFormat Format;
};
