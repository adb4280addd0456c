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
    // Says that program could not be started: beeps and shows HandoverFailureMessage in a box
    // of its own titled HandoverFailureTitle, until it is closed; without a display, writes the
    // message on standard error. Both in the user's language: the catalogue is chosen here,
    // so that a launcher that starts its program reads none.
    virtual void ReportFailure(const std::string& program) = 0;
};

// "Couldn't start <program> - refer to Tapewise help file for more information", and the
// title of its box, in the language of the catalogue in use.
std::string HandoverFailureMessage(const std::string& program);
std::string HandoverFailureTitle();

// The folder of ownPath with its trailing "/" + "Handover.ini"; empty without a folder.
std::string HandoverSettingsPath(const std::string& ownPath);

// [Tapewise] Directory of the settings file (defaultFolder when the file, the section or the
// key is missing) + "tapewise", joined as they are: the folder ends in "/" or the name runs
// on. The value is taken whole, however long. A folder that is empty or not absolute is taken
// relative to the settings file's folder.
std::string HandoverProgramPath(const std::string& settingsPath, const std::string& defaultFolder);

// The whole launcher; gives its exit code: 0 when the program was started, 1 when it could not
// be (once the failure has been reported). Only an absolute path is started.
int RunHandover(THandoverHost& host, const std::string& defaultFolder);
