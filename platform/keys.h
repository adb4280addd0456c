// Keystrokes as the accelerator table sees them.
#pragma once

#include <cstdint>

enum TVirtualKey : std::uint16_t {
    vkNone = 0,
    vkBack,
    vkTab,
    vkReturn,
    vkEscape,
    vkSpace,
    vkPause,
    vkHome,
    vkEnd,
    vkLeft,
    vkUp,
    vkRight,
    vkDown,
    vkPageUp,
    vkPageDown,
    vkInsert,
    vkDelete,
    vkNumpad0, // ..vkNumpad9 follow in order
    vkNumpad9 = vkNumpad0 + 9,
    vkMultiply,
    vkAdd,
    vkSubtract,
    vkDecimal,
    vkDivide,
    vkMinus, // the main keyboard's minus key
    vkF1,    // ..vkF12 follow in order
    vkF12 = vkF1 + 11,
    vkOther,
};

enum TKeyModifier : unsigned {
    kmShift = 1u << 0,
    kmCtrl = 1u << 1,
    kmAlt = 1u << 2,
};

struct TKeyStroke {
    TVirtualKey Key = vkNone;
    unsigned Modifiers = 0;
    // The character the keystroke produces, 0 for none. Ctrl with a letter gives its
    // control code (Ctrl+I is 9); Tab, Enter, Esc and Backspace produce none here.
    char Char = 0;
};
