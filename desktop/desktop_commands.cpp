#include "desktop/desktop_commands.h"

#include "desktop/calculator_handoff.h"
#include "desktop/inject.h"
#include "platform/platform.h"

void RegisterDesktopCommands(TCommandMap& map, TInject& inject, TDesktopHost& host,
                             TPlatform& platform) {
    map.Add(CommandRows(cmInject, cmInject, Acts([&inject] { inject.InjectResult(); })));
    map.Add(CommandRows(cmDefineInjectTarget, cmDefineInjectTarget,
                        Acts([&inject] { inject.DefineInjectTarget(); })));
    map.Add(ControlRows(idWindowsCalculator, idWindowsCalculator, Acts([&host, &platform] {
                            OpenWindowsCalculator(host, platform, platform.Processes());
                        })));
}
