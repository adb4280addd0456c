/*
 * Adds three rows to the command map, tying two commands and one control to injection and the
 * calculator hand-off. The actions hold references, so inject, host and platform must outlive the
 * rows.
 */
#include "desktop/desktop_commands.h"

#include "desktop/calculator_handoff.h"
#include "desktop/inject.h"
#include "platform/platform.h"

void RegisterDesktopCommands(TCommandMap& map, TInject& inject, TDesktopHost& host,
                             TPlatform& platform) {
    auto row = [](TIdSpace space, int id, std::function<bool(int)> action) {
        TCommandRow r;
        r.Space = space;
        // First and Last are the same, so each row answers to a single id.
        r.First = r.Last = id;
        r.Action = std::move(action);
        r.Owner = "desktop";
        return r;
    };
    map.Add(row(TIdSpace::Command, cmInject, Acts([&inject] { inject.InjectResult(); })));
    map.Add(row(TIdSpace::Command, cmDefineInjectTarget,
                Acts([&inject] { inject.DefineInjectTarget(); })));
    map.Add(row(TIdSpace::Control, idWindowsCalculator, Acts([&host, &platform] {
                    OpenWindowsCalculator(host, platform, platform.Processes());
                })));
}
