/*
 * Turns a keystroke into a command number by looking it up in one table, whose rows name either a
 * virtual key or a character. The table is built on first use and then shared unchanged. Matching
 * makes two passes, virtual keys before characters, and takes the first row that fits, so row
 * order matters where two rows could fit the same character. Virtual-key rows compare the
 * modifiers exactly, while character rows ignore Ctrl, and Shift too unless the row names it.
 */
#include "app/accelerators.h"

#include "app/command_ids.h"

namespace {

TAccelerator Vk(TVirtualKey key, unsigned modifiers, int command) {
    return {TAccelerator::akVirtualKey, key, modifiers, 0, command};
}

TAccelerator Ch(char c, int command, unsigned modifiers = 0) {
    return {TAccelerator::akChar, vkNone, modifiers, c, command};
}

// Ctrl with a letter produces its control code.
constexpr char Ctrl(char letter) {
    // 'P' is 80 and 'A' is 65, so Ctrl('P') is 16. The letter must be a capital.
    return static_cast<char>(letter - 'A' + 1);
}

TVirtualKey Offset(TVirtualKey first, int n) {
    // Relies on consecutive key codes, both for the digits from vkNumpad0 and for the function
    // keys from vkF1.
    return static_cast<TVirtualKey>(first + n);
}

std::vector<TAccelerator> MakeTable() {
    std::vector<TAccelerator> t;
    for (int d = 0; d < 10; ++d) {
        t.push_back(Ch(static_cast<char>('0' + d), cmDigit0 + d));
        t.push_back(Vk(Offset(vkNumpad0, d), 0, cmDigit0 + d));
    }
    t.push_back(Ch('.', cmPoint));
    t.push_back(Ch(',', cmPoint));
    t.push_back(Vk(vkDecimal, 0, cmPoint));
    t.push_back(Vk(vkDelete, 0, cmClearEntry));
    t.push_back(Vk(vkBack, 0, cmBackspace));
    t.push_back(Vk(vkEscape, 0, cmClear));
    t.push_back(Vk(vkReturn, 0, cmEquals));
    t.push_back(Ch('+', cmAdd));
    t.push_back(Vk(vkAdd, 0, cmAdd));
    t.push_back(Ch('-', cmSubtract));
    t.push_back(Vk(vkSubtract, 0, cmSubtract));
    t.push_back(Ch('*', cmMultiply));
    t.push_back(Vk(vkMultiply, 0, cmMultiply));
    t.push_back(Ch('/', cmDivide));
    t.push_back(Vk(vkDivide, 0, cmDivide));
    t.push_back(Ch('%', cmPercent));
    t.push_back(Vk(vkPause, 0, cmPercent));
    // Ctrl with minus needs a virtual-key row: the character pass ignores Ctrl, so a stroke that
    // also yields '-' would end up as cmSubtract.
    t.push_back(Vk(vkMinus, kmCtrl, cmSign));
    t.push_back(Ch('-', cmMemorySubtract, kmAlt));
    t.push_back(Ch('+', cmMemoryAdd, kmAlt));

    t.push_back(Ch(Ctrl('P'), cmPrint));
    // Ctrl+Shift+Z before Ctrl+Z, which would take it too.
    t.push_back(Ch(Ctrl('Z'), cmRedo, kmShift));
    t.push_back(Ch(Ctrl('Z'), cmUndo));
    t.push_back(Ch(Ctrl('Y'), cmRedo));
    t.push_back(Vk(vkInsert, kmShift, cmPaste));
    t.push_back(Ch(Ctrl('V'), cmPaste));
    t.push_back(Vk(vkHome, kmCtrl, cmInject));
    t.push_back(Vk(vkBack, kmCtrl, cmInject));
    t.push_back(Vk(vkInsert, kmCtrl, cmCopyResult));
    t.push_back(Ch(Ctrl('C'), cmCopyResult));
    t.push_back(Vk(vkReturn, kmCtrl, cmAmendEntry));
    t.push_back(Vk(vkInsert, 0, cmInsertEntry));
    t.push_back(Vk(vkDelete, kmCtrl, cmDeleteEntry));
    t.push_back(Vk(vkSpace, kmCtrl, cmCheckEntry));
    t.push_back(Ch(Ctrl('U'), cmUncheckAll));
    t.push_back(Ch(Ctrl('S'), cmIndividualSubtotal));
    t.push_back(Ch(Ctrl('I'), cmClearIndividualSubtotals));
    t.push_back(Ch(Ctrl('R'), cmTaxRateA));
    t.push_back(Ch(Ctrl('N'), cmNotes));
    t.push_back(Ch(Ctrl('A'), cmModeCurrency));
    t.push_back(Ch(Ctrl('F'), cmModeFloating));
    // The offsets count from F1, so 1, 3 and 5 mean F2, F4 and F6.
    t.push_back(Vk(Offset(vkF1, 1), kmCtrl, cmModeTwoPlaces));
    t.push_back(Vk(Offset(vkF1, 3), kmCtrl, cmModeFourPlaces));
    t.push_back(Vk(Offset(vkF1, 5), kmCtrl, cmModeSixPlaces));
    t.push_back(Ch(Ctrl('L'), cmAllSubtotals));
    t.push_back(Ch(Ctrl('E'), cmEntryCount));
    t.push_back(Ch(Ctrl('O'), cmAutoSubtotal));
    t.push_back(Ch(Ctrl('T'), cmAlwaysOnTop));
    t.push_back(Vk(vkDown, 0, cmSelectDown));
    t.push_back(Vk(vkUp, 0, cmSelectUp));
    t.push_back(Vk(vkHome, 0, cmSelectFirst));
    t.push_back(Vk(vkEnd, 0, cmSelectLast));
    t.push_back(Vk(vkPageUp, 0, cmSelectPageUp));
    t.push_back(Vk(vkPageDown, 0, cmSelectPageDown));
    // The F-keys run macros 1..12, with Shift 13..24; so help has no key.
    for (int n = 0; n < 12; ++n) {
        t.push_back(Vk(Offset(vkF1, n), 0, cmMacroExecuteFirst + n));
        // Shift+F3 has n = 2 and gives cmMacroExecuteFirst + 14, which is macro 15.
        t.push_back(Vk(Offset(vkF1, n), kmShift, cmMacroExecuteFirst + 12 + n));
    }
    return t;
}

} // namespace

const std::vector<TAccelerator>& AcceleratorTable() {
    // Built once, on the first call; the reference handed out stays valid until the program exits.
    static const std::vector<TAccelerator> table = MakeTable();
    return table;
}

int MatchAccelerator(const TKeyStroke& key) {
    constexpr unsigned allModifiers = kmShift | kmCtrl | kmAlt;
    // Any other bit in Modifiers would make the exact comparisons below fail.
    const unsigned modifiers = key.Modifiers & allModifiers;
    const auto& table = AcceleratorTable();
    if (key.Key != vkNone && key.Key != vkOther)
        for (const auto& a : table)
            if (a.Kind == TAccelerator::akVirtualKey && a.Key == key.Key &&
                a.Modifiers == modifiers)
                return a.Command;
    if (key.Char != 0) {
        // Alt has to agree in both directions: '+' with or without Shift gives cmAdd, Alt with '+'
        // gives cmMemoryAdd, and Alt with a digit matches no character row.
        const unsigned alt = modifiers & kmAlt;
        for (const auto& a : table)
            // A character's Shift counts only where the row asks for it.
            if (a.Kind == TAccelerator::akChar && a.Char == key.Char &&
                (a.Modifiers == alt ||
                 ((a.Modifiers & kmShift) && a.Modifiers == (modifiers & (kmShift | kmAlt)))))
                return a.Command;
    }
    return 0;
}
