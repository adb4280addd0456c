/*
 * Ties the two inject commands and the "MS" button to their handlers in the command map.
 */
#include "desktop/desktop_commands.h"

#include "desktop/calculator_handoff.h"
#include "desktop/inject.h"
#include "platform/process.h"
#include "platform/program_info.h"

// The handlers hold references, so inject, host, program and processes must outlive every call
// made through the map.
void RegisterDesktopCommands(TCommandMap& map, TInject& inject, TDesktopHost& host,
                             TProgramInfo& program, TProcessStarter& processes) {
    map.Add(CommandRows(cmInject, cmInject, Acts([&inject] { inject.InjectResult(); })));
    map.Add(CommandRows(cmDefineInjectTarget, cmDefineInjectTarget,
                        Acts([&inject] { inject.DefineInjectTarget(); })));
    map.Add(ControlRows(
        idWindowsCalculator, idWindowsCalculator,
        Acts([&host, &program, &processes] { OpenWindowsCalculator(host, program, processes); })));
}
