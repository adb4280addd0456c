// Inject: a result of the roll typed into another program's window, as a paste.
#pragma once

#include "platform/desktop_windows.h"

class TClipboard;
class TDesktopHost;

class TInject {
public:
    // Numbers of inject's messages in the program's string table.
    static constexpr int NoTargetMessage = 43;
    static constexpr int TargetGoneMessage = 17;
    // The target is there, but the desktop would not give it the focus (a window manager that
    // only marks a window that asks for it as wanting attention).
    static constexpr int TargetNotInFrontMessage = 51;
    // How long the target may take to get the keyboard focus after it was asked to.
    static constexpr int ActivationTimeoutMs = 1000;
    // Owners climbed from the picked window at most; a longer chain is taken as a loop.
    static constexpr int MaxOwnerSteps = 32;

    TInject(TDesktopHost& host, TClipboard& clipboard, TDesktopWindows& windows)
        : Host(host), Clipboard(clipboard), Windows(windows) {}
    // A pick still waiting for its click gives the pointer back: the click must not come to a
    // window that is gone.
    ~TInject();
    TInject(const TInject&) = delete;
    TInject& operator=(const TInject&) = delete;

    bool PickingTarget() const { return Picking; }
    // The window chosen for this run; 0 for none.
    TDesktopWindow InjectTarget() const { return Target; }

    // Define Inject Target: the next left click anywhere on the screen picks the target.
    void DefineInjectTarget();
    // That click, at a screen point: the top-level window there, or the end of its chain of
    // owners, becomes the target; the calculator itself and the bare desktop leave none.
    void PickTargetAt(int screenX, int screenY);
    // The selected line's result onto the clipboard, the target to the front, Shift+Insert.
    void InjectResult();

private:
    TDesktopHost& Host;
    TClipboard& Clipboard;
    TDesktopWindows& Windows;
    bool Picking = false;
    TDesktopWindow Target = 0;
};
