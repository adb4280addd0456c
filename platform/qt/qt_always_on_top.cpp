#include "platform/qt/qt_always_on_top.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

// Xlib last: its macros (None, KeyPress, Bool...) would clash with Qt's names.
#include <X11/Xlib.h>

namespace {

// The EWMH request to add (1) or remove (0) _NET_WM_STATE_ABOVE, sent to the root window.
void SendAboveState(unsigned long window, bool above) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display()) return;
    Display* display = x11->display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = above ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_ABOVE", False));
    event.xclient.data.l[2] = 0;
    event.xclient.data.l[3] = 1; // from an ordinary application
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

} // namespace

void SetWindowAbove(QWidget& window, bool above) {
    Qt::WindowFlags flags = window.windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, above);
    if (!window.isVisible()) {
        // Not mapped: the flag alone makes the window manager place it when it is shown.
        window.setWindowFlags(flags);
        return;
    }
    // Setting the flags of a shown widget would hide it; tell the window manager directly
    // and record the flag without re-creating the window.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        SendAboveState(static_cast<unsigned long>(window.winId()), above);
    window.overrideWindowFlags(flags);
    if (QWindow* handle = window.windowHandle()) handle->setFlags(flags);
}
