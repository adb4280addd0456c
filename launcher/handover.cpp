#include "launcher/handover.h"

#include "platform/process.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "platform/translation.h"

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
    // A folder that is not absolute is taken from the launcher's own folder: from the current
    // one, whoever controls where the launcher was started would choose what it runs.
    std::size_t slash = settingsPath.rfind('/');
    if ((folder.empty() || folder.front() != '/') && slash != std::string::npos)
        folder = settingsPath.substr(0, slash + 1) + folder;
    return folder + "tapewise";
}

std::string HandoverFailureMessage(const std::string& program) {
    return FillPlaceholder(
        Tr(TrNoop("Couldn't start %s - refer to Tapewise help file for more information")),
        program);
}

std::string HandoverFailureTitle() {
    return LoadString(strError);
}

int RunHandover(THandoverHost& host, const std::string& defaultFolder) {
    std::string program = HandoverProgramPath(HandoverSettingsPath(host.OwnPath()), defaultFolder);
    // Checked first, so that a failure to start is known here and not in a lost child.
    // A path the system cannot take is refused whole, never cut; one that is still relative
    // (no folder of our own to take it from) would be looked for in the current folder.
    bool started = program.front() == '/' && program.size() < PATH_MAX &&
                   host.Processes().IsRegularExecutable(program) &&
                   host.Processes().Start({program});
    if (started) return 0;
    host.ReportFailure(program);
    return 1;
}
