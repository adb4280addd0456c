// Other programs' windows on the desktop: finding one under the pointer, bringing it to the
// front and typing into it.
#pragma once

#include <cstdint>

class TWindow;

// A window of the window system; 0 is none. Ids can be reused once a window is gone, so a
// kept id is only trusted while Watch says it still stands for the same window.
using TDesktopWindow = std::uint64_t;

class TDesktopWindows {
public:
    virtual ~TDesktopWindows() = default;

    // Takes the pointer for the whole screen with the target cursor: the next left button
    // press anywhere comes to window's events as OnLeftButtonDown at the press's screen point;
    // other presses go nowhere. False when the pointer could not be taken.
    virtual bool GrabPointer(TWindow& window) = 0;
    virtual void ReleasePointer() = 0;

    // The top-level window of a program under a screen point, as the window manager knows it;
    // 0 over the bare screen.
    virtual TDesktopWindow ClientAt(int screenX, int screenY) = 0;
    // The window a dialog or palette belongs to, as long as that is a top-level window of a
    // program; 0 for none, the screen itself or a window that is gone.
    virtual TDesktopWindow OwnerOf(TDesktopWindow window) = 0;
    // Whether the window is the desktop's background (icons, wallpaper).
    virtual bool IsDesktop(TDesktopWindow window) = 0;
    // Whether the window belongs to this process.
    virtual bool IsOwnWindow(TDesktopWindow window) = 0;

    // From now on, notices when the window is destroyed (one window is watched at a time).
    virtual void Watch(TDesktopWindow window) = 0;
    // Whether the watched window still exists as a program's top-level window, minimized
    // or not.
    virtual bool IsAlive(TDesktopWindow window) = 0;
    virtual bool IsMinimized(TDesktopWindow window) = 0;
    virtual void Restore(TDesktopWindow window) = 0;
    // Asks the window manager to activate the window, as the user would, and waits at most
    // timeoutMs for the keyboard focus to be inside it. False when it never got there.
    virtual bool Activate(TDesktopWindow window, int timeoutMs) = 0;

    // Lets go of every Ctrl, Alt and Super key held down, so that keys sent next reach
    // their window without them.
    virtual void ReleaseModifiers() = 0;
    // Shift+Insert, pressed and released, to whichever window has the keyboard focus.
    virtual void SendShiftInsert() = 0;
};
