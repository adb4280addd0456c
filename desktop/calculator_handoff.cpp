/*
 * Finds another calculator program and starts it. OpenWindowsCalculator gathers the real paths of
 * this program and its launcher, CalculatorCandidates lists names in order of preference, and
 * CalculatorPrograms turns them into paths of executables. Those are then tried in that order
 * until one starts.
 */
#include "desktop/calculator_handoff.h"

#include "desktop/desktop_host.h"
#include "platform/paths.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

// Empty parts are kept: "a::b" gives "a", "" and "b", and an empty text gives one empty part, so
// callers must cope with them.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (;;) {
        std::size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// The calculator each desktop ships, by its name in XDG_CURRENT_DESKTOP.
const char* DesktopCalculator(std::string_view desktop) {
    if (desktop == "KDE") return "kcalc";
    if (desktop == "GNOME") return "gnome-calculator";
    if (desktop == "MATE") return "mate-calc";
    return nullptr;
}

// Keeps the slash, so a file name can be appended directly: "/usr/bin/x" gives "/usr/bin/". A path
// without a slash gives an empty text.
std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::vector<std::string> CalculatorCandidates(const std::string& settingsDir,
                                              const char* currentDesktop) {
    // The settings folder stands for the old Windows directory; nothing searches it, so
    // what lies there is named by its full path.
    std::vector<std::string> candidates = {settingsDir + "/ms_calc.exe", settingsDir + "/calc.exe",
                                           "calc.exe"};
    // The variable may hold several names: "ubuntu:GNOME" puts gnome-calculator ahead of the
    // general list. The name then comes twice, and CalculatorPrograms drops the equal path.
    if (currentDesktop)
        for (const std::string& desktop : Split(currentDesktop, ':'))
            if (const char* own = DesktopCalculator(desktop)) candidates.emplace_back(own);
    for (const char* name : {"gnome-calculator", "kcalc", "qalculate-qt", "qalculate-gtk",
                             "mate-calc", "galculator", "xcalc"})
        candidates.emplace_back(name);
    return candidates;
}

std::vector<std::string> CalculatorPrograms(TProcessStarter& processes,
                                            const std::vector<std::string>& candidates,
                                            const std::string& searchPath,
                                            const std::vector<std::string>& selfPaths) {
    std::vector<std::string> folders;
    for (const std::string& folder : Split(searchPath, ':'))
        if (!folder.empty() && folder.front() == '/') folders.push_back(folder);

    std::vector<std::string> programs;
    // True ends the folder search for a bare name, also when the path is already listed. This
    // program's own path gives false, so a later folder can still supply another program under
    // that name.
    auto consider = [&](const std::string& path) {
        if (!processes.IsRegularExecutable(path)) return false;
        // Compared by real path, so a link to this program is caught too; the list keeps the path
        // as it was found.
        std::string real = processes.RealPath(path);
        if (std::find(selfPaths.begin(), selfPaths.end(), real) != selfPaths.end()) return false;
        if (std::find(programs.begin(), programs.end(), path) == programs.end())
            programs.push_back(path);
        return true;
    };
    for (const std::string& candidate : candidates) {
        if (candidate.find('/') != std::string::npos) {
            consider(candidate);
            continue;
        }
        for (const std::string& folder : folders)
            if (consider(folder + (folder.back() == '/' ? "" : "/") + candidate)) break;
    }
    return programs;
}

void OpenWindowsCalculator(TDesktopHost& host, TProgramInfo& program, TProcessStarter& processes) {
    std::string self = program.ExecutablePath();
    std::vector<std::string> selfPaths;
    // An empty real path is left out, or it would match a candidate whose own real path also comes
    // back empty.
    for (const std::string& path : {self, DirectoryOf(self) + "handover"})
        if (std::string real = processes.RealPath(path); !real.empty()) selfPaths.push_back(real);

    const char* searchPath = std::getenv("PATH");
    for (const std::string& program : CalculatorPrograms(
             processes, CalculatorCandidates(WindowsDir(), std::getenv("XDG_CURRENT_DESKTOP")),
             searchPath ? searchPath : "/usr/local/bin:/usr/bin:/bin", selfPaths))
        if (processes.Start({program})) break;
    host.Window().Minimize();
}
