// The main window's part of the command map: the keypad, display modes, memories, tax keys,
// the options and colours and help. The other subsystems add their own rows beside these.
#include "app/app_options.h"
#include "app/command_ids.h"
#include "app/main_window.h"
#include "app/tally_app.h"
#include "app/tax_dialogs.h"
#include "app/undo_commands.h"
#include "core/options.h"
#include "desktop/desktop_commands.h"
#include "files/tally_files.h"
#include "macros/macros.h"
#include "roll/roll_commands.h"
#include "roll/roll_options.h"
#include "sound/sound_commands.h"

namespace {

// The range includes both ends. flash is flNone, flSameId for the button whose id equals the
// command number, or a button's own id.
TCommandRow Command(int first, int last, std::function<bool(int)> action, int flash = flNone) {
    return CommandRows(first, last, std::move(action), flash);
}

// The same for control ids, which live in a number space apart from the commands and have no
// flash.
TCommandRow Control(int first, int last, std::function<bool(int)> action) {
    return ControlRows(first, last, std::move(action));
}

} // namespace

// Fills the window's command map with one row for each action or range of numbers. The actions run
// long after this returns, and they hold this window and its calculator by reference, so the map
// must not be used once the window is gone. Capturing calc by reference is sound although it is a
// local name, because it is bound to the member Calc. Acts adapts an action without a result, with
// or without the id, to the bool(int) a row needs.
void TMainWindow::RegisterCommands() {
    TCommandMap& map = Commands;
    TCalculator& calc = Calc;

    // The keypad, behind its control ids; the macro language clicks these.
    map.Add(Control(idDigit0, idDigit0 + 9,
                    Acts([&calc](int id) { calc.DigitButton(id - idDigit0); })));
    map.Add(Control(idPoint, idPoint, Acts([&calc] { calc.PointKey(); })));
    map.Add(Control(idClear, idClear, Acts([&calc] { calc.ClearKey(); })));
    map.Add(Control(idClearEntry, idClearEntry, Acts([&calc] { calc.ClearEntryKey(); })));
    map.Add(Control(idBackspace, idBackspace, Acts([&calc] { calc.BackspaceKey(); })));
    map.Add(Control(idEquals, idEquals, Acts([&calc] { calc.EqualsKey(); })));
    map.Add(Control(idAdd, idAdd, Acts([&calc] { calc.AddKey(); })));
    map.Add(Control(idSubtract, idSubtract, Acts([&calc] { calc.SubtractKey(); })));
    map.Add(Control(idMultiply, idMultiply, Acts([&calc] { calc.MultiplyKey(); })));
    map.Add(Control(idDivide, idDivide, Acts([&calc] { calc.DivideKey(); })));
    map.Add(Control(idPercent, idPercent, Acts([&calc] { calc.PercentKey(); })));
    map.Add(Control(idSign, idSign, Acts([&calc] { calc.SignKey(); })));
    map.Add(Control(idSqrt, idSqrt, Acts([&calc] { calc.SqrtKey(); })));
    map.Add(Control(idMemorySubtract, idMemorySubtract, Acts([&calc] { calc.MemorySubtract(); })));
    map.Add(Control(idMemoryAdd, idMemoryAdd, Acts([&calc] { calc.MemoryAdd(); })));
    map.Add(Control(idMemoryRecall, idMemoryRecall, Acts([&calc] { calc.MemoryRecall(); })));
    map.Add(Control(idMemoryClear, idMemoryClear, Acts([&calc] { calc.MemoryClear(); })));
    map.Add(Control(idMemoryFirst, idMemoryLast,
                    Acts([&calc](int id) { calc.SelectMemory(id - idMemoryFirst); })));
    // Three keys share the row; the calculator counts them from 0.
    map.Add(Control(idTaxA, idTaxA + 2, Acts([&calc](int id) { calc.TaxKey(id - idTaxA); })));
    // The cast needs the mode controls to be numbered in the order of TDisplayMode.
    map.Add(Control(idModeFirst, idModeLast, Acts([&calc](int id) {
                        calc.SetDisplayMode(static_cast<TDisplayMode>(id - idModeFirst));
                    })));

    // Buttons that run a menu command.
    struct TForward {
        int Control, Command;
    };
    // The button dispatches the command instead of repeating its action, so button and menu cannot
    // drift apart. The command is looked up at the click, which is why its row may be added
    // further down. It is captured by value, as f is gone after the loop.
    for (TForward f : {TForward{idAllSubtotalsButton, cmAllSubtotals},
                       TForward{idEntryCountButton, cmEntryCount},
                       TForward{idSubtotalButton, cmIndividualSubtotal},
                       TForward{idNoteButton, cmNotes}, TForward{idPrintButton, cmPrint},
                       TForward{idNewButton, cmNew}, TForward{idInjectButton, cmInject}})
        map.Add(Control(f.Control, f.Control,
                        Acts([this, command = f.Command] { DispatchCommand(command); })));
    // Written out in full because Control has no parameter for the notification: only a double
    // click on the roll amends an entry.
    map.Add({.Space = TIdSpace::Control,
             .First = idRollList,
             .Last = idRollList,
             .Notification = nfDoubleClicked,
             .Action = Acts([this] { DispatchCommand(cmAmendEntry); })});

    // Keyboard commands that imitate a keypad button: the click's action, then the flash.
    auto click = [this](int id) {
        // Goes through the control's own row, so a key and a mouse click on the button do the same
        // thing.
        DispatchControl(id, nfClicked);
        return true;
    };
    // The command number is passed on as the control id without translation, so cmDigit0 + 7, or
    // 107, clicks control 107. This and the other rows that use click directly depend on the two
    // numberings being equal.
    map.Add(Command(cmDigit0, cmDigit0 + 9, click, flSameId));
    map.Add(Command(
        cmPoint, cmPoint,
        [this, click](int id) { return Calc.Format().Mode != dmCurrency && click(id); }, flSameId));
    map.Add(Command(cmClearEntry, cmClearEntry, click, flSameId));
    map.Add(Command(cmBackspace, cmBackspace, click));
    // One row for 200 to 206, from equals through the four operations and percent to sign. A new
    // command numbered inside that range would be caught here as well.
    map.Add(Command(cmEquals, cmSign, click, flSameId));
    map.Add(Command(cmMemorySubtract, cmMemoryAdd, click));
    // cmClear has a number of its own, so both the click and the flash have to name idClear.
    map.Add(Command(
        cmClear, cmClear, [click](int) { return click(idClear); }, idClear));
    // Shifts the command range onto the mode controls: cmModeTwoPlaces is 3003, two past
    // cmModeCurrency, so it clicks idModeFirst + 2.
    map.Add(Command(cmModeCurrency, cmModeSixPlaces,
                    [click](int id) { return click(idModeFirst + (id - cmModeCurrency)); }));

    // Menu commands of the main window itself.
    map.Add(Command(cmExit, cmExit, Acts([this] { Win->Close(); })));
    map.Add(Command(cmCopyRoll, cmCopyRoll, Acts([this] { CopyRoll(); })));
    map.Add(Command(cmPaste, cmPaste, Acts([this] { PasteNumber(); })));
    map.Add(Command(cmCopyResult, cmCopyResult, Acts([this] { CopyResult(); })));
    // Gives the dialog the tax key's index: cmTaxRateB, 2708, becomes 1. The button names below
    // work alike.
    map.Add(Command(cmTaxRateA, cmTaxRateC, Acts([this](int id) {
                        EditTaxRate(Platform, Win.get(), Calc, id - cmTaxRateA);
                    })));
    map.Add(Command(cmTaxButtonA, cmTaxButtonC, Acts([this](int id) {
                        EditTaxButtonName(Platform, Win.get(), Calc, id - cmTaxButtonA);
                    })));
    // The option is flipped before the view is rebuilt, so that the rebuild finds the new value.
    // The entry count below follows the same order.
    map.Add(Command(cmAllSubtotals, cmAllSubtotals, Acts([this] {
                        Box->Options.AllSubTotals = !Box->Options.AllSubTotals;
                        RebuildRollView();
                    })));
    map.Add(Command(cmEntryCount, cmEntryCount, Acts([this] {
                        Box->Options.DisplayEntryCount = !Box->Options.DisplayEntryCount;
                        RebuildRollView();
                    })));
    struct TColorCommand {
        int Command;
        // A pointer to member says which colour of a set is meant without tying the row to one
        // particular TColorSet.
        TColor TColorSet::*Member;
    };
    for (TColorCommand c : {TColorCommand{cmColorDisplay, &TColorSet::DisplayColor},
                            TColorCommand{cmColorEntries, &TColorSet::EntriesColor},
                            TColorCommand{cmColorPositive, &TColorSet::PositiveColor},
                            TColorCommand{cmColorNegative, &TColorSet::NegativeColor},
                            TColorCommand{cmColorCount, &TColorSet::CountColor}})
        map.Add(Command(c.Command, c.Command,
                        Acts([this, member = c.Member] { ChooseColorFor(member); })));
    map.Add(Command(cmColorDefault, cmColorDefault, Acts([this] { ResetColors(); })));
    map.Add(Command(cmAutoSubtotal, cmAutoSubtotal, Acts([this] { Calc.ToggleAutoSubtotal(); })));
    map.Add(Command(cmAlwaysOnTop, cmAlwaysOnTop, Acts([this] { ToggleAlwaysOnTop(); })));
    map.Add(Command(cmSelectDown, cmSelectDown, Acts([this] { Box->SelectNext(); })));
    map.Add(Command(cmSelectUp, cmSelectUp, Acts([this] { Box->SelectPrevious(); })));
    map.Add(Command(cmSelectFirst, cmSelectFirst, Acts([this] { Box->SelectFirst(); })));
    map.Add(Command(cmSelectLast, cmSelectLast, Acts([this] { Box->SelectLast(); })));
    // The sign gives the direction: -1 is a page up, 1 a page down.
    map.Add(Command(cmSelectPageUp, cmSelectPageUp, Acts([this] { Box->SelectPage(-1); })));
    map.Add(Command(cmSelectPageDown, cmSelectPageDown, Acts([this] { Box->SelectPage(1); })));
    // HelpFile is read when the command runs, so it may be set after the commands are registered.
    map.Add(Command(cmHelpIndex, cmHelpIndex, Acts([this] {
                        Platform.ShowHelp(Win.get(), AppOptions.HelpFile, THelpRequest::Index, 0);
                    })));
    map.Add(Command(cmHelpKeyboard, cmHelpKeyboard, Acts([this] {
                        Platform.ShowHelp(Win.get(), AppOptions.HelpFile, THelpRequest::Context,
                                          99);
                    })));
    map.Add(Command(cmHelpUsing, cmHelpUsing, Acts([this] {
                        Platform.ShowHelp(Win.get(), AppOptions.HelpFile, THelpRequest::HelpOnHelp,
                                          0);
                    })));
    map.Add(Command(cmAbout, cmAbout, Acts([this] { ShowAbout(); })));
    // These calls add the rows for commands that are only dispatched above, such as cmAmendEntry
    // for the double click and cmPrint for its button. Without them those controls would dispatch
    // a number that has no row.
    RegisterUndoCommands(map, Calc);
    RegisterPrintCommands(map, RollPrinter);

    RegisterRollCommands(map, RollEditHost, FindState);
    RegisterSoundCommands(map, Sound);
    RegisterDesktopCommands(map, Inject, DesktopHost, Platform, Platform.Processes());
    RegisterFileCommands(map, TallyFiles);
    RegisterMacroCommands(map, MacroStore);
}
