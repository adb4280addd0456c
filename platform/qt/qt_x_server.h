// Whether an X server answers, asked before the toolkit starts: Qt aborts when it cannot
// reach one.
#pragma once

#include <string>

// display as in $DISPLAY; empty for $DISPLAY itself.
bool CanReachXServer(const std::string& display);
