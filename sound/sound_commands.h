// The commands of Options > Sound Mode.
#pragma once

#include "platform/command_map.h"

class TVoice;

enum : int {
    cmSayDigits = 3800,
    cmSayResults = 3801,
    cmSayOperators = 3802,
    cmSayMacros = 3803,
};

// Adds the rows of the four toggles, each turning its option over with its check mark.
void RegisterSoundCommands(TCommandMap& map, TVoice& voice);
