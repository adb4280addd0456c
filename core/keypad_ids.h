// The numbers of the keypad's controls and displays in the main window, and of the keyboard's
// Esc command. The menus, the keyboard and the macro language refer to them, so they never
// change.
#pragma once

// Controls of the keypad and the displays.
enum : int {
    idDigit0 = 100, // buttons 100..109
    idPoint = 110,
    idClear = 130,
    idClearEntry = 131,
    idBackspace = 132,
    idEquals = 200,
    idAdd = 201,
    idSubtract = 202,
    idMultiply = 203,
    idDivide = 204,
    idPercent = 205,
    idSign = 206,
    idModeFirst = 300, // radio buttons 300..304, one per display mode
    idModeLast = 304,
    idMainDisplay = 500,
    idMemoryDisplay = 501,
    idMemorySubtract = 601,
    idMemoryAdd = 602,
    idMemoryRecall = 603,
    idMemoryClear = 604,
    idSqrt = 666,
    idTaxA = 701,         // tax buttons 701..703
    idMemoryFirst = 2000, // radio buttons 2000..2009
    idMemoryLast = 2009,
};

// Esc: the action of the C button, which it shows pressed.
enum : int {
    cmClear = 2100,
};
