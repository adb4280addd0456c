/*
 * Builds the main menu bar as plain data and finds a command's item in it. Small helpers make one
 * entry each, and MakeMainMenu nests their results into popups, so the layout of the code is the
 * layout of the menu. MainMenu builds that tree on its first call and hands out the same constant
 * one afterwards. Both FindMenuItem overloads end in FindIn, which walks a popup's entries and
 * their submenus. What they return points into the tree, so the tree must outlive it.
 */
#include "app/menu_table.h"

#include "app/command_ids.h"
#include "files/kept_tape_list.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// The braces are filled by position: kind, command id, text, submenu items. A command has no
// submenu, hence the empty last pair.
TMenuItem Item(int id, std::string text) {
    return {TMenuItem::Command, id, std::move(text), {}};
}
// An item whose check mark shows an option's state.
TMenuItem Toggle(int id, std::string text) {
    return {TMenuItem::Command, id, std::move(text), {}, true};
}
TMenuItem Separator() {
    // Id 0 is only a filler, as in Info and Popup: FindIn accepts nothing but the kind Command, so
    // none of the three can match a search, not even one for 0.
    return {TMenuItem::Separator, 0, {}, {}};
}
TMenuItem Info(std::string text) {
    return {TMenuItem::Info, 0, std::move(text), {}};
}
TMenuItem Popup(std::string text, std::vector<TMenuItem> items) {
    return {TMenuItem::Popup, 0, std::move(text), std::move(items)};
}

// The resource holds twelve placeholders per macro submenu; start-up replaces them.
TMenuItem MacroPopup(std::string text, int firstId) {
    std::vector<TMenuItem> items;
    // Ids run on from firstId: macro 1 gets firstId and macro 12 gets firstId + 11, so each
    // submenu needs twelve consecutive ids. Only 1 to 9 get a mnemonic; in "Macro &10" it would be
    // the 1 again, which Macro 1 already has.
    for (int n = 1; n <= 12; ++n)
        items.push_back(Item(firstId + n - 1, n <= 9 ? "Macro &" + std::to_string(n)
                                                     : "Macro " + std::to_string(n)));
    return Popup(std::move(text), std::move(items));
}

// The order of the popups matters: FindMenuItem reports it as the bar position, from File at 0 to
// Help at 5. In a text, & stands before the mnemonic letter and a tab before the shortcut.
TMenuTemplate MakeMainMenu() {
    return {
        Popup("&File",
              {
                  Item(cmNew, "&New"),
                  Item(cmOpen, "&Open..."),
                  // Filled from the folder each time the File menu opens.
                  Popup("&Kept Tapes",
                        {
                            Info(KeptTapesNoneText),
                            Separator(),
                            Item(cmKeptTapesFolder, KeptTapesFolderText),
                        }),
                  Item(cmSave, "&Save"),
                  Item(cmSaveAs, "Save &as..."),
                  Separator(),
                  Item(cmPrint, "&Print\tCtrl+P"),
                  Item(cmPrinterFont, "Printer &Font"),
                  Item(cmPrinterSetup, "Printer Set&up..."),
                  Separator(),
                  Item(cmExit, "E&xit"),
              }),
        Popup("&Edit",
              {
                  // Their texts name the step they would undo or redo (app/undo_commands.h).
                  Item(cmUndo, "&Undo\tCtrl+Z"),
                  Item(cmRedo, "Re&do\tCtrl+Y"),
                  Separator(),
                  Item(cmCopyRoll, "&Copy"),
                  Item(cmCopyResult, "Copy &Result\tCtrl+Ins"),
                  Item(cmPaste, "&Paste\tShift+Ins"),
                  Item(cmInject, "In&ject"),
                  Separator(),
                  Item(cmFind, "&Find"),
                  Item(cmFindNext, "Find &Next"),
              }),
        Popup("E&ntries",
              {
                  Item(cmAmendEntry, "&Amend Entry\tCtrl+Enter"),
                  Item(cmInsertEntry, "&Insert Entry\tIns"),
                  Item(cmDeleteEntry, "&Delete Entry\tCtrl+Del"),
                  Separator(),
                  Item(cmCheckEntry, "&Check Entry\tCtrl+Space"),
                  Item(cmUncheckAll, "&Uncheck All\tCtrl+U"),
                  Separator(),
                  Item(cmIndividualSubtotal, "Individual &Subtotal\tCtrl+S"),
                  Item(cmClearIndividualSubtotals, "C&lear Individual Subtotals\tCtrl+I"),
                  Separator(),
                  Item(cmNotes, "&Notes\tCtrl+N"),
                  Info("(QuickView with Right Mouse Button)"),
                  Separator(),
                  Item(cmTaxRateA, "Set Tax Rate \"a\""),
                  Item(cmTaxRateB, "Set Tax Rate \"b\""),
                  Item(cmTaxRateC, "Set Tax Rate \"c\""),
              }),
        Popup("&Macros",
              {
                  MacroPopup("&Execute", cmMacroExecuteFirst),
                  Info("(Also F1 - F12 and Shift F1-F12)"),
                  Separator(),
                  MacroPopup("&Define", cmMacroDefineFirst),
                  MacroPopup("&Import", cmMacroImportFirst),
                  MacroPopup("E&xport", cmMacroExportFirst),
              }),
        Popup("&Options",
              {
                  Popup("&Display Mode",
                        {
                            Item(cmModeCurrency, "&Currency\tCtrl+A"),
                            Item(cmModeFloating, "&Floating\tCtrl+F"),
                            Item(cmModeTwoPlaces, "&2 Decimal Places\tCtrl+F2"),
                            Item(cmModeFourPlaces, "&4 Decimal Places\tCtrl+F4"),
                            Item(cmModeSixPlaces, "&6 Decimal Places\tCtrl+F6"),
                        }),
                  Popup("&Paper Mode",
                        {
                            Item(cmAllSubtotals, "&All SubTotals\tCtrl+L"),
                            Item(cmEntryCount, "Display Entry &Count\tCtrl+E"),
                        }),
                  Popup("So&und Mode",
                        {
                            Toggle(cmSayDigits, "Say &Digits"),
                            Toggle(cmSayOperators, "Say &Operators"),
                            Toggle(cmSayResults, "Say &Results"),
                            Toggle(cmSayMacros, "Say &Macros"),
                        }),
                  Popup("&Colors",
                        {
                            Item(cmColorDisplay, "&Display"),
                            Item(cmColorEntries, "&Entries"),
                            Item(cmColorPositive, "P&ositive"),
                            Item(cmColorNegative, "&Negative"),
                            Item(cmColorCount, "&Count"),
                            Separator(),
                            Item(cmColorDefault, "Defaul&t"),
                        }),
                  Popup("Tax &Button Names",
                        {
                            Item(cmTaxButtonA, "Tax Button \"&a\""),
                            Item(cmTaxButtonB, "Tax Button \"&b\""),
                            Item(cmTaxButtonC, "Tax Button \"&c\""),
                        }),
                  Separator(),
                  Item(cmDefineInjectTarget, "Define &Inject Target"),
                  Separator(),
                  Toggle(cmAutoSubtotal, "Auto &Subtotal\tCtrl+O"),
                  Toggle(cmAlwaysOnTop, "Always On &Top\tCtrl+T"),
              }),
        Popup("&Help",
              {
                  Item(cmHelpIndex, "&Index"),
                  Item(cmHelpKeyboard, "&Keyboard"),
                  Item(cmHelpUsing, "&Using Help"),
                  Separator(),
                  Item(cmAbout, "&About..."),
              }),
    };
}

// Goes depth first, in menu order: a popup's whole subtree is searched before the entry after it,
// so of two commands with the same id the earlier one is found.
const TMenuItem* FindIn(const std::vector<TMenuItem>& items, int commandId) {
    for (const auto& item : items) {
        if (item.Kind == TMenuItem::Command && item.Id == commandId) return &item;
        // A miss inside a submenu does not end the loop; the search goes on with the next entry.
        if (item.Kind == TMenuItem::Popup)
            if (const TMenuItem* found = FindIn(item.Items, commandId)) return found;
    }
    return nullptr;
}

} // namespace

// The local static is built once, even when threads race for the first call. It is const and lives
// until the program ends, so pointers into it stay valid for the whole run.
const TMenuTemplate& MainMenu() {
    static const TMenuTemplate menu = MakeMainMenu();
    return menu;
}

// Searches only what the bar's popups hold, not the bar's own entries. For cmSayDigits, the match
// comes at i = 4, inside the Sound Mode submenu of Options, and barPosition receives 4.
const TMenuItem* FindMenuItem(const TMenuTemplate& menu, int commandId, int* barPosition) {
    for (std::size_t i = 0; i < menu.size(); ++i)
        if (const TMenuItem* found = FindIn(menu[i].Items, commandId)) {
            // Null suits callers that want only the item. After a miss the variable is left
            // untouched, so test the result before using it.
            if (barPosition) *barPosition = static_cast<int>(i);
            return found;
        }
    return nullptr;
}

// The texts in this menu are untranslated; CommandConfirmation, for one, passes the text it finds
// through Tr.
const TMenuItem* FindMenuItem(int commandId, int* barPosition) {
    return FindMenuItem(MainMenu(), commandId, barPosition);
}
