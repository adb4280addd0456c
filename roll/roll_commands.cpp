/*
 * Fills the command map with one row per roll command, each pairing an id with a call into the
 * editing, notes or find code. The actions keep references to host and find, so both must outlive
 * the map's use of them.
 */
#include "roll/roll_commands.h"

#include "roll/edit_host.h"
#include "roll/entry_editing.h"
#include "roll/find.h"
#include "roll/notes.h"

void RegisterRollCommands(TCommandMap& map, TRollEditHost& host, TFindState& find) {
    auto lineSelected = [&host] { return host.ListBox().List.Selected() >= 1; };
    auto add = [&map](int id, std::function<bool(int)> action, std::function<bool()> menuRule) {
        // First and Last are equal, so a row covers exactly one id.
        map.Add({.First = id, .Last = id, .Action = std::move(action), .MenuEnabled = menuRule});
    };
    add(cmFind, Acts([&host, &find] { FindEntry(host, find); }), nullptr);
    add(cmFindNext, Acts([&host, &find] { FindNextEntry(host, find); }), nullptr);
    add(cmAmendEntry, Acts([&host] { AmendEntry(host); }), lineSelected);
    add(cmInsertEntry, Acts([&host] { InsertEntry(host); }), lineSelected);
    add(cmDeleteEntry, Acts([&host] { DeleteEntry(host); }), lineSelected);
    add(cmCheckEntry, Acts([&host] { CheckEntry(host); }), lineSelected);
    add(cmUncheckAll, Acts([&host] { UncheckAll(host); }), nullptr);
    add(cmIndividualSubtotal, Acts([&host] { IndividualSubtotal(host); }), lineSelected);
    add(cmClearIndividualSubtotals, Acts([&host] { ClearIndividualSubtotals(host); }), nullptr);
    add(cmNotes, Acts([&host] { EditNote(host); }), lineSelected);
}
