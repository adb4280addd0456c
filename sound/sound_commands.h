// The commands of Options > Sound Mode.
#pragma once

#include "core/speech.h"
#include "platform/command_map.h"
#include "platform/profile_table.h"

class TVoice;

enum : int {
    cmSayDigits = 3800,
    cmSayResults = 3801,
    cmSayOperators = 3802,
    cmSayMacros = 3803,
};

// Adds the rows of the four toggles, each turning its option over with its check mark.
// The speech options' part of the settings table, in section Options.
TProfileTable SpeechRows(TSayOptions& say);

void RegisterSoundCommands(TCommandMap& map, TVoice& voice);
