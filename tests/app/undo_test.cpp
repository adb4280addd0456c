// Edit > Undo and Redo on the main window of the fake platform: long random runs of every kind
// of step against a model of what each undo and redo must give back, and the menu items.
#include "app/command_ids.h"
#include "app/templates.h"
#include "app/undo_commands.h"
#include "files/tally_file.h"
#include "files/tally_files.h"
#include "macros/macro_ids.h"
#include "roll/entry_editing.h"
#include "roll/notes.h"
#include "roll/roll_commands.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <random>

namespace {

// Everything a step restores that the user can see or keep: the tally file's bytes, the
// displays, the title box, the caption, the display mode and the options' marks.
struct TSeen {
    // Comparing the whole file covers the title, every line of the roll and the memories at once.
    std::string Bytes;
    std::string Main, Memory, TitleBox, Caption;
    int Mode = 0;
    bool AutoSubtotal = false;
    std::string TaxRates;
    // What the keypad holds unseen: whether a number is being keyed, the operand, the register.
    int EntryState = 0;
    std::string Operand;
    int MemoryIndex = 0;
    // Compares every member, so a field added here is checked after each undo and redo as soon as
    // Seen fills it.
    bool operator==(const TSeen&) const = default;
};

// The tally is shown by its length only, since its bytes would swamp a failure message.
std::ostream& operator<<(std::ostream& out, const TSeen& seen) {
    return out << "display " << seen.Main << ", memory " << seen.Memory << ", title \""
               << seen.TitleBox << "\", caption \"" << seen.Caption << "\", mode " << seen.Mode
               << ", auto " << seen.AutoSubtotal << ", rates " << seen.TaxRates << ", "
               << seen.Bytes.size() << " bytes";
}

class UndoTest : public MainWindowTest {
protected:
    // The macro file must exist before the window starts. Macros 1 and 2 are the two that the
    // random runs execute.
    void StartWithMacros() {
        TMacroSet set;
        set.Replace(1, {"12+3=", std::nullopt, std::nullopt});
        set.Replace(2, {"7*6+M", std::nullopt, std::nullopt});
        WriteMacroFile(MacroPath(), set);
        Start();
        Main->AfterShow("");
    }

    // Takes a snapshot from both the calculator's state and the window's controls, so an undo that
    // restores one but forgets to refresh the other is noticed.
    TSeen Seen() {
        const TCalcState& st = State();
        TSeen seen;
        // A tally that gives no bytes is recorded as "?", so the snapshot can still be compared.
        seen.Bytes = TallyFileBytes(st.Title, *st.Roll, st.Memory).value_or("?");
        seen.Main = Win().Text(idMainDisplay);
        seen.Memory = Win().Text(idMemoryDisplay);
        seen.TitleBox = Win().Text(idTitleBox);
        seen.Caption = Win().Caption();
        // The mode is the offset of the checked radio button from the first one; it stays 0 if
        // none is checked.
        for (int id = idModeFirst; id <= idModeLast; ++id)
            if (Win().IsChecked(id)) seen.Mode = id - idModeFirst;
        seen.AutoSubtotal = Win().FakeMenu()->IsChecked(cmAutoSubtotal);
        seen.EntryState = st.EntryState;
        // The text has six decimals, so smaller differences in the operand go unseen.
        seen.Operand = std::to_string(static_cast<double>(st.Operand));
        seen.MemoryIndex = st.MemoryIndex;
        for (long double rate : st.Options.TaxRate)
            seen.TaxRates += std::to_string(static_cast<double>(rate)) + " ";
        return seen;
    }

    // Queues the answer to a dialog, so it has to be called before the command that opens it. The
    // step is moved into the script, which may therefore outlive the caller's own copy.
    void Answer(std::function<void(TFakeWindow&)> step) {
        Platform.DialogScripts.push_back(
            [step = std::move(step)](TFakeWindow& dialog, TDialogHandler&) { step(dialog); });
    }
    void Command(int id) {
        Win().SendCommand(id);
        // A dialog the command did not open (a marker selected) answers nothing later.
        Platform.DialogScripts.clear();
    }
    void SelectLine(int line) { Roll().Select(line); }
    // A letter with Ctrl arrives as its control character: 'Z' - 'A' + 1 is 26 and 'Y' gives 25.
    // Returns what the key press reports.
    bool PressCtrl(char letter, unsigned more = 0) {
        return Platform.PressKey({vkOther, kmCtrl | more, static_cast<char>(letter - 'A' + 1)});
    }
    // The menu is opened before its text is read, so the result is what a user would see there at
    // that moment.
    std::string MenuText(int id) {
        Win().OpenMenu(mpEdit);
        return Win().FakeMenu()->Find(id)->Text;
    }
    bool MenuEnabled(int id) {
        Win().OpenMenu(mpEdit);
        return Win().FakeMenu()->IsEnabled(id);
    }
};

// One action of the random runs: what it does, and the step it is (skKeying for none).
struct TAction {
    // The kind must be the one the window records for the action, because the wording of Undo and
    // Redo is checked against it.
    const char* Name;
    TStepKind Kind;
    std::function<void(std::mt19937&)> Do;
};

} // namespace

TEST_F(UndoTest, RandomRunsOfEveryStepUndoAndRedoToWhatTheModelHolds) {
    // Two tally files to open.
    TTallyRoll fileRoll;
    {
        // The roll opens with a start marker, followed by one keyed line of 40 with a note.
        auto marker = std::make_unique<TTallyEntry>();
        marker->PrevOp = opStart;
        fileRoll.Append(std::move(marker));
        auto line = std::make_unique<TTallyEntry>();
        line->Value = line->Result = 40;
        line->Op = opAdd;
        line->Count = 1;
        line->Note = "from a file";
        fileRoll.Append(std::move(line));
    }
    // The seven registers not listed are zero.
    const long double fileMemory[10] = {1, 2, 3};
    const std::string fileA = Folder / "a.twc";
    const std::string fileB = Folder / "b.twc";
    // The two files differ in their titles alone, so opening one after the other is still a
    // visible change.
    ASSERT_TRUE(WriteTallyFile(fileA, "File A", fileRoll, fileMemory));
    ASSERT_TRUE(WriteTallyFile(fileB, "", fileRoll, fileMemory));

    // Gives 0 to n - 1, so n must be at least 1.
    auto pick = [](std::mt19937& random, int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    };
    // Any line may be chosen, a marker included. A command may then do nothing, which the model
    // allows for.
    auto anyLine = [this, pick](std::mt19937& random) {
        SelectLine(pick(random, static_cast<int>(State().Roll->Count())));
    };
    const std::vector<TAction> actions = {
        {"digits", skKeying,
         [this, pick](std::mt19937& r) {
             // Adding 1 keeps the number from being zero: 1 to 500, with ".25" added in about one
             // case of three.
             this->Keys(std::to_string(pick(r, 500) + 1) + (pick(r, 3) == 0 ? ".25" : ""));
         }},
        {"sign, backspace, CE", skKeying,
         [this, pick](std::mt19937& r) { this->Keys(std::string(1, "s<E"[pick(r, 3)])); }},
        {"operator", skTyping,
         [this, pick](std::mt19937& r) { this->Keys(std::string(1, "+-*/="[pick(r, 5)])); }},
        {"C, %, sqrt, tax key", skTyping,
         [this, pick](std::mt19937& r) { this->Keys(std::string(1, "C%rab"[pick(r, 5)])); }},
        {"memory key", skMemory,
         [this, pick](std::mt19937& r) { this->Keys(std::string(1, "MmRX"[pick(r, 4)])); }},
        {"select register", skMemory,
         [this, pick](std::mt19937& r) { this->Win().Click(idMemoryFirst + pick(r, 10)); }},
        {"amend", skAmend,
         [this, anyLine, pick](std::mt19937& r) {
             // The order matters in all actions with a dialog: select the line, queue the answer,
             // then send the command that uses both.
             anyLine(r);
             const std::string amount = std::to_string(pick(r, 90) + 1);
             this->Answer([amount](TFakeWindow& d) {
                 d.Type(idEntryAmount, amount);
                 d.Click(daOk);
             });
             this->Command(cmAmendEntry);
         }},
        {"insert", skInsert,
         [this, anyLine, pick](std::mt19937& r) {
             anyLine(r);
             const std::string amount = std::to_string(pick(r, 90) + 1);
             this->Answer([amount](TFakeWindow& d) {
                 d.Type(idEntryAmount, amount);
                 d.Click(daOk);
             });
             this->Command(cmInsertEntry);
         }},
        {"delete", skDelete,
         [this, anyLine](std::mt19937& r) {
             anyLine(r);
             this->Command(cmDeleteEntry);
         }},
        {"check", skCheck,
         [this, anyLine](std::mt19937& r) {
             anyLine(r);
             this->Command(cmCheckEntry);
         }},
        {"uncheck all", skUncheckAll, [this](std::mt19937&) { this->Command(cmUncheckAll); }},
        {"individual subtotal", skSubtotal,
         [this, anyLine](std::mt19937& r) {
             anyLine(r);
             this->Command(cmIndividualSubtotal);
         }},
        {"clear subtotals", skClearSubtotals,
         [this](std::mt19937&) { this->Command(cmClearIndividualSubtotals); }},
        {"note", skNote,
         [this, anyLine, pick](std::mt19937& r) {
             anyLine(r);
             // About one note in four is empty, so clearing a note is tried as well as writing
             // one.
             const std::string text = pick(r, 4) == 0 ? "" : "note " + std::to_string(pick(r, 99));
             this->Answer([text](TFakeWindow& d) {
                 d.Type(idNoteText, text);
                 d.Click(daOk);
             });
             this->Command(cmNotes);
         }},
        {"display mode", skDisplayMode,
         [this, pick](std::mt19937& r) { this->Command(cmModeCurrency + pick(r, 5)); }},
        {"tax rate", skTaxRate,
         [this, pick](std::mt19937& r) {
             const std::string rate = std::to_string(pick(r, 30)) + ".5";
             this->Answer([rate](TFakeWindow& d) {
                 d.Type(idTaxEdit, rate);
                 d.Click(daOk);
             });
             this->Command(cmTaxRateA + pick(r, 3));
         }},
        {"auto subtotal", skAutoSubtotal, [this](std::mt19937&) { this->Command(cmAutoSubtotal); }},
        {"paste", skPaste,
         [this, pick](std::mt19937& r) {
             this->Platform.Clipboard = std::to_string(pick(r, 1000));
             this->Command(cmPaste);
         }},
        {"macro", skMacro,
         [this, pick](std::mt19937& r) { this->Command(cmMacroExecuteFirst + pick(r, 2)); }},
        {"title", skTitle,
         [this, pick](std::mt19937& r) {
             // The focus goes into the box for the typing and then back to the tape, so the title
             // is finished within this one action.
             this->Win().MoveFocus(idTitleBox);
             this->Win().Type(idTitleBox, "Title " + std::to_string(pick(r, 50)));
             this->Win().MoveFocus(idRollList);
         }},
        {"new", skNew, [this](std::mt19937&) { this->Command(cmNew); }},
        {"open", skOpen,
         [&](std::mt19937& r) {
             // The file chooser takes its answer from this queue, so it is filled before the
             // command is sent.
             this->Platform.FileChooser.Answers.push_back(pick(r, 2) ? fileA : fileB);
             this->Command(cmOpen);
         }},
    };

    // The seed decides the whole sequence of actions, so a failure named by its seed can be
    // repeated.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        StartWithMacros();
        std::mt19937 random(seed);
        // The model: the state after each step kept, and the step that led there.
        std::vector<TSeen> states{Seen()};
        // kinds[i] is the step that led to states[i], so the two vectors always have the same
        // length and the first entry, the starting state, has no step.
        std::vector<TStepKind> kinds{skNone};
        // The index of the state the window should be in: entries before it can be undone to,
        // entries after it redone to.
        std::size_t at = 0;
        // The file is written later and in the background, so the timers are fired and the writes
        // awaited before it is read. A roll without keyed lines must leave no file.
        auto expectLiveTape = [&] {
            Platform.Timers.FireAll();
            Main->Files().WaitForWrites();
            const std::string path = Main->Files().RunningTapeFile();
            if (HasKeyedLines(*State().Roll))
                EXPECT_EQ(ReadFileText(path), Seen().Bytes);
            else
                EXPECT_FALSE(std::filesystem::exists(path));
        };
        // Undo names the step that led here and Redo the one that follows: with three states and
        // at = 1, these are kinds[1] and kinds[2].
        auto expectMenus = [&] {
            EXPECT_EQ(MenuEnabled(cmUndo), at > 0);
            EXPECT_EQ(MenuEnabled(cmRedo), at + 1 < states.size());
            EXPECT_EQ(MenuText(cmUndo), UndoMenuText(at > 0 ? kinds[at] : skNone));
            EXPECT_EQ(MenuText(cmRedo),
                      RedoMenuText(at + 1 < states.size() ? kinds[at + 1] : skNone));
        };

        for (int n = 0; n < 1000; ++n) {
            SCOPED_TRACE("action " + std::to_string(n));
            // Out of 100, 20 are undos, 10 redos and 70 other actions, so the history tends to
            // grow while being walked both ways.
            const int roll = pick(random, 100);
            if (roll < 20) {
                SCOPED_TRACE("action " + std::to_string(n) + ": undo");
                const bool can = at > 0;
                // The key counts as handled even when there is nothing to undo.
                EXPECT_TRUE(PressCtrl('Z'));
                // Nothing to undo: the key does nothing, a number keyed stays.
                if (can) {
                    // Digits keyed since the last step are no step of their own. Undo drops them
                    // and still goes back a whole step, to the state before it.
                    --at;
                    EXPECT_EQ(Seen(), states[at]);
                }
            } else if (roll < 30) {
                SCOPED_TRACE("action " + std::to_string(n) + ": redo");
                const bool can = at + 1 < states.size();
                // Both key combinations for redo are tried at random and must act alike.
                EXPECT_TRUE(pick(random, 2) ? PressCtrl('Y') : PressCtrl('Z', kmShift));
                if (can) {
                    ++at;
                    EXPECT_EQ(Seen(), states[at]);
                }
            } else {
                const TAction& action = actions[pick(random, static_cast<int>(actions.size()))];
                SCOPED_TRACE("action " + std::to_string(n) + ": " + action.Name);
                // Taken just before the action, since digits keyed earlier may have moved the
                // window away from states[at].
                const TSeen before = Seen();
                action.Do(random);
                const TSeen after = Seen();
                // An action that changed nothing (a delete of a blank line) is no step, nor
                // one that only took back a number keyed since the last step (New twice).
                if (action.Kind != skKeying && after != before && after != states[at]) {
                    // A new step discards everything that could have been redone: with five states
                    // and at = 2, three are kept, the new one is added and at becomes 3.
                    states.resize(at + 1);
                    kinds.resize(at + 1);
                    states.push_back(after);
                    kinds.push_back(action.Kind);
                    ++at;
                }
            }
            expectMenus();
            // The live tape is the tally as undone or redone.
            if (n % 50 == 49) expectLiveTape();
            // After a mismatch the model and the window have parted, so going on would only pile
            // up failures that follow from the first.
            if (HasFailure()) return;
        }

        // Undoes everything, then redoes everything. Only the two ends are compared, which shows
        // that no step is lost or gained over the full length.
        while (at > 0) {
            ASSERT_TRUE(PressCtrl('Z'));
            --at;
        }
        EXPECT_EQ(Seen(), states.front());
        while (at + 1 < states.size()) {
            ASSERT_TRUE(PressCtrl('Y'));
            ++at;
        }
        EXPECT_EQ(Seen(), states.back());
        // The window goes before the globals are reset, and the next seed starts again with an
        // empty history.
        Main.reset();
        ResetWindowGlobals();
    }
}
