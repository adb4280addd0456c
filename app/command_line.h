// The command line of tapewise, read before the toolkit starts, so that --help, --version and a
// mistake are answered without a display, and the toolkit sees only its own options.
#pragma once

#include <string>
#include <vector>

enum TCommandAction { caRun, caHelp, caVersion, caError };

struct TCommandLine {
    TCommandAction Action = caRun;
    std::string File;                   // the tally file to open after start-up; empty for none
    std::vector<std::string> QtOptions; // the toolkit's options, in their order, with values
    std::string Platform;               // the value of -platform, if given
    std::string Display;                // the value of -display, if given
    std::string Message;                // caError: one line, without its line break
};

// args without the program's name. Options may come before or after the file; "--" ends them.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);

// What the program writes for --help and --version.
std::string CommandLineHelp();
std::string CommandLineVersion();

// Which window system to start on, from the platform asked for (-platform, else
// $QT_QPA_PLATFORM) and the displays of the session ($DISPLAY, $WAYLAND_DISPLAY).
struct TPlatformChoice {
    std::string Platform; // to ask the toolkit for; empty: what was asked stands
    std::string Message;  // not empty: there is no display to start on; one line
};
TPlatformChoice ChoosePlatform(const std::string& asked, const std::string& display,
                               const std::string& waylandDisplay);

// Everything before the toolkit starts, from the whole argv and the environment: answers
// --help, --version and a mistake, says so when there is no display (canReachX tells whether
// an X server answers at a display name, empty for $DISPLAY), and gives the toolkit its
// arguments. Writes what standard output and standard error get.
struct TStart {
    bool Ended = false; // the program ends here, with Status
    int Status = 0;
    std::string File;
    std::vector<std::string> QtArgs; // the program's name first

    // QtArgs as the toolkit takes them; valid while this lives and QtArgs is unchanged.
    int QtArgc = 0;
    std::vector<char*> QtArgv;
};
void PrepareStart(TStart& start, const std::vector<std::string>& argv,
                  bool (*canReachX)(const std::string& display), std::string& out,
                  std::string& err);
