// Windows and modal dialogs made from templates, the event loop and the key filter.
#pragma once

#include "platform/keys.h"
#include "platform/resources.h"
#include "platform/window.h"

#include <cstdint>
#include <memory>

enum TDialogAnswer : int {
    daOk = 1,
    daCancel = 2,
    daRetry = 4,
    daYes = 6,
    daNo = 7,
};

// The logic of a modal dialog: its window's events, plus the moment it has been built.
// Buttons report OnControl(id, nfClicked); Enter clicks the default button, and Esc or the
// system menu's Close click button 2 (Cancel). Left alone, 1 and 2 end the dialog.
class TDialogHandler : public TWindowEvents {
public:
    TWindow* Dialog = nullptr; // set by RunDialog while the dialog exists
    virtual void OnInit(TWindow& /*dialog*/) {}
    void OnControl(int controlId, int notification) override {
        if (notification == nfClicked && (controlId == daOk || controlId == daCancel))
            Dialog->EndDialog(controlId);
    }
};

// The application's first look at every keystroke; true when it took the key.
class TKeyFilter {
public:
    virtual ~TKeyFilter() = default;
    // Whether OnKey would take this key; asked before the toolkit's own shortcuts (button
    // mnemonics, menu bar) get it, so the accelerator table has the first look.
    virtual bool Wants(const TKeyStroke& key) = 0;
    virtual bool OnKey(const TKeyStroke& key) = 0;
};

class TWindowSystem {
public:
    virtual ~TWindowSystem() = default;
    virtual std::unique_ptr<TWindow> CreateMainWindow(const TDialogTemplate& tmpl,
                                                      const TMenuTemplate* menu,
                                                      TWindowEvents& events) = 0;
    // Runs a dialog modally over owner; gives the code it ended with.
    virtual int RunDialog(TWindow* owner, const TDialogTemplate& tmpl, TDialogHandler& handler) = 0;
    // Dispatches every waiting event without the key filter, then returns.
    virtual void PumpMessages() = 0;
    // Waits until an event arrives or timeoutMs have passed, then does what PumpMessages does.
    virtual void WaitForMessages(std::uint32_t timeoutMs) = 0;
    // Paints whatever changed, now, without handling input: queued keys stay queued.
    virtual void UpdateWindows() = 0;
    // Takes in the requests to end made while a long operation handles no input: a window
    // manager's close of a window (its OnCloseRequest) and an ending signal (the main
    // window's OnEndRequest), with what else the window system asks of the windows (a repaint,
    // a resize). Keys, clicks, timers and other programs' requests stay queued. Called often,
    // it looks at most once a screen frame (16 ms).
    virtual void TakeEndRequests() = 0;
    virtual void SetKeyFilter(TKeyFilter* filter) = 0;
    // Many changes come at once (a macro's run): screen readers are told nothing meanwhile,
    // then one change of each window part that changed once the hold ends. Holds nest.
    virtual void HoldScreenReaderNotices(bool /*hold*/) {}
    // Runs the event loop until the main window has gone.
    virtual int Run() = 0;
    // Whether the program has been told to end from outside (a signal). Told before Run (while
    // start-up shows a message), the main window is not ended at that moment: start-up takes
    // the close steps itself once its step is done, and Run then returns at once.
    virtual bool EndRequested() const = 0;
};
