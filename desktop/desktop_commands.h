// The commands that reach other programs: inject a result, define the inject target, and the
// "MS" key's hand-off to a calculator; their rows in the command map.
#pragma once

#include "platform/command_map.h"

class TDesktopHost;
class TInject;
class TProcessStarter;
class TProgramInfo;

enum : int {
    cmInject = 2004,
    cmDefineInjectTarget = 3784,
    idWindowsCalculator = 2222, // the "MS" button
};

void RegisterDesktopCommands(TCommandMap& map, TInject& inject, TDesktopHost& host,
                             TProgramInfo& program, TProcessStarter& processes);
