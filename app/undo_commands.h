// Edit > Undo and Redo: their rows in the command map, and their texts, which say what the
// next undo or redo would take back or make again.
#pragma once

#include "core/tally_history.h"

#include <string>

class TCalculator;
class TCommandMap;

// "Undo Delete Entry\tCtrl+Z" in the user's language; "Undo" alone with nothing to undo.
std::string UndoMenuText(TStepKind kind);
std::string RedoMenuText(TStepKind kind);

// The rows of cmUndo and cmRedo, each greyed while the history has no such step.
void RegisterUndoCommands(TCommandMap& map, TCalculator& calc);
