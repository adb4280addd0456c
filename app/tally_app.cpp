#include "app/tally_app.h"

#include "app/main_window.h"
#include "core/numbers.h"
#include "platform/paths.h"
#include "platform/platform.h"

int RunTapewise(TPlatform& platform, const std::string& fileToOpen) {
    // The stream types of tally and macro files are one table (files/object_stream.h), there
    // before any file is read.
    ProgramDir = RunningProgramDir();
    WriteProgramDirectory(ProgramDir);
    HelpFile = ProgramDir + "Tapewise" + ".HLP";
    DecimalSeparator = SystemDecimalSeparator();

    TMainWindow main(platform);
    main.Create();
    main.Show();
    main.AfterShow(fileToOpen);
    platform.SetKeyFilter(&main); // the accelerator table is data; this puts it to work
    int code = platform.Run();
    platform.SetKeyFilter(nullptr);
    return code;
}
