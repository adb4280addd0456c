/*
 * Opens a trial connection, reads its error state, since xcb_connect never returns null, and
 * disconnects even after a failure.
 */
#include "platform/qt/qt_x_server.h"

#include <xcb/xcb.h>

bool CanReachXServer(const std::string& display) {
    xcb_connection_t* connection =
        xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}
