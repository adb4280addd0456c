// The calculator program: start-up, message loop, shut-down.
#pragma once

#include <string>

class TPlatform;

// Runs Tapewise on a platform until its main window has closed; gives the exit code. A tally
// file named (as the file system's bytes) is opened once the window is shown.
int RunTapewise(TPlatform& platform, const std::string& fileToOpen = {});
