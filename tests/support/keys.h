// The one key language of the tests: a character per keypad key, the same in every fixture.
//   0-9 digits   . point   + - * / = % operators   r square root   s sign
//   < backspace  E clear entry   C clear   a b c tax keys
//   M memory add   m memory subtract   R recall   X memory clear   (blanks are skipped)
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

// The keypad button of each key, by its control number in the main window.
inline int KeypadControlOf(char key) {
    if (key >= '0' && key <= '9') return 100 + (key - '0');
    switch (key) {
    case '.':
        return 110;
    case 'C':
        return 130;
    case 'E':
        return 131;
    case '<':
        return 132;
    case '=':
        return 200;
    case '+':
        return 201;
    case '-':
        return 202;
    case '*':
        return 203;
    case '/':
        return 204;
    case '%':
        return 205;
    case 's':
        return 206;
    case 'm':
        return 601;
    case 'M':
        return 602;
    case 'R':
        return 603;
    case 'X':
        return 604;
    case 'r':
        return 666;
    case 'a':
        return 701;
    case 'b':
        return 702;
    case 'c':
        return 703;
    default:
        return 0;
    }
}

// The keypad buttons for a sequence of keys; an unknown key fails the test.
inline std::vector<int> KeypadControls(std::string_view keys) {
    std::vector<int> controls;
    for (char k : keys) {
        if (k == ' ') continue;
        int id = KeypadControlOf(k);
        if (id == 0)
            ADD_FAILURE() << "no key '" << k << "'";
        else
            controls.push_back(id);
    }
    return controls;
}
