// Other programs' windows on X11, through the connection Qt opened: xcb for what can fail on
// a window that is gone (every error comes back with its request), Xlib with XTest for keys.
// On any other platform nothing is found and nothing is sent.
#pragma once

#include "platform/desktop_windows.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class TWindowEvents;

class TQtDesktopWindows final : public TDesktopWindows, public QAbstractNativeEventFilter {
public:
    // Needs the application object; stays in its native event filters until destroyed.
    TQtDesktopWindows();
    ~TQtDesktopWindows() override;
    TQtDesktopWindows(const TQtDesktopWindows&) = delete;
    TQtDesktopWindows& operator=(const TQtDesktopWindows&) = delete;

    bool GrabPointer(TWindow& window) override;
    void ReleasePointer() override;
    TDesktopWindow ClientAt(int screenX, int screenY) override;
    TDesktopWindow OwnerOf(TDesktopWindow window) override;
    bool IsDesktop(TDesktopWindow window) override;
    bool IsOwnWindow(TDesktopWindow window) override;
    void Watch(TDesktopWindow window) override;
    bool IsAlive(TDesktopWindow window) override;
    bool IsMinimized(TDesktopWindow window) override;
    void Restore(TDesktopWindow window) override;
    bool Activate(TDesktopWindow window, int timeoutMs) override;
    void ReleaseModifiers() override;
    void SendShiftInsert() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::uint32_t Atom(const char* name);
    // ICCCM state of a program's top-level window: 1 normal, 3 minimized; 0 for a window
    // that is no such window (or gone).
    std::uint32_t ClientState(std::uint32_t window);
    bool HasAtom(std::uint32_t window, const char* property, const char* value);
    bool FocusInside(std::uint32_t window);
    std::uint32_t TargetCursor();
    // The keyboard's key codes and what each types, read when first needed and again after
    // the keyboard mapping changed (another layout, other key codes).
    struct TKeyboardMap {
        std::uint8_t MinCode = 0;
        int PerCode = 0;
        std::vector<std::uint32_t> Symbols; // PerCode for each code from MinCode
        std::uint8_t CodeOf(std::uint32_t symbol) const;
        std::uint32_t SymbolOf(std::uint8_t code) const;
    };
    const TKeyboardMap& KeyboardMap();

    std::map<std::string, std::uint32_t> Atoms;
    std::uint32_t Cursor = 0;
    TWindowEvents* GrabEvents = nullptr; // while the pointer is ours
    bool SwallowRelease = false;         // the release of the press that ended a grab
    std::uint32_t Watched = 0;
    bool WatchedGone = false;
    std::optional<TKeyboardMap> Keyboard;
    int KeyboardEventBase = -1; // of the X keyboard extension, once known
};
