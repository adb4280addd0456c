#include "platform/qt/qt_clipboard.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <poll.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <string>

// Xlib last: its macros (None, Bool, Status...) would clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Qt's own read waits five seconds for each of several requests to the owner, and cannot be
// told otherwise; so on X11 the text is fetched here, on a connection of our own, under one
// deadline for the whole read.
class TSelectionReader {
public:
    static TSelectionReader* Get() {
        static std::unique_ptr<TSelectionReader> reader = Open();
        return reader.get();
    }

    explicit TSelectionReader(Display* dpy) : Dpy(dpy) {
        Requestor = XCreateSimpleWindow(Dpy, DefaultRootWindow(Dpy), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(Dpy, Requestor, PropertyChangeMask);
        Clipboard = XInternAtom(Dpy, "CLIPBOARD", False);
        Utf8 = XInternAtom(Dpy, "UTF8_STRING", False);
        Incr = XInternAtom(Dpy, "INCR", False);
        Property = XInternAtom(Dpy, "TAPEWISE_PASTE", False);
    }
    ~TSelectionReader() { XCloseDisplay(Dpy); }
    TSelectionReader(const TSelectionReader&) = delete;
    TSelectionReader& operator=(const TSelectionReader&) = delete;

    // The text, or nullopt when the owner did not give it before the deadline.
    std::optional<QString> Read(int waitMs) {
        QElapsedTimer clock;
        clock.start();
        // Answers that came after an earlier read had given up are of no use now.
        XEvent stale;
        while (XPending(Dpy) > 0)
            XNextEvent(Dpy, &stale);
        if (XGetSelectionOwner(Dpy, Clipboard) == None) return QString();
        for (Atom target : {Utf8, static_cast<Atom>(XA_STRING)}) {
            bool refused = false;
            std::optional<std::string> bytes = Fetch(target, clock, waitMs, refused);
            if (!bytes) return std::nullopt;
            if (refused) continue;
            return target == Utf8 ? QString::fromUtf8(bytes->data(), qsizetype(bytes->size()))
                                  : QString::fromLatin1(bytes->data(), qsizetype(bytes->size()));
        }
        return QString();
    }

private:
    static std::unique_ptr<TSelectionReader> Open() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->display()) return nullptr;
        Display* dpy = XOpenDisplay(DisplayString(x11->display()));
        if (!dpy) return nullptr;
        return std::make_unique<TSelectionReader>(dpy);
    }

    // Waits for an event that matches, until the deadline.
    template <typename TMatch>
    bool WaitFor(XEvent& event, const QElapsedTimer& clock, int waitMs, TMatch matches) {
        for (;;) {
            while (XPending(Dpy) > 0) {
                XNextEvent(Dpy, &event);
                if (matches(event)) return true;
            }
            const qint64 left = waitMs - clock.elapsed();
            if (left <= 0) return false;
            pollfd connection = {ConnectionNumber(Dpy), POLLIN, 0};
            if (poll(&connection, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
        }
    }

    // Takes the property off the requestor window: its bytes, its type.
    std::string TakeProperty(Atom& type) {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string bytes;
        if (XGetWindowProperty(Dpy, Requestor, Property, 0, LONG_MAX / 4, True, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data) {
            if (format == 8) bytes.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        return bytes;
    }

    // The selection converted to target: nullopt past the deadline; refused when the owner
    // has no such form.
    std::optional<std::string> Fetch(Atom target, const QElapsedTimer& clock, int waitMs,
                                     bool& refused) {
        XDeleteProperty(Dpy, Requestor, Property);
        XConvertSelection(Dpy, Clipboard, target, Property, Requestor, CurrentTime);
        XFlush(Dpy);
        XEvent event;
        const bool answered = WaitFor(event, clock, waitMs, [&](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == Requestor &&
                   e.xselection.selection == Clipboard && e.xselection.target == target;
        });
        if (!answered) return std::nullopt;
        if (event.xselection.property == None) {
            refused = true;
            return std::string();
        }
        Atom type = 0;
        std::string bytes = TakeProperty(type);
        if (type != Incr) return bytes;
        // A large text comes in pieces, each announced by a new value of the property, and
        // ends with an empty one; taking a piece (deleting the property) asks for the next.
        bytes.clear();
        for (;;) {
            const bool more = WaitFor(event, clock, waitMs, [&](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == Requestor &&
                       e.xproperty.atom == Property && e.xproperty.state == PropertyNewValue;
            });
            if (!more) return std::nullopt;
            const std::string piece = TakeProperty(type);
            if (piece.empty()) return bytes;
            bytes += piece;
        }
    }

    Display* Dpy;
    Window Requestor = 0;
    Atom Clipboard = 0, Utf8 = 0, Incr = 0, Property = 0;
};

} // namespace

QString ClipboardText(int waitMs) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return QString();
    // Our own text, or no X11 under the toolkit: the toolkit reads it without asking anyone.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || clipboard->ownsClipboard())
        return clipboard->text(QClipboard::Clipboard);
    TSelectionReader* reader = TSelectionReader::Get();
    if (!reader) return clipboard->text(QClipboard::Clipboard);
    return reader->Read(waitMs).value_or(QString());
}
