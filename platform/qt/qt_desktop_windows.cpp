/*
 * Lets the user pick another program's window with the mouse over X11, then brings that window
 * forward and types Shift+Insert into it. A pick starts with GrabPointer; the presses then arrive
 * in nativeEventFilter, which hands the left button's root position to the grabbing window's event
 * sink, and ClientAt turns such a position into a program window. Watch and the same filter share
 * the state that tells IsAlive that the watched window was destroyed. Fake keys go to whichever
 * window has the focus, so SendShiftInsert is only useful after Activate has returned true. The
 * keyboard map is read on demand and dropped by the filter when the mapping changes.
 */
#include "platform/qt/qt_desktop_windows.h"

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_window.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <xcb/xcb.h>
// Xlib last: its macros (None, KeyPress, Bool...) would clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr std::uint32_t IconicState = 3;
constexpr std::uint32_t NormalState = 1;
// Bounds for walks over the window tree, which belongs to other programs.
constexpr int MaxTreeSteps = 64;
constexpr std::size_t MaxWindowsSearched = 512;

// Null without a QGuiApplication, and also when Qt runs on a platform other than X11, such as
// Wayland. Connection, XDisplay and Root pass this on as null or 0.
QNativeInterface::QX11Application* X11() {
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}
xcb_connection_t* Connection() {
    auto* x11 = X11();
    return x11 ? x11->connection() : nullptr;
}
Display* XDisplay() {
    auto* x11 = X11();
    return x11 ? x11->display() : nullptr;
}
xcb_window_t Root() {
    Display* display = XDisplay();
    return display ? static_cast<xcb_window_t>(DefaultRootWindow(display)) : 0;
}

// Replies and errors are malloc'ed by xcb.
template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> TReply<T> Owned(T* reply) {
    return TReply<T>(reply, &std::free);
}

// A property of 32-bit items; nullopt when the window is gone, empty when it has none.
std::optional<std::vector<std::uint32_t>> Property32(xcb_window_t window, xcb_atom_t property,
                                                     xcb_atom_t type) {
    xcb_connection_t* c = Connection();
    if (!c || window == 0) return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    // Reads at most 1024 items, since the length is counted in 32-bit units. A property of another
    // type than the one asked for comes back without data, so it ends as an empty list rather than
    // as nullopt.
    auto reply = Owned(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), &error));
    if (error || !reply) {
        std::free(error);
        return std::nullopt;
    }
    std::vector<std::uint32_t> values;
    if (reply->format == 32 && reply->type != XCB_ATOM_NONE) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        // The value length is in bytes: 12 bytes give 3 items. xcb packs them as 32 bits each,
        // unlike Xlib, which hands them out as longs.
        values.assign(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }
    return values;
}

// The direct children of a window, with its parent stored through the pointer when that is not
// null. Gives nullopt when the query fails, as it does for a window destroyed in the meantime; the
// parent is then left untouched.
std::optional<std::vector<xcb_window_t>> Children(xcb_window_t window, xcb_window_t* parent) {
    xcb_connection_t* c = Connection();
    xcb_generic_error_t* error = nullptr;
    auto reply = Owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), &error));
    if (error || !reply) {
        std::free(error);
        return std::nullopt;
    }
    if (parent) *parent = reply->parent;
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    return std::vector<xcb_window_t>(children,
                                     children + xcb_query_tree_children_length(reply.get()));
}

// Waits for the server's verdict on a checked request, which costs a round trip. The error is
// consumed here, so a window that vanished in the meantime shows up as false instead of as an
// error in the event queue.
bool Check(xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(Connection(), cookie);
    std::free(error);
    return error == nullptr;
}

// The modifiers that ReleaseModifiers lets go of. Shift is not among them.
bool IsModifier(KeySym key) {
    switch (key) {
    case XK_Control_L:
    case XK_Control_R:
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_Super_L:
    case XK_Super_R:
        return true;
    default:
        return false;
    }
}

bool HasXTest(Display* display) {
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(display, &event, &error, &major, &minor);
}

} // namespace

TQtDesktopWindows::TQtDesktopWindows() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installNativeEventFilter(this);
}

TQtDesktopWindows::~TQtDesktopWindows() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
    // The grab ends before the cursor it may be showing is freed.
    ReleasePointer();
    if (Cursor)
        if (Display* display = XDisplay()) XFreeCursor(display, Cursor);
}

std::uint32_t TQtDesktopWindows::Atom(const char* name) {
    auto known = Atoms.find(name);
    if (known != Atoms.end()) return known->second;
    xcb_connection_t* c = Connection();
    if (!c) return XCB_ATOM_NONE;
    auto reply = Owned(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    const std::uint32_t atom = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
    // A failed lookup is not cached, so the next call asks the server again.
    if (atom != XCB_ATOM_NONE) Atoms.emplace(name, atom);
    return atom;
}

// The cross-hair picture as a two-colour cursor: dark pixels black, light ones white, the
// transparent ones not drawn.
std::uint32_t TQtDesktopWindows::TargetCursor() {
    Display* display = XDisplay();
    if (Cursor || !display) return Cursor;
    const QImage picture =
        TQtCanvas::Bitmap("TARGET").toImage().convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull()) return 0;
    // Each row is padded to whole bytes: a picture 33 pixels wide takes (33 + 7) / 8 = 5 bytes a
    // row.
    const int width = picture.width(), height = picture.height(), stride = (width + 7) / 8;
    std::vector<char> shape(static_cast<std::size_t>(stride * height)), mask(shape.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAlpha(pixel) < 128) continue;
            const auto at = static_cast<std::size_t>(y * stride + x / 8);
            // X bitmap data holds the leftmost pixel in the lowest bit: x = 10 is bit 2 of byte 1,
            // the value 4.
            const char bit = static_cast<char>(1 << (x % 8));
            mask[at] |= bit;
            if (qGray(pixel) < 128) shape[at] |= bit;
        }
    const ::Window root = DefaultRootWindow(display);
    Pixmap shapeMap = XCreateBitmapFromData(display, root, shape.data(), width, height);
    Pixmap maskMap = XCreateBitmapFromData(display, root, mask.data(), width, height);
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xffff;
    // The hot spot is the middle of the picture, 16,16 for one of 32 by 32, so the position
    // reported by a click is the one under the centre of the cross.
    Cursor = static_cast<std::uint32_t>(
        XCreatePixmapCursor(display, shapeMap, maskMap, &black, &white, width / 2, height / 2));
    // The cursor does not need the bitmaps once it exists, so they can go at once.
    XFreePixmap(display, shapeMap);
    XFreePixmap(display, maskMap);
    return Cursor;
}

bool TQtDesktopWindows::GrabPointer(TWindow& window) {
    xcb_connection_t* c = Connection();
    auto* qtWindow = dynamic_cast<TQtWindow*>(&window);
    if (!c || !qtWindow) return false;
    // With owner events off (the 0 below), button events from anywhere on the screen are reported
    // to this window, even when the pointer is over another program. That is what brings them to
    // nativeEventFilter.
    const auto grabWindow = static_cast<xcb_window_t>(qtWindow->TopLevel().winId());
    auto reply = Owned(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(
            c, 0, grabWindow, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, TargetCursor(), XCB_CURRENT_TIME),
        nullptr));
    // The grab fails, for example, while another program holds the pointer. GrabEvents is set only
    // on success, because a non-null GrabEvents is what makes the filter take the button events.
    if (!reply || reply->status != XCB_GRAB_STATUS_SUCCESS) return false;
    GrabEvents = &qtWindow->EventSink();
    SwallowRelease = false;
    return true;
}

void TQtDesktopWindows::ReleasePointer() {
    // Does nothing without a grab, so it may be called twice. SwallowRelease is left alone: the
    // release belonging to the picking press can still be on its way.
    if (!GrabEvents) return;
    GrabEvents = nullptr;
    if (xcb_connection_t* c = Connection()) {
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
        xcb_flush(c);
    }
}

// Symbols is a table with one row of PerCode symbols for each key code, starting at MinCode. With
// MinCode 8 and PerCode 7, a symbol at index 15 is in column 1 of row 2, so the code is 8 + 15 / 7
// = 10. Returns 0, which is no valid key code, when no key types the symbol.
std::uint8_t TQtDesktopWindows::TKeyboardMap::CodeOf(std::uint32_t symbol) const {
    // A key that types the symbol unshifted first, else one that types it at all.
    for (int column = 0; column < PerCode; ++column)
        for (std::size_t at = static_cast<std::size_t>(column); at < Symbols.size();
             at += static_cast<std::size_t>(PerCode))
            if (Symbols[at] == symbol) return static_cast<std::uint8_t>(MinCode + at / PerCode);
    return 0;
}

// Looks only at the first column, the symbol the key gives without Shift. With MinCode 8 and
// PerCode 7, code 10 reads index 14. Codes outside the table give 0.
std::uint32_t TQtDesktopWindows::TKeyboardMap::SymbolOf(std::uint8_t code) const {
    if (code < MinCode || PerCode == 0) return 0;
    const std::size_t at = static_cast<std::size_t>(code - MinCode) * PerCode;
    return at < Symbols.size() ? Symbols[at] : 0;
}

// The returned reference points into Keyboard, which nativeEventFilter resets, so don't keep it
// across event processing. After a failed read the map stays empty, and lookups in it give 0,
// until the next mapping change.
const TQtDesktopWindows::TKeyboardMap& TQtDesktopWindows::KeyboardMap() {
    if (Keyboard) return *Keyboard;
    Keyboard.emplace();
    xcb_connection_t* c = Connection();
    if (!c) return *Keyboard;
    const xcb_setup_t* setup = xcb_get_setup(c);
    // A negative base means the extension has not been asked for yet, and 0 that it is absent, so
    // the query runs once. The filter needs the base to recognise the extension's events.
    if (KeyboardEventBase < 0)
        if (Display* display = XDisplay()) {
            int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
            KeyboardEventBase =
                XkbQueryExtension(display, &opcode, &event, &error, &major, &minor) ? event : 0;
        }
    const std::uint8_t first = setup->min_keycode;
    auto reply = Owned(xcb_get_keyboard_mapping_reply(
        c,
        xcb_get_keyboard_mapping(c, first,
                                 static_cast<std::uint8_t>(setup->max_keycode - first + 1)),
        nullptr));
    if (!reply) return *Keyboard;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
    Keyboard->MinCode = first;
    Keyboard->PerCode = reply->keysyms_per_keycode;
    Keyboard->Symbols.assign(symbols,
                             symbols + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    return *Keyboard;
}

// Window managers put WM_STATE on the program windows they manage. The result is NormalState,
// IconicState, or 0 for a window that is gone, withdrawn or not a managed one, so callers also use
// it as the test for a program's window.
std::uint32_t TQtDesktopWindows::ClientState(std::uint32_t window) {
    const xcb_atom_t state = Atom("WM_STATE");
    auto values = Property32(window, state, state);
    if (!values || values->empty()) return 0;
    const std::uint32_t value = values->front();
    return value == NormalState || value == IconicState ? value : 0;
}

bool TQtDesktopWindows::HasAtom(std::uint32_t window, const char* property, const char* value) {
    auto values = Property32(window, Atom(property), XCB_ATOM_ATOM);
    const xcb_atom_t wanted = Atom(value);
    if (!values || wanted == XCB_ATOM_NONE) return false;
    for (std::uint32_t atom : *values)
        if (atom == wanted) return true;
    return false;
}

TDesktopWindow TQtDesktopWindows::ClientAt(int screenX, int screenY) {
    xcb_connection_t* c = Connection();
    const xcb_window_t root = Root();
    if (!c || !root) return 0;
    // The top-level window there is the window manager's frame, or the program's own window
    // when nothing reparents; the program's window is the one with WM_STATE inside it.
    auto reply = Owned(xcb_translate_coordinates_reply(
        c,
        xcb_translate_coordinates(c, root, root, static_cast<std::int16_t>(screenX),
                                  static_cast<std::int16_t>(screenY)),
        nullptr));
    if (!reply || reply->child == XCB_NONE) return 0;
    // Searched level by level, so the outermost window with WM_STATE wins over one nested deeper.
    // A window that disappears during the search simply adds no children.
    std::deque<xcb_window_t> queue{reply->child};
    for (std::size_t searched = 0; !queue.empty() && searched < MaxWindowsSearched; ++searched) {
        const xcb_window_t window = queue.front();
        queue.pop_front();
        if (ClientState(window)) return window;
        if (auto children = Children(window, nullptr))
            queue.insert(queue.end(), children->begin(), children->end());
    }
    return 0;
}

TDesktopWindow TQtDesktopWindows::OwnerOf(TDesktopWindow window) {
    auto owner =
        Property32(static_cast<xcb_window_t>(window), XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
    if (!owner || owner->empty()) return 0;
    const xcb_window_t ownerWindow = owner->front();
    // A dialog may name the root instead of a real owner, and a named owner may be gone or
    // withdrawn; these count as having none.
    if (ownerWindow == XCB_NONE || ownerWindow == Root() || !ClientState(ownerWindow)) return 0;
    return ownerWindow;
}

bool TQtDesktopWindows::IsDesktop(TDesktopWindow window) {
    return window == Root() || HasAtom(static_cast<std::uint32_t>(window), "_NET_WM_WINDOW_TYPE",
                                       "_NET_WM_WINDOW_TYPE_DESKTOP");
}

bool TQtDesktopWindows::IsOwnWindow(TDesktopWindow window) {
    // The handle is tested first because winId() would create a native window for a QWindow that
    // has none yet.
    for (QWindow* own : QGuiApplication::allWindows())
        if (own->handle() && static_cast<TDesktopWindow>(own->winId()) == window) return true;
    return false;
}

void TQtDesktopWindows::Watch(TDesktopWindow window) {
    xcb_connection_t* c = Connection();
    if (c && Watched) {
        // Stops the events from the window watched before. It may no longer exist, so the result
        // is ignored. Watch(0) does only this and leaves nothing watched.
        const std::uint32_t none = 0;
        Check(xcb_change_window_attributes_checked(c, Watched, XCB_CW_EVENT_MASK, &none));
    }
    Watched = static_cast<std::uint32_t>(window);
    WatchedGone = false;
    if (!c || !Watched) return;
    const std::uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // A window already destroyed sends no notice any more, so the failure of this request marks it
    // as gone instead.
    if (!Check(xcb_change_window_attributes_checked(c, Watched, XCB_CW_EVENT_MASK, &structure)))
        WatchedGone = true;
}

bool TQtDesktopWindows::IsAlive(TDesktopWindow window) {
    // The server can give a destroyed window's number to a new window, so once the watched one is
    // known to be gone its number is not looked up again.
    if (window == 0 || (window == Watched && WatchedGone)) return false;
    return ClientState(static_cast<std::uint32_t>(window)) != 0;
}

bool TQtDesktopWindows::IsMinimized(TDesktopWindow window) {
    const auto id = static_cast<std::uint32_t>(window);
    return ClientState(id) == IconicState || HasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN");
}

void TQtDesktopWindows::Restore(TDesktopWindow window) {
    // Mapping a minimized window asks the window manager for its normal state.
    if (xcb_connection_t* c = Connection())
        Check(xcb_map_window_checked(c, static_cast<xcb_window_t>(window)));
}

// The focus is often on a child, such as an edit field, so this climbs from the focused window
// towards the root until it meets the given one. With the focus on a field in a panel in the
// window, it matches at the third test.
bool TQtDesktopWindows::FocusInside(std::uint32_t window) {
    xcb_connection_t* c = Connection();
    auto reply = Owned(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!reply) return false;
    xcb_window_t focus = reply->focus;
    const xcb_window_t root = Root();
    for (int step = 0; step < MaxTreeSteps; ++step) {
        if (focus == window) return true;
        if (focus == XCB_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == root)
            return false;
        xcb_window_t parent = XCB_NONE;
        if (!Children(focus, &parent)) return false;
        focus = parent;
    }
    return false;
}

bool TQtDesktopWindows::Activate(TDesktopWindow window, int timeoutMs) {
    xcb_connection_t* c = Connection();
    const auto id = static_cast<xcb_window_t>(window);
    if (!c || !IsAlive(window)) return false;
    // A window manager that supports this request lists it on the root window. It decides about
    // stacking and focus itself, so it is asked with a message rather than bypassed.
    if (HasAtom(Root(), "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW")) {
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = id;
        request.type = Atom("_NET_ACTIVE_WINDOW");
        request.data.data32[0] = 2; // asked for by the user, not by the program
        request.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, Root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&request));
    } else {
        // No window manager to ask: raise it and give it the focus ourselves.
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        Check(xcb_configure_window_checked(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above));
        // The server refuses the focus to a window that is not viewable. The result is not looked
        // at, as the loop below finds out whether the focus arrived.
        Check(xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME));
    }
    xcb_flush(c);

    // The window manager answers in its own time; keys sent before would reach the window
    // that has the focus now, the calculator itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Tested before the deadline, so a timeout of 0 still gets one look. The loop blocks the
        // thread and runs no event processing; a window closed meanwhile is noticed because
        // IsAlive asks the server for WM_STATE.
        if (FocusInside(id)) return true;
        if (!IsAlive(window) || std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Sends key releases for Ctrl, Alt, Meta and Super keys that are down. Run it before
// SendShiftInsert: with Ctrl still held, the other program would see Ctrl+Shift+Insert.
void TQtDesktopWindows::ReleaseModifiers() {
    Display* display = XDisplay();
    if (!display || !HasXTest(display)) return;
    const TKeyboardMap& keyboard = KeyboardMap();
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (int code = 8; code < 256; ++code) {
        // The key map has one bit for each of 256 codes: code 37 is bit 5 of byte 4. The loop
        // starts at 8, the lowest key code X allows.
        if (!(keys[code / 8] & (1 << (code % 8)))) continue;
        if (IsModifier(keyboard.SymbolOf(static_cast<std::uint8_t>(code))))
            XTestFakeKeyEvent(display, static_cast<unsigned>(code), False, CurrentTime);
    }
    XFlush(display);
}

void TQtDesktopWindows::SendShiftInsert() {
    Display* display = XDisplay();
    if (!display || !HasXTest(display)) return;
    // Xlib's own table of key codes is read once, and never again when the layout changes.
    const TKeyboardMap& keyboard = KeyboardMap();
    const KeyCode shift = keyboard.CodeOf(XK_Shift_L);
    const KeyCode insert = keyboard.CodeOf(XK_Insert);
    // When the layout lacks either key, nothing is sent, so no Shift is left pressed on its own.
    if (!shift || !insert) return;
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, insert, True, CurrentTime);
    XTestFakeKeyEvent(display, insert, False, CurrentTime);
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XFlush(display);
}

bool TQtDesktopWindows::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client with SendEvent; without it, 0x91 is 17, the
    // plain destroy notice.
    const int type = event->response_type & ~0x80;
    // Another layout or other key codes: the X keyboard extension's new keyboard or new map
    // (its event type in the second byte), or the core protocol's mapping notice.
    constexpr std::uint8_t XkbNewKeyboard = 0, XkbNewMap = 1;
    if (type == XCB_MAPPING_NOTIFY ||
        (KeyboardEventBase > 0 && type == KeyboardEventBase &&
         (event->pad0 == XkbNewKeyboard || event->pad0 == XkbNewMap))) {
        // Only dropped here; KeyboardMap reads the new one when it is next needed. Returning false
        // lets Qt see the event too and update its own keyboard state.
        Keyboard.reset();
        return false;
    }
    switch (type) {
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (Watched && destroyed->window == Watched) WatchedGone = true;
        return false;
    }
    case XCB_BUTTON_PRESS: {
        // While the pointer is ours every press is the pick's; none reaches a widget.
        if (!GrabEvents) return false;
        const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
        // Only button 1 picks. Presses of other buttons, the wheel's included, are consumed
        // without effect while the grab lasts.
        if (press->detail != 1) return true;
        // Set before the call, because the handler may end the grab with ReleasePointer. The
        // matching release then arrives with GrabEvents already null, and this flag keeps it from
        // reaching a widget that never saw the press.
        SwallowRelease = true;
        GrabEvents->OnLeftButtonDown(press->root_x, press->root_y);
        return true;
    }
    case XCB_BUTTON_RELEASE:
        if (GrabEvents) return true;
        // Without a grab, just the one release that follows a picking press is consumed; later
        // ones go to Qt as usual.
        if (!SwallowRelease) return false;
        SwallowRelease = false;
        return true;
    default:
        return false;
    }
}
