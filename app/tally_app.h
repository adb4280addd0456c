// The calculator program: start-up, message loop, shut-down.
#pragma once

class TPlatform;

// Runs Tapewise on a platform until its main window has closed; gives the exit code.
int RunTapewise(TPlatform& platform);
