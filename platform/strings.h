// The string table: every text the program shows, looked up by number.
#pragma once

#include <string>

// Longest text a string may hold; callers may rely on it for their own buffers.
constexpr int MaxStringLength = 199;

// The text of string n in the user's language; empty for a number the table does not hold.
std::string LoadString(int n);
// The text of string n as the program has it, untranslated.
std::string LoadEnglishString(int n);

// text with its first "%s" or "%d" replaced by value; unchanged without one.
std::string FillPlaceholder(std::string text, const std::string& value);

// String n for a count ("%d" takes it) in the user's language, in the plural form the count
// takes; in English the table's text, or for 1 the singular the table keeps beside it.
std::string LoadCountString(int n, long count);
// The English singular of string n ("%d" for 1), empty for a string without one.
std::string LoadEnglishSingular(int n);

// Messages made of pieces of the table around a value, each translated as one sentence with
// "%s" for the value, so that a language words it whole with its own quotation marks: Find's
// "not found" (20, the value, 21; 22 too after a selection) and the tax dialogs' captions (28,
// the key's letter, a closing quote; 30, the letter, 31).
enum TSentence : int { snNotFound, snNotFoundAfterSelection, snTaxRateCaption, snTaxButtonCaption };
constexpr TSentence AllSentences[] = {snNotFound, snNotFoundAfterSelection, snTaxRateCaption,
                                      snTaxButtonCaption};
// The English sentence with "%s" for the value: the pieces as the table has them, where two
// spaces meet one, and no space at the end.
std::string EnglishSentence(TSentence sentence);
std::string LoadSentence(TSentence sentence, const std::string& value);
// Whether string n is one of those pieces, never shown on its own.
bool IsSentencePiece(int n);

// The numbers code looks up. strDivideByZero (24), strOverflow (25), strNegativeRoot (44) and
// strRollFull (46) are named beside the roll model that reports them (core/tally_roll.h),
// strPrintDocument (12) and strPrinterFontTooLarge (47) beside printing (print/print_ids.h).
enum : int {
    strNoSound = 1,
    strError = 2,
    strNoMemory = 3,
    strWaveOpenFailed = 4, // "%u" takes the device's error code
    strFileReadFailed = 5,
    strNotTallyFile = 6,
    strCouldNotSaveFile = 7,
    strCannotLoadMacros = 8,
    strCouldNotSaveMacros = 9,
    strLoadTallyTitle = 10,
    strSaveTallyTitle = 11,
    strMacroUndefined = 13, // "%d" takes the macro number
    strAmendEntry = 14,
    strInsertEntry = 15,
    strClipboardNotNumber = 16,
    strInjectTargetGone = 17,
    strFindNotFoundStart = 20,
    strFindNotFoundEnd = 21,
    strFindNotFoundBetween = 22,
    strNoPreviousFind = 23,
    strInvalidNumber = 26,
    strMacroCaption = 27, // "%d" takes the macro number
    strTaxRateCaption = 28,
    strInvalidTaxRate = 29,
    strTaxButtonCaption = 30,
    strTaxButtonCaptionEnd = 31,
    strFindNotNumeric = 32,
    strTaxLegendA = 33, // 33..35, the default legends of keys a, b, c
    strTaxLegendB = 34,
    strTaxLegendC = 35,
    strEntryNotNumeric = 36,
    strExportMacroTitle = 37,
    strNotExportedMacro = 38,
    strExecute = 39,
    strDefine = 40,
    strImport = 41,
    strExport = 42,
    strNoInjectTarget = 43,
    strRestoreRunningTape = 48, // "%d" takes the number of lines
    strProgramName = 49,
    strDamagedMacrosKept = 50, // "%s" takes the path of the file kept
    strInjectTargetNotInFront = 51,
    strImportMacroTitle = 52,
    strMacrosNotReadable = 70, // "%s" takes the path of the macro file
    // Why a save failed (SaveFailureReason).
    strDiskFull = 80,
    strDiskReadOnly = 81,
    strNoWritePermission = 82,
    strNameTooLong = 83,
    strFileBusy = 84,
    strFolderMissing = 85,
    strTapeNotKept = 86,      // "%s" takes the folder of the kept tapes
    strTapesWillNotKeep = 87, // "%s" takes the folder of the kept tapes
    strReadingSlowly = 88,    // "%s" takes the file's path
};
