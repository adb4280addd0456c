// What the calculator asks of the voice: clips by number and whole numbers. The sound side
// decides whether anything is heard.
#pragma once

#include <string>

// The kinds of speech switched on (Options > Sound Mode); all off by default.
struct TSayOptions {
    bool Digits = false;
    bool Results = false;
    bool Operators = false;
    bool Macros = false;
    bool operator==(const TSayOptions&) const = default;
};

// Clip numbers: 0..9 the digits, then the keys. 0..10 are digit clips, 11..32 operator clips.
enum : int {
    clipPoint = 10,
    clipAdd = 11,
    clipSubtract = 12,
    clipMultiply = 13,
    clipDivide = 14,
    clipEquals = 15,
    clipPercent = 16,
    clipSign = 17,
    clipTaxA = 18, // 18..20
    clipSqrt = 21,
};

class TSpeech {
public:
    virtual ~TSpeech() = default;
    // Queues clip k if its class (digits or operators) is switched on.
    virtual void SayClip(int clip) = 0;
    // Queues the clips of a number text if Say Results is on.
    virtual void SayNumber(const std::string& text) = 0;
    // Whether the user has Say Results on (whatever a macro run mutes meanwhile).
    virtual bool SaysResults() const = 0;
    // Around a macro run: unless Say Macros is on, digits, operators and results are muted
    // from the start of the run and given back their values at its end.
    virtual void BeginMacroRun() = 0;
    virtual void EndMacroRun() = 0;
};
