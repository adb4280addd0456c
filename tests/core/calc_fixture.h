// Shared by the calculator tests: a fresh calculator on a recording host for each test, a
// key-sequence driver and a readable form of the roll's lines.
#pragma once

#include "core/calculator.h"
#include "tests/support/fake_calc_host.h"
#include "tests/support/keys.h"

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
        // As at start-up: Clear gives the roll its marker line.
        Calc.ClearKey();
        Forget();
    }

    // One of the calculator's options changed, as the settings would give it.
    template <class T, class V> void SetOption(T TTallyOptions::*field, V value) {
        TTallyOptions options = Calc.Options();
        options.*field = value;
        Calc.SetOptions(options);
    }

    // Drops what the host has recorded so far.
    void Forget() {
        Host.Trace.clear();
        Host.Errors.clear();
        Host.Clips.clear();
        Host.Said.clear();
        Host.Beeps = 0;
        Host.PendingEventCalls = 0;
    }

    // Keys in the tests' key language (tests/support/keys.h), as clicked on the keypad.
    void Keys(std::string_view keys) {
        for (int id : KeypadControls(keys))
            Click(id);
    }
    // What a click on keypad button id does; the numbers are the main window's.
    void Click(int id) {
        if (id >= 100 && id <= 109) return Calc.DigitButton(id - 100);
        if (id >= 701 && id <= 703) return Calc.TaxKey(id - 701);
        switch (id) {
        case 110:
            return Calc.PointKey();
        case 130:
            return Calc.ClearKey();
        case 131:
            return Calc.ClearEntryKey();
        case 132:
            return Calc.BackspaceKey();
        case 200:
            return Calc.EqualsKey();
        case 201:
            return Calc.AddKey();
        case 202:
            return Calc.SubtractKey();
        case 203:
            return Calc.MultiplyKey();
        case 204:
            return Calc.DivideKey();
        case 205:
            return Calc.PercentKey();
        case 206:
            return Calc.SignKey();
        case 601:
            return Calc.MemorySubtract();
        case 602:
            return Calc.MemoryAdd();
        case 603:
            return Calc.MemoryRecall();
        case 604:
            return Calc.MemoryClear();
        case 666:
            return Calc.SqrtKey();
        default:
            ADD_FAILURE() << "no keypad button " << id;
        }
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const TTallyRoll& roll = Calc.Roll();
        for (std::size_t i = 0; i < roll.Count(); ++i)
            lines.push_back(Describe(roll[i]));
        return lines;
    }
};
