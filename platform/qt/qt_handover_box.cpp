// The launcher's failure box, built as a module of its own so that the launcher loads the
// toolkit only when it has something to report.
#include "platform/qt/qt_message_box.h"

#include <QApplication>
#include <QString>

// Xlib last: its macros (None, Bool...) would clash with Qt's names.
#include <X11/Xlib.h>

// Beeps and shows text in a box titled title with the stop icon and an OK button, until it is
// closed. 1, with nothing shown, when no display can be reached.
extern "C" __attribute__((visibility("default"))) int TapewiseHandoverBox(const char* title,
                                                                          const char* text) {
    // Qt gives up the whole process when it finds no display; ask first.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    XCloseDisplay(display);
    // Tapewise itself runs on X11; so does its launcher.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");

    int argc = 1;
    char name[] = "handover";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QApplication::beep();
    TQtMessageBox box(QMessageBox::Critical, QString::fromUtf8(title), QString::fromUtf8(text),
                      QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 0;
}
