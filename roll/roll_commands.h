// The commands of going back over the roll: entry editing, notes and find, and their rows
// in the command map.
#pragma once

#include "platform/command_map.h"

class TRollEditHost;
struct TFindState;

enum : int {
    cmFind = 2010,
    cmFindNext = 2011,
    cmAmendEntry = 2700,
    cmInsertEntry = 2701,
    cmDeleteEntry = 2702,
    cmCheckEntry = 2703,
    cmUncheckAll = 2704,
    cmIndividualSubtotal = 2705,
    cmClearIndividualSubtotals = 2706,
    cmNotes = 2750,
};

// Adds the rows of these commands. The line commands are greyed in their menu while no value
// line is selected; each one still checks the selection itself, since a button, a double
// click or a macro reaches it whatever the menu shows.
void RegisterRollCommands(TCommandMap& map, TRollEditHost& host, TFindState& find);
