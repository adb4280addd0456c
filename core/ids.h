// Control and command numbers of the main window that the calculator core itself touches.
// The full map of commands lives with the command map in app/.
#pragma once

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
    cmAutoSubtotal = 3400,
};
