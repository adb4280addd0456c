// The launcher: starts the calculator from the folder its own settings file names.
#pragma once

#include <string>

class TProcessStarter;

class THandoverHost {
public:
    virtual ~THandoverHost() = default;
    // Full path of the running launcher; empty when it cannot be told.
    virtual std::string OwnPath() = 0;
    virtual TProcessStarter& Processes() = 0;
    // Beeps and shows the message in a box of its own titled "Error", until it is closed;
    // without a display, writes it on standard error.
    virtual void ReportFailure(const std::string& message) = 0;
};

// The folder of ownPath with its trailing "/" + "Handover.ini"; empty without a folder.
std::string HandoverSettingsPath(const std::string& ownPath);

// [Tapewise] Directory of the settings file (defaultFolder when the file, the section or the
// key is missing) + "tapewise", joined as they are: the folder ends in "/" or the name runs
// on. The value is taken whole, however long. A folder that is empty or not absolute is taken
// relative to the settings file's folder.
std::string HandoverProgramPath(const std::string& settingsPath, const std::string& defaultFolder);

// The whole launcher; gives its exit code, 0 in every case. Only an absolute path is started.
int RunHandover(THandoverHost& host, const std::string& defaultFolder);
