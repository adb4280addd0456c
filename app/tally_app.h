// The calculator program: start-up, message loop, shut-down.
#pragma once

#include <string>

class TPlatform;

// Runs Tapewise on a platform until its main window has closed; gives the exit code. A tally
// file named (as the file system's bytes) is opened once the window is shown.
int RunTapewise(TPlatform& platform, const std::string& fileToOpen = {});

// The help file for a language: help/LANGUAGE/Tapewise.HLP beside the program where there is
// one, else the English Tapewise.HLP.
std::string HelpFileFor(const std::string& programDir, const std::string& language);
