// The "MS" key: hands the user over to another calculator program.
#pragma once

#include <string>
#include <vector>

class TDesktopHost;
class TProcessStarter;
class TProgramInfo;

// Where to look, best first: full paths, and bare names to find on the search path.
// settingsDir is the folder of the settings file; currentDesktop is the value of
// XDG_CURRENT_DESKTOP, or null.
std::vector<std::string> CalculatorCandidates(const std::string& settingsDir,
                                              const char* currentDesktop);

// Full paths of the candidates that are regular executables, in order, bare names found
// along searchPath (PATH's form; its relative entries are skipped). None is one of
// selfPaths (the real paths of this program and of its launcher): a launcher put in a
// calculator's place must not start a second adding machine.
std::vector<std::string> CalculatorPrograms(TProcessStarter& processes,
                                            const std::vector<std::string>& candidates,
                                            const std::string& searchPath,
                                            const std::vector<std::string>& selfPaths);

// Starts the first of them that starts, then minimizes the main window, started or not.
void OpenWindowsCalculator(TDesktopHost& host, TProgramInfo& program, TProcessStarter& processes);
