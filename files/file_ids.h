// The numbers the tally files are reached by; menus, keys and macros refer to them, so they
// never change.
#pragma once

enum : int {
    cmNew = 1001,
    cmOpen = 1002,
    cmSave = 1003,
    cmSaveAs = 1004,
};
