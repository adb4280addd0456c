// Other programs' windows for tests: a table the test fills, and a trace of what was asked
// ("grab pointer", "restore 7", "activate 7", "release modifiers", "shift+insert", ...).
#pragma once

#include "platform/desktop_windows.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class TFakeDesktopWindows final : public TDesktopWindows {
public:
    struct TFakeWindow {
        TDesktopWindow Owner = 0;
        bool Desktop = false;
        bool Own = false;
        bool Minimized = false;
        bool Alive = true;
        bool TakesFocus = true; // activation brings the focus in time
    };

    // Lines go to the trace given, so that they interleave with the platform's own.
    explicit TFakeDesktopWindows(std::vector<std::string>& trace) : Trace(trace) {}

    std::map<TDesktopWindow, TFakeWindow> Windows;
    // The window each screen point shows; points not listed show the bare screen.
    std::map<std::pair<int, int>, TDesktopWindow> Screen;
    bool GrabWorks = true;
    TWindow* GrabbedFor = nullptr; // while the pointer is taken
    TDesktopWindow Watched = 0;
    int LastTimeoutMs = 0;

    // Closes a window: it is gone, and its id may be given to a new one.
    void Destroy(TDesktopWindow window);

    bool GrabPointer(TWindow& window) override;
    void ReleasePointer() override;
    TDesktopWindow ClientAt(int screenX, int screenY) override;
    TDesktopWindow OwnerOf(TDesktopWindow window) override;
    bool IsDesktop(TDesktopWindow window) override { return Find(window).Desktop; }
    bool IsOwnWindow(TDesktopWindow window) override { return Find(window).Own; }
    void Watch(TDesktopWindow window) override;
    bool IsAlive(TDesktopWindow window) override;
    bool IsMinimized(TDesktopWindow window) override { return Find(window).Minimized; }
    void Restore(TDesktopWindow window) override;
    bool Activate(TDesktopWindow window, int timeoutMs) override;
    void ReleaseModifiers() override { Trace.push_back("release modifiers"); }
    void SendShiftInsert() override { Trace.push_back("shift+insert"); }

private:
    // Fails the test for a window it was never told about.
    TFakeWindow& Find(TDesktopWindow window);

    std::vector<std::string>& Trace;
    bool WatchedGone = false;
    TFakeWindow Spare;
};
