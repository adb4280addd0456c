// The commands of Options > Sound Mode.
#pragma once

enum : int {
    cmSayDigits = 3800,
    cmSayResults = 3801,
    cmSayOperators = 3802,
    cmSayMacros = 3803,
};
