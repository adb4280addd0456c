// The largest roll a tally holds, for tests and benchmarks of whole files.
#pragma once

#include "core/tally_roll.h"

#include <cstdint>
#include <memory>
#include <string>

// A marker and then "+ value(n)" for n = 1, 2, ... until the roll is full, with running
// results and a note of 100 characters on every tenth line.
template <class TValueOf> std::unique_ptr<TTallyRoll> FullNotedRoll(TValueOf value) {
    auto roll = std::make_unique<TTallyRoll>();
    auto marker = std::make_unique<TTallyEntry>();
    marker->PrevOp = opStart;
    roll->Append(std::move(marker));
    long double result = 0;
    while (!roll->Full()) {
        const int n = roll->Count();
        auto e = std::make_unique<TTallyEntry>();
        e->Value = value(n);
        e->PrevOp = n == 1 ? opStart : opAdd;
        e->Op = opAdd;
        result += e->Value;
        e->Result = result;
        e->Count = static_cast<std::int16_t>(n);
        if (n % 10 == 0) e->Note = std::string(100, 'n');
        roll->Append(std::move(e));
    }
    return roll;
}
