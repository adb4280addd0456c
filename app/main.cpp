#include "app/tally_app.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QIcon>

#include <string>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tapewise"));
    // What is left once Qt has taken its own options: a tally file to open, as the file
    // system's bytes (a file manager passes one with "tapewise %f").
    const std::string fileToOpen = argc > 1 ? argv[1] : "";
    int code = 0;
    {
        TQtPlatform platform; // brings in the resources, so the icon comes after it
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/TAPEWISE.png")));
        code = RunTapewise(platform, fileToOpen);
        // A help window the user opened stays until the user closes it.
        platform.RunWhileHelpIsOpen();
    }
    return code;
}
