// Shared by the calculator tests: a calculator on a recording host, every global it reads
// reset around each test, a key-sequence driver and a readable form of the roll's lines.
#pragma once

#include "core/calculator.h"
#include "tests/support/calc_globals.h"
#include "tests/support/fake_calc_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

inline std::string OpName(TTallyOp op) {
    switch (op) {
    case opNone:
        return "none";
    case opAdd:
        return "+";
    case opSubtract:
        return "-";
    case opMultiply:
        return "x";
    case opDivide:
        return "/";
    case opEquals:
        return "=";
    case opStart:
        return "start";
    case opTotal:
        return "total";
    case opSqrt:
        return "sqrt";
    default:
        return "op" + std::to_string(static_cast<int>(op));
    }
}

inline std::string NumberText(long double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15Lg", x);
    return buf;
}

// "<PrevOp> <Value> <Op> => <Result> #<Count>" and the flags that are set:
// S subtotal, P percent, TA/TB/TC tax, K checked.
inline std::string Describe(const TTallyEntry& e) {
    std::string s = OpName(e.PrevOp) + " " + NumberText(e.Value) + " " + OpName(e.Op) + " => " +
                    NumberText(e.Result) + " #" + std::to_string(e.Count);
    if (e.Subtotal) s += " S";
    if (e.Percent) s += " P";
    if (e.TaxA) s += " TA";
    if (e.TaxB) s += " TB";
    if (e.TaxC) s += " TC";
    if (e.Checked) s += " K";
    return s;
}

inline const std::string Marker = "start 0 none => 0 #0";

class CalcTest : public ::testing::Test {
protected:
    TFakeCalcHost Host;
    TCalculator Calc{Host, Host};

    CalcTest() {
        ResetCalculatorGlobals();
        // As at start-up: Clear gives the roll its marker line.
        Calc.ClearKey();
        Forget();
    }
    ~CalcTest() override { ResetCalculatorGlobals(); }

    // Drops what the host has recorded so far.
    void Forget() {
        Host.Trace.clear();
        Host.Errors.clear();
        Host.Clips.clear();
        Host.Said.clear();
        Host.ButtonChanges.clear();
        Host.Beeps = 0;
        Host.PendingEventCalls = 0;
    }

    // One key per character, as clicked on the keypad:
    //   0-9 digits   . point   + - * / = % operators   r square root   s sign
    //   < backspace  E clear entry   C clear   a b c tax keys
    //   M memory add   m memory subtract   R recall   X memory clear   (blanks are skipped)
    void Keys(std::string_view keys) {
        for (char k : keys) {
            switch (k) {
            case '.':
                Calc.PointKey();
                break;
            case '+':
                Calc.AddKey();
                break;
            case '-':
                Calc.SubtractKey();
                break;
            case '*':
                Calc.MultiplyKey();
                break;
            case '/':
                Calc.DivideKey();
                break;
            case '=':
                Calc.EqualsKey();
                break;
            case '%':
                Calc.PercentKey();
                break;
            case 'r':
                Calc.SqrtKey();
                break;
            case 's':
                Calc.SignKey();
                break;
            case '<':
                Calc.BackspaceKey();
                break;
            case 'E':
                Calc.ClearEntryKey();
                break;
            case 'C':
                Calc.ClearKey();
                break;
            case 'a':
            case 'b':
            case 'c':
                Calc.TaxKey(k - 'a');
                break;
            case 'M':
                Calc.MemoryAdd();
                break;
            case 'm':
                Calc.MemorySubtract();
                break;
            case 'R':
                Calc.MemoryRecall();
                break;
            case 'X':
                Calc.MemoryClear();
                break;
            case ' ':
                break;
            default:
                if (k >= '0' && k <= '9')
                    Calc.DigitButton(k - '0');
                else
                    ADD_FAILURE() << "no key '" << k << "'";
            }
        }
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const TTallyRoll& roll = *Calc.State.Roll;
        for (std::size_t i = 0; i < roll.Count(); ++i)
            lines.push_back(Describe(roll[i]));
        return lines;
    }
};
