#include "app/tally_app.h"
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tapewise"));
    int code = 0;
    {
        TQtPlatform platform; // brings in the resources, so the icon comes after it
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/TAPEWISE.png")));
        code = RunTapewise(platform);
        // A help window the user opened stays until the user closes it.
        platform.RunWhileHelpIsOpen();
    }
    return code;
}
