// Command numbers of the menu and the accelerator table, and the main window's control
// numbers. Macros and menus refer to the numbers, so they never change.
#pragma once

#include "core/keypad_ids.h"
#include "desktop/desktop_commands.h"
#include "files/file_ids.h"
#include "macros/macro_ids.h"
#include "print/print_ids.h"
#include "roll/roll_commands.h"
#include "sound/sound_commands.h"

// Commands. Those below 2100 and 601, 602 share their number with the keypad button they
// imitate; the two number spaces are kept apart by the dispatcher.
enum : int {
    cmDigit0 = 100, // 100..109
    cmPoint = 110,
    cmClearEntry = 131,
    cmBackspace = 132,
    cmEquals = 200,
    cmAdd = 201,
    cmSubtract = 202,
    cmMultiply = 203,
    cmDivide = 204,
    cmPercent = 205,
    cmSign = 206,
    cmMemorySubtract = 601,
    cmMemoryAdd = 602,
    // cmClear (2100, Esc) is beside the keypad's controls in core/keypad_ids.h.

    // 1001..1004 are the tally files' (files/file_ids.h), 1005..1007 printing's (print/print_ids.h)
    cmExit = 1008,

    cmCopyRoll = 2002,
    cmPaste = 2003,
    cmCopyResult = 2005,
    // 2010 and 2011 are Find's (roll/roll_commands.h).
    cmUndo = 2012,
    cmRedo = 2013,

    cmTaxRateA = 2707, // 2707..2709 for keys a, b, c
    cmTaxRateB = 2708,
    cmTaxRateC = 2709,

    cmModeCurrency = 3001, // 3001..3005 in display mode order
    cmModeFloating = 3002,
    cmModeTwoPlaces = 3003,
    cmModeFourPlaces = 3004,
    cmModeSixPlaces = 3005,
    cmAllSubtotals = 3100,
    cmEntryCount = 3200,
    cmColorDisplay = 3301,
    cmColorEntries = 3303,
    cmColorPositive = 3304,
    cmColorNegative = 3305,
    cmColorCount = 3306,
    cmColorDefault = 3309,
    cmAutoSubtotal = 3400,
    cmAlwaysOnTop = 3500,
    cmTaxButtonA = 3601, // 3601..3603 for keys a, b, c
    cmTaxButtonB = 3602,
    cmTaxButtonC = 3603,
    // cmSayDigits .. cmSayMacros (3800..3803) are in sound/sound_commands.h.

    cmSelectDown = 5550,
    cmSelectUp = 5551,
    cmSelectFirst = 5552,
    cmSelectLast = 5553,
    cmSelectPageUp = 5554,
    cmSelectPageDown = 5555,

    // 6001..6399, the macros' commands, are in macros/macro_ids.h.

    cmHelpIndex = 9001,
    cmHelpKeyboard = 9002,
    cmHelpUsing = 9005,
    cmAbout = 9999,
};

// Controls of the main window beyond those the calculator core touches.
enum : int {
    idModeGroup = 111,
    idMemoryGroup = 112,
    idInjectButton = 274,
    idNoteButton = 275,
    idAllSubtotalsButton = 310,
    idEntryCountButton = 320,
    idSubtotalButton = 330,
    idPrintButton = 340,
    idNewButton = 341,
    idTitleBox = 783,
    idRollList = 800,
    idPasteField = 888,
};

// Positions of the menu bar's popups, and of the macro submenus inside Macros.
enum : int {
    mpFile = mpFileMenu,
    mpEdit = 1,
    mpEntries = 2,
    mpMacros = mpMacrosMenu,
    mpOptions = 4,
    mpHelp = 5,
    // The Kept Tapes submenu inside File is in files/file_ids.h, the macro submenus inside
    // Macros in macros/macro_ids.h.
};
