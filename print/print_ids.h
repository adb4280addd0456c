// The numbers printing is reached by and the strings it shows; menus, keys and macros refer
// to the command numbers, so they never change.
#pragma once

enum : int {
    cmPrint = 1005,
    cmPrinterFont = 1006,
    cmPrinterSetup = 1007,
};

enum : int {
    strPrintDocument = 12,
    strPrinterFontTooLarge = 47,
};
