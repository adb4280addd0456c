// The program's own process-wide options, kept together so that a test resets them all with
// one assignment.
#pragma once

#include <string>

struct TAppOptions {
    // Off while the title box has the focus, so keys typed there are not calculator keys.
    bool AcceleratorsEnabled = true;
    // The folder of the running program, ending in "/"; the help file lies beside the program.
    std::string ProgramDir;
    std::string HelpFile;
};
inline TAppOptions AppOptions;
