#include "launcher/handover.h"

#include "platform/process.h"
#include "platform/profile.h"

#include <climits>

std::string HandoverSettingsPath(const std::string& ownPath) {
    std::size_t slash = ownPath.rfind('/');
    if (slash == std::string::npos) return {};
    return ownPath.substr(0, slash + 1) + "Handover.ini";
}

std::string HandoverProgramPath(const std::string& settingsPath, const std::string& defaultFolder) {
    std::string folder = defaultFolder;
    if (!settingsPath.empty()) {
        // Read whole: a value cut to some length would name another folder.
        TProfileFile settings(settingsPath);
        folder = settings.ReadString("Tapewise", "Directory", defaultFolder, std::string::npos);
    }
    return folder + "tapewise";
}

int RunHandover(THandoverHost& host, const std::string& defaultFolder) {
    std::string program = HandoverProgramPath(HandoverSettingsPath(host.OwnPath()), defaultFolder);
    // Checked first, so that a failure to start is known here and not in a lost child.
    // A path the system cannot take is refused whole, never cut.
    bool started = program.size() < PATH_MAX && host.Processes().IsRegularExecutable(program) &&
                   host.Processes().Start({program});
    if (!started)
        host.ReportFailure("Couldn't start " + program +
                           " - refer to Tapewise help file for more information");
    return 0;
}
