// The numbers the macros are reached by: their commands and their place in the menu bar.
// Menus, the F-keys and tests refer to them, so they never change.
#pragma once

enum : int {
    // Macro n (1..24) is First + n - 1 in each submenu; More... ends each submenu.
    cmMacroExecuteFirst = 6001,
    cmMacroExecuteLast = 6024,
    cmMacroExecuteMore = 6099,
    cmMacroDefineFirst = 6101,
    cmMacroDefineLast = 6124,
    cmMacroDefineMore = 6199,
    cmMacroImportFirst = 6201,
    cmMacroImportLast = 6224,
    cmMacroImportMore = 6299,
    cmMacroExportFirst = 6301,
    cmMacroExportLast = 6324,
    cmMacroExportMore = 6399,
};

// Macros reachable from the menus and the F-keys.
constexpr int MenuMacroCount = 24;

// The Macros menu in the menu bar, and its four submenus inside it.
enum : int {
    mpMacrosMenu = 3,
    mpMacroExecute = 0,
    mpMacroDefine = 3,
    mpMacroImport = 4,
    mpMacroExport = 5,
};
