// Where the program's files live on this system.
#pragma once

#include <string>

// The folder of the settings file and of the system profile (WIN.INI): $TAPEWISE_WINDIR, else
// $XDG_CONFIG_HOME/tapewise, else ~/.config/tapewise. Made when a file in it is first saved.
// The home folder is $HOME, else the password entry's (either only when absolute); without
// one, a private folder "tapewise-<uid>" in $TMPDIR (when absolute) or /tmp stands in for it,
// made at once, and a line on standard error says so, once.
std::string WindowsDir();

// The user's home folder: $HOME, else the password entry's (either only when absolute), else
// the stand-in folder described above.
std::string HomeDir();

// The per-user folder of the macro file and of the kept tapes: $TAPEWISE_DATADIR, else
// $XDG_DATA_HOME/tapewise, else ~/.local/share/tapewise. Not made here.
std::string DataDir();

// WindowsDir() + "/TAPEWISE.INI".
std::string SettingsPath();

// WindowsDir() + "/WIN.INI", the system profile.
std::string SystemProfilePath();

// The folder of the running program, ending in "/"; empty if it cannot be found.
std::string RunningProgramDir();

// The user's decimal separator: the first character of [intl] sDecimal in the system profile,
// else the decimal point of the LC_NUMERIC locale the environment names, else '.'. Only a
// printable ASCII character that cannot be part of a number (not a digit, "+", "-", "E" or
// "e") is taken; anything else falls through to the next source.
char SystemDecimalSeparator();

// Records the program's folder as [Tapewise] Directory in the system profile, for the
// launcher. False when the profile could not be saved.
bool WriteProgramDirectory(const std::string& programDir);
