#include "app/tally_app.h"
#include "app/app_options.h"
#include "core/options.h"

#include "app/main_window.h"
#include "core/numbers.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/startup_trace.h"
#include "platform/translation.h"

#include <sys/stat.h>

std::string HelpFileFor(const std::string& programDir, const std::string& language) {
    const std::string translated = programDir + "help/" + language + "/Tapewise.HLP";
    struct stat info {};
    if (!language.empty() && ::stat(translated.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return translated;
    return programDir + "Tapewise" + ".HLP";
}

int RunTapewise(TPlatform& platform, const std::string& fileToOpen) {
    // The stream types of tally and macro files are one table (files/object_stream.h), there
    // before any file is read.
    AppOptions.ProgramDir = RunningProgramDir();
    WriteProgramDirectory(AppOptions.ProgramDir);
    AppOptions.HelpFile = HelpFileFor(AppOptions.ProgramDir, CurrentLanguage());
    const char decimalSeparator = SystemDecimalSeparator();
    TraceStartup("program folder and decimal separator");

    TMainWindow main(platform, decimalSeparator);
    TraceStartup("main window constructed");
    // Told to end while start-up still had a message up: nothing of this run has changed yet,
    // so there is nothing to keep, and the window is never made.
    if (platform.EndRequested()) return 0;
    main.Create();
    TraceStartup("window created and set up");
    main.Show();
    TraceStartup("window shown");
    main.AfterShow(fileToOpen);
    TraceStartup("after show (kept tape, file to open)");
    if (platform.EndRequested()) {
        // Told to end while a start-up question was up: the close steps, now that what the
        // question was about has been dealt with.
        main.OnEndRequest();
        main.FinishPendingSaves();
        return 0;
    }
    platform.SetKeyFilter(&main); // the accelerator table is data; this puts it to work
    TraceStartup("message loop");
    int code = platform.Run();
    platform.SetKeyFilter(nullptr);
    // The window is gone; a save that waits for another copy's lock goes on a while.
    main.FinishPendingSaves();
    return code;
}
