// The calculator: keypad entry, the operation engine, memories and tax keys, working on
// TCalcState and reaching the window only through TCalcHost, the voice through TSpeech.
#pragma once

#include "core/numbers.h"
#include "core/options.h"
#include "core/speech.h"
#include "core/tally_change.h"
#include "core/tally_history.h"
#include "core/tally_roll.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

enum TEntryState : std::uint8_t {
    esTyping = 1,
    esOperated = 2,
};

// The roll a tally's state holds: everyone reads it, only the calculator changes it.
class TRollHolder {
public:
    const TTallyRoll& operator*() const { return *Lines; }
    const TTallyRoll* operator->() const { return Lines.get(); }

private:
    friend class TCalculator;
    std::unique_ptr<TTallyRoll> Lines = std::make_unique<TTallyRoll>();
};

struct TCalcState {
    std::string DisplayText = "0";
    std::string MemoryText = "0";
    long double Operand = 0;
    TEntryState EntryState = esOperated;
    TRollHolder Roll;
    long double Memory[10] = {};
    int MemoryIndex = 0;
    bool TaxKeyUsed[3] = {};
    // The tally's options: its mode, separator, Auto Subtotal, tax keys and the macro run.
    TTallyOptions Options;
    // The calculation's title, shown in the title box above the roll and kept in tally files.
    std::string Title;
};

// What the calculator needs of the window that owns it.
class TCalcHost : public TRollHost {
public:
    // The main display and the memory display.
    virtual void ShowDisplays(const std::string& mainText, const std::string& memoryText) = 0;
    // Pressed look of a keypad key, painted at once; the key is the number its caller gave
    // FlashButton, passed through untouched.
    virtual void ShowKeyPressed(int key, bool pressed) = 0;
    // Runs onTimeout once, from the event loop, once at least ms milliseconds have passed; a
    // timer started before and not yet run is replaced.
    virtual void StartFlashTimer(int ms, std::function<void()> onTimeout) = 0;
    // Returns once at least the given milliseconds have passed, without handling input.
    virtual void WaitMilliseconds(int ms) = 0;
    virtual void WarningBeep() = 0;
    // Handles every event waiting in the queue, then returns.
    virtual void ProcessPendingEvents() = 0;
    // The Auto Subtotal option's check mark.
    virtual void ShowAutoSubtotal(bool on) = 0;
    // The display mode's radio button.
    virtual void ShowDisplayMode(TDisplayMode mode) = 0;
    // Once for each change of the tally (its lines, memories, options, title), when the change
    // is complete: the views and the live tape follow it.
    virtual void OnTallyChanged(const TTallyChange& change) = 0;
    // Tax key 0, 1 or 2 shows legend as its caption; an empty legend hides the key.
    virtual void ShowTaxKey(int key, const std::string& legend) = 0;
    // The tally's file name (empty for none), which an undo of New or Open gives back.
    virtual std::string TallyFileName() { return {}; }
    virtual void RestoreTallyFileName(const std::string& /*name*/) {}
};

class TCalculator {
public:
    TCalculator(TCalcHost& host, TSpeech& speech);

    // One user action, however many operations it makes: the undo history keeps it as one
    // step, named by the first operation that names it (a macro run names its own). Steps
    // nest; the outermost one's end records. Every operation below opens one of its own, so
    // an operation made outside any action is a step by itself.
    class TStep {
    public:
        explicit TStep(TCalculator& calc, TStepKind kind = skNone);
        ~TStep();
        TStep(const TStep&) = delete;
        TStep& operator=(const TStep&) = delete;

    private:
        TCalculator& Calc;
    };

    // Edit > Undo and Redo: the tally as it was before the last step, or after the step last
    // undone; a number being keyed goes first, as Clear Entry would take it. False, with
    // nothing changed, when there is nothing to undo or redo, and during a macro run.
    bool Undo();
    bool Redo();
    const TTallyHistory& History() const { return Hist; }
    // No steps: what the tally is now is where undo stops (after the start-up's restores).
    void ResetHistory();

    // What the calculator holds, to read: only its own operations change it.
    const TCalcState& State() const { return Current; }
    const TTallyRoll& Roll() const { return *Current.Roll; }
    const TTallyOptions& Options() const { return Current.Options; }
    // The format the tally's numbers are keyed, computed and shown in now.
    TNumberFormat Format() const { return Current.Options.Format(); }

    // Options as the settings give them, before the window is set up: nothing is shown or
    // recomputed (SetDisplayMode and UpdateTaxButtons do that).
    void SetOptions(const TTallyOptions& options) { Current.Options = options; }
    // A tax rate (Options > Tax Rate), the roll recomputed at it and the last result shown;
    // a tax key's caption (Options > Tax Button), the keys shown anew.
    void SetTaxRate(int key, long double rate);
    void SetTaxLegend(int key, std::string legend);
    // Around a macro run: the run keys in a format of its own and takes no automatic "=".
    // The run's keys are one step, named for the macro.
    void SetMacroRunning(bool running);

    // File > New: an empty roll, every register 0, no title and a new calculation shown.
    void NewTally();
    // A tally read from a file: its roll, its ten registers and its title, the selected
    // register shown, and the display as after "=" (the next digit starts a number of its own).
    void ReplaceTally(std::unique_ptr<TTallyRoll> roll, const long double (&memory)[10],
                      std::string title);
    // The title as the user typed it in the title box, or as a file gave it.
    void SetTitle(std::string title);
    // As after "=": the display shows the roll's last result, and the next digit starts a
    // number of its own (a failed Open leaves no keyed number behind).
    void ShowLastResult();
    // A number text from outside (a paste) taken as if it had been keyed; after "=" it starts a
    // new calculation. The text must read as a number.
    void EnterText(const std::string& text);
    // A value put into the selected register and shown (a macro's prompt).
    void StoreInMemory(long double value);

    // Keypad.
    void DigitKey(char c);       // a digit or DecimalSeparator
    void DigitButton(int digit); // the digit, then its clip
    void PointKey();             // nothing in Currency mode
    void ClearEntryKey();
    void ClearKey();
    void BackspaceKey();
    void SignKey();
    void UpdateDisplays();
    // Shows the key pressed for 100 ms, released by a timer: the calculator goes on meanwhile.
    // A key flashed before that releases the one it finds pressed; the same key again is held
    // for 100 ms from then. In a macro run the run waits the 100 ms, as its pause.
    void FlashButton(int key);
    // The key whose flash is showing.
    std::optional<int> FlashedKey() const { return Flashed; }
    void RecalculateAndShow();

    // Operation engine.
    void OperatorKey(TTallyOp k);
    void EqualsKey();
    void AddKey();
    void SubtractKey();
    void MultiplyKey();
    void DivideKey();
    void PercentKey();
    void SqrtKey();
    void ToggleAutoSubtotal();
    void SetDisplayMode(TDisplayMode mode);

    // Memory registers.
    void MemoryAdd();
    void MemorySubtract();
    void MemoryRecall();
    void MemoryClear();
    void SelectMemory(int n);
    void StoreMemoryText();

    // Edits of the roll's lines, by line number on the roll as it is: the roll's commands and
    // the macros decide what to change (dialogs, selection, beeps), these change it. Lines out
    // of range, and the blank lines between calculations where a change has no meaning, are
    // left alone.
    // The line takes value and percent as given and loses its tax marks; the line above takes
    // joinOp unless it is opNone; every result anew, the last one shown.
    void AmendLine(std::size_t line, long double value, TTallyOp joinOp, bool percent);
    // A new line after `line`: it takes over the operator that followed `line`, and `line`
    // takes joinOp unless it is opNone; every result anew. False, with nothing changed, when
    // the roll is full.
    bool InsertLine(std::size_t line, long double value, TTallyOp joinOp, bool percent);
    // The line goes, the line above taking its operator; every result anew.
    void DeleteLine(std::size_t line);
    void ToggleCheckMark(std::size_t line);
    void UncheckAll();
    void ToggleIndividualSubtotal(std::size_t line);
    void ClearIndividualSubtotals();
    // The line's note, by value or by result; an empty text leaves it without one.
    void SetLineNote(std::size_t line, std::string text, bool onResult);

    // Tax keys (0, 1, 2 for a, b, c).
    void TaxKey(int key);
    void UpdateTaxButtons();

private:
    TCalcHost& Host;
    TSpeech& Speech;
    TCalcState Current;
    std::optional<int> Flashed;
    TTallyHistory Hist;
    int StepDepth = 0;
    TStepKind StepKind = skNone;
    // Every notice since the history last matched the tally: where the next step looks.
    TTallyChange SinceStep;
    // What the outermost step began with: an action that changed nothing is no step, even
    // with a number keyed since the last one.
    unsigned Notices = 0;
    unsigned NoticesAtStart = 0;
    TTallyShot ShotAtStart;
    TTallyHistory::TPending PendingAtStart;
    void EndStep(TStepKind kind);
    TTallyShot Shot();
    // The tally made the history's, told in one notice.
    void TakeHistoryState();

    TTallyRoll& Lines() { return *Current.Roll.Lines; }
    // Tells the host of a change, or keeps it for the end of the operation under way (TBatch),
    // so that an operation made of several steps is told once.
    void Notify(const TTallyChange& change);
    class TBatch;
    int Batching = 0;
    TTallyChange Pending;
    // Puts a marker after the last line (StartCalculation) and says so; false when the roll was
    // full.
    bool CloseCalculation();
    // Recalculate and show, told as one change together with `also`.
    void Recompute(TTallyChange also);
    // The line to edit, or null when the roll has no such line or it is a marker (a blank line
    // between calculations) where markers are refused.
    TTallyEntry* LineToEdit(std::size_t line, bool markerToo);
    // The roll's last line; an empty roll first gets its marker.
    TTallyEntry& LastLine();
    // Reports a full roll; true when no line may be added.
    bool RefuseWhenFull();
    // Clear's work; false when the full roll left no room for the new marker.
    bool StartNewCalculation();
    // OperatorKey's work; false when the key was refused because the roll is full.
    bool Operate(TTallyOp k);
    void SayResult();
    void EndFlash();
    // Memory add and subtract: shows and stores a new value of the selected register.
    void StoreSum(long double value);
};
