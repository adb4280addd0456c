/*
 * Answers questions about windows from the table the test filled, and traces the requests that
 * would act on the desktop. Lookups by id go through Find, which fails the test for an unknown
 * one. Watch, Destroy and IsAlive share WatchedGone, which stays set until the next Watch.
 */
#include "tests/support/fake_desktop_windows.h"

#include <gtest/gtest.h>

TFakeDesktopWindows::TFakeWindow& TFakeDesktopWindows::Find(TDesktopWindow window) {
    auto it = Windows.find(window);
    if (it != Windows.end()) return it->second;
    ADD_FAILURE() << "no desktop window " << window;
    // Cleared on each miss, so that changes made through one unknown id do not show up under the
    // next.
    Spare = TFakeWindow{};
    return Spare;
}

void TFakeDesktopWindows::Destroy(TDesktopWindow window) {
    Find(window).Alive = false;
    if (window == Watched) WatchedGone = true;
}

bool TFakeDesktopWindows::GrabPointer(TWindow& window) {
    Trace.push_back(GrabWorks ? "grab pointer" : "grab pointer refused");
    if (GrabWorks) GrabbedFor = &window;
    return GrabWorks;
}

void TFakeDesktopWindows::ReleasePointer() {
    Trace.push_back("release pointer");
    GrabbedFor = nullptr;
}

TDesktopWindow TFakeDesktopWindows::ClientAt(int screenX, int screenY) {
    auto it = Screen.find({screenX, screenY});
    return it == Screen.end() ? 0 : it->second;
}

TDesktopWindow TFakeDesktopWindows::OwnerOf(TDesktopWindow window) {
    return Find(window).Owner;
}

void TFakeDesktopWindows::Watch(TDesktopWindow window) {
    Trace.push_back("watch " + std::to_string(window));
    Watched = window;
    WatchedGone = false;
}

bool TFakeDesktopWindows::IsAlive(TDesktopWindow window) {
    // Tested before the table: after Watch(7) and Destroy(7) the test may list a new live window
    // as 7, and the watched one must still count as gone.
    if (window == Watched && WatchedGone) return false;
    return Find(window).Alive;
}

void TFakeDesktopWindows::Restore(TDesktopWindow window) {
    Trace.push_back("restore " + std::to_string(window));
    Find(window).Minimized = false;
}

bool TFakeDesktopWindows::Activate(TDesktopWindow window, int timeoutMs) {
    Trace.push_back("activate " + std::to_string(window));
    LastTimeoutMs = timeoutMs;
    return IsAlive(window) && Find(window).TakesFocus;
}
