// The services of the desktop the program runs on.
#pragma once

#include "platform/desktop_windows.h"
#include "platform/keys.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/types.h"
#include "platform/window.h"

#include <cstdint>
#include <memory>
#include <string>

enum class TMsgIcon { None, Stop, Exclamation, Information, Question };
enum class TMsgButtons { Ok, OkCancel, RetryCancel, YesNo, YesNoCancel };
enum TDialogAnswer : int {
    daOk = 1,
    daCancel = 2,
    daRetry = 4,
    daYes = 6,
    daNo = 7,
};
enum class TCursor { Arrow, Busy, Target };
enum class TBeep { Default, Warning };
enum class THelpRequest { Index, Context, HelpOnHelp };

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

class TPlatform {
public:
    virtual ~TPlatform() = default;

    virtual std::unique_ptr<TWindow> CreateMainWindow(const TDialogTemplate& tmpl,
                                                      const TMenuTemplate* menu,
                                                      TWindowEvents& events) = 0;
    // Runs a dialog modally over owner; gives the code it ended with.
    virtual int RunDialog(TWindow* owner, const TDialogTemplate& tmpl, TDialogHandler& handler) = 0;
    virtual int MessageBox(TWindow* owner, const std::string& text, const std::string& title,
                           TMsgIcon icon, TMsgButtons buttons) = 0;
    virtual void Beep(TBeep kind) = 0;
    virtual void SetCursor(TCursor cursor) = 0;
    virtual std::uint32_t TickCount() = 0;
    // Dispatches every waiting event without the key filter, then returns.
    virtual void PumpMessages() = 0;
    // Paints whatever changed, now, without handling input: queued keys stay queued.
    virtual void UpdateWindows() = 0;
    virtual void SetKeyFilter(TKeyFilter* filter) = 0;
    virtual bool ChooseColor(TWindow* owner, TColor& color) = 0;
    virtual bool PutClipboardText(const std::string& text) = 0;
    // The primary selection, which X terminals paste with Shift+Insert.
    virtual bool PutSelectionText(const std::string& text) = 0;
    virtual void ShowHelp(TWindow* owner, const std::string& file, THelpRequest request,
                          int context) = 0;
    // Full path of the running program.
    virtual std::string ExecutablePath() = 0;
    virtual TDesktopWindows& DesktopWindows() = 0;
    virtual TProcessStarter& Processes() = 0;
    // Runs the event loop until the main window has gone.
    virtual int Run() = 0;
};
