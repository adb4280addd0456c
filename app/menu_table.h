// The main window's menu bar as data, before the macro submenus are refilled.
#pragma once

#include "platform/resources.h"

const TMenuTemplate& MainMenu();

// The item of a command in a menu, searched through every submenu; barPosition (when given)
// receives the position of the top-level popup that holds it. Null when no item has it.
const TMenuItem* FindMenuItem(const TMenuTemplate& menu, int commandId, int* barPosition);
// The same in MainMenu().
const TMenuItem* FindMenuItem(int commandId, int* barPosition);
