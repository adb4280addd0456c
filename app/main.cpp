#include "app/command_line.h"
#include "app/tally_app.h"
#include "platform/paths.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_x_server.h"
#include "platform/standard_output.h"
#include "platform/startup_trace.h"
#include "platform/translation.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    TraceStartup("main");
    // The command line is answered before the toolkit starts, which needs a display.
    TStart start;
    std::string out, err;
    PrepareStart(start, std::vector<std::string>(argv, argv + argc), CanReachXServer, out, err);
    if (start.Ended) return EndCommandLine("tapewise", out, err, start.Status);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    TraceStartup("command line read");
    QApplication application(start.QtArgc, start.QtArgv.data());
    TraceStartup("toolkit started (QApplication)");
    QApplication::setApplicationName(QStringLiteral("Tapewise"));
    // Our texts and those of Qt's own dialogs and buttons in the user's language.
    const std::string language =
        UseTranslation(LocaleDirFor(RunningProgramDir()), WantedLanguages());
    QTranslator qtTexts;
    if (!language.empty() &&
        qtTexts.load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    // A tally file to open, as the file system's bytes (a file manager passes one with
    // "tapewise %f").
    const std::string fileToOpen = start.File;
    int code = 0;
    {
        TQtPlatform platform; // brings in the resources, so the icon comes after it
        TraceStartup("platform made");
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/TAPEWISE.png")));
        TraceStartup("icon set");
        code = RunTapewise(platform, fileToOpen);
        // A help window the user opened stays until the user closes it.
        platform.RunWhileHelpIsOpen();
    }
    return code;
}
