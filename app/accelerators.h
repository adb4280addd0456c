// The accelerator table ACCL: keys that the application turns into commands before any
// control sees them.
#pragma once

#include "platform/keys.h"

#include <vector>

struct TAccelerator {
    enum TKind : unsigned char {
        akVirtualKey, // Key with exactly Modifiers
        akChar,       // whatever keystroke produces Char; Alt only where Modifiers has it
    };
    TKind Kind = akVirtualKey;
    TVirtualKey Key = vkNone;
    unsigned Modifiers = 0; // of a character entry only kmAlt counts
    char Char = 0;
    int Command = 0;
};

const std::vector<TAccelerator>& AcceleratorTable();

// The command a keystroke gives, 0 for none. Virtual-key entries are tried first, then the
// character the keystroke produces.
int MatchAccelerator(const TKeyStroke& key);
