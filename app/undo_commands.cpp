/*
 * Builds the Undo and Redo menu texts from the kind of step, and binds the two commands to the
 * calculator. Templates and step names stay in English here and are translated each time a text is
 * built. The command rows ask the calculator's history when they are called, so they keep no copy
 * of its state.
 */
#include "app/undo_commands.h"

#include "app/command_ids.h"
#include "core/calculator.h"
#include "platform/command_map.h"
#include "platform/translation.h"

#include <array>

namespace {

constexpr const char* UndoPlain = TrNoop("&Undo\tCtrl+Z");
constexpr const char* RedoPlain = TrNoop("Re&do\tCtrl+Y");
// %s is the step's name.
constexpr const char* UndoNamed = TrNoop("&Undo %s\tCtrl+Z");
constexpr const char* RedoNamed = TrNoop("Re&do %s\tCtrl+Y");

// The name of each kind of step, as the menus call the action.
constexpr std::array<const char*, skStepKinds> StepNames = {
    nullptr,                              // skNone
    nullptr,                              // skKeying
    nullptr,                              // skHistory
    TrNoop("Typing"),                     // skTyping
    TrNoop("Memory"),                     // skMemory
    TrNoop("Amend Entry"),                // skAmend
    TrNoop("Insert Entry"),               // skInsert
    TrNoop("Delete Entry"),               // skDelete
    TrNoop("Check Entry"),                // skCheck
    TrNoop("Uncheck All"),                // skUncheckAll
    TrNoop("Individual Subtotal"),        // skSubtotal
    TrNoop("Clear Individual Subtotals"), // skClearSubtotals
    TrNoop("Notes"),                      // skNote
    TrNoop("Display Mode"),               // skDisplayMode
    TrNoop("Tax Rate"),                   // skTaxRate
    TrNoop("Tax Button"),                 // skTaxButton
    TrNoop("Auto Subtotal"),              // skAutoSubtotal
    TrNoop("Paste"),                      // skPaste
    TrNoop("Macro"),                      // skMacro
    TrNoop("Title"),                      // skTitle
    TrNoop("New"),                        // skNew
    TrNoop("Open"),                       // skOpen
};

// With skDelete and UndoNamed, "Delete Entry" replaces the two characters at index 6, giving
// "&Undo Delete Entry\tCtrl+Z" in English.
std::string MenuText(TStepKind kind, const char* plain, const char* named) {
    // The kind is the index, so the table's rows must keep the order of TStepKind. A kind past the
    // end, or one with a null name, gets the plain text.
    const char* name = kind < StepNames.size() ? StepNames[kind] : nullptr;
    if (!name) return Tr(plain);
    std::string text = Tr(named);
    const std::size_t at = text.find("%s");
    // The name goes wherever the translation puts %s; a translation without it is shown as it
    // stands.
    if (at != std::string::npos) text.replace(at, 2, Tr(name));
    return text;
}

} // namespace

std::string UndoMenuText(TStepKind kind) {
    return MenuText(kind, UndoPlain, UndoNamed);
}

std::string RedoMenuText(TStepKind kind) {
    return MenuText(kind, RedoPlain, RedoNamed);
}

// The lambdas hold calc by reference, so it must outlive their use by the map.
void RegisterUndoCommands(TCommandMap& map, TCalculator& calc) {
    map.Add({.Space = TIdSpace::Command,
             .First = cmUndo,
             .Last = cmUndo,
             .Action = [&calc](int) { return calc.Undo(); },
             .MenuEnabled = [&calc] { return calc.History().CanUndo(); }});
    map.Add({.Space = TIdSpace::Command,
             .First = cmRedo,
             .Last = cmRedo,
             .Action = [&calc](int) { return calc.Redo(); },
             .MenuEnabled = [&calc] { return calc.History().CanRedo(); }});
}
