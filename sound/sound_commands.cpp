/*
 * Ties the four speech toggles to their menu commands and to their entries in the settings.
 */
#include "sound/sound_commands.h"

#include "sound/voice.h"

void RegisterSoundCommands(TCommandMap& map, TVoice& voice) {
    TCommandRow row;
    // One row covers the whole range, so the four ids must stay consecutive.
    row.First = cmSayDigits;
    row.Last = cmSayMacros;
    // The action keeps a reference: the voice must outlive the row.
    row.Action = Acts([&voice](int id) { voice.ToggleCommand(id); });
    row.Owner = "sound";
    map.Add(std::move(row));
}

TProfileTable SpeechRows(TSayOptions& say) {
    using K = TProfileKind;
    // The rows point into say, which must outlive the table.
    return {
        {"Options", "SayDigits", K::pkFlag, &say.Digits},
        {"Options", "SayResults", K::pkFlag, &say.Results},
        {"Options", "SayOperators", K::pkFlag, &say.Operators},
        {"Options", "SayMacros", K::pkFlag, &say.Macros},
    };
}
