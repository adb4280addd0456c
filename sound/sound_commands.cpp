/*
 * Routes the four toggle commands to one handler and binds the speech flags to settings rows; both
 * hold references, so the voice and the options must outlive them.
 */
#include "sound/sound_commands.h"

#include "sound/voice.h"

void RegisterSoundCommands(TCommandMap& map, TVoice& voice) {
    map.Add(
        CommandRows(cmSayDigits, cmSayMacros, Acts([&voice](int id) { voice.ToggleCommand(id); })));
}

TProfileTable SpeechRows(TSayOptions& say) {
    using K = TProfileKind;
    return {
        {"Options", "SayDigits", K::pkFlag, &say.Digits},
        {"Options", "SayResults", K::pkFlag, &say.Results},
        {"Options", "SayOperators", K::pkFlag, &say.Operators},
        {"Options", "SayMacros", K::pkFlag, &say.Macros},
    };
}
