// Message boxes and beeps.
#pragma once

#include "platform/window.h"

#include <functional>
#include <string>
#include <system_error>

enum class TMsgIcon { None, Stop, Exclamation, Information, Question };
enum class TMsgButtons { Ok, OkCancel, RetryCancel, YesNo, YesNoCancel };
enum class TBeep { Default, Warning };

class TMessageBoxes {
public:
    virtual ~TMessageBoxes() = default;
    // A modal box owned by owner (none: no owner); gives the TDialogAnswer of the button.
    // detail, when not empty, is more about it that the box offers below its text (why a save
    // failed, as the system said it).
    virtual int MessageBox(TWindow* owner, const std::string& text, const std::string& title,
                           TMsgIcon icon, TMsgButtons buttons, const std::string& detail) = 0;
    int MessageBox(TWindow* owner, const std::string& text, const std::string& title, TMsgIcon icon,
                   TMsgButtons buttons) {
        return MessageBox(owner, text, title, icon, buttons, std::string());
    }
    virtual void Beep(TBeep kind) = 0;
    // A box with a Cancel button, up while something goes on elsewhere: done is asked every few
    // milliseconds, with the event loop running (the windows repaint, an ending signal is acted
    // on), and the box closes by itself once it says true, or once the program is to end. True
    // when done said so; false when the user cancelled or the program is ending.
    virtual bool WaitBox(TWindow* owner, const std::string& text, const std::string& title,
                         const std::function<bool()>& done) = 0;
};

// A box titled "Error" with an Ok button, showing string n of the string table or a text of
// its own.
void ShowError(TMessageBoxes& boxes, TWindow* owner, int stringNo, TMsgIcon icon = TMsgIcon::Stop);
void ShowError(TMessageBoxes& boxes, TWindow* owner, const std::string& text,
               TMsgIcon icon = TMsgIcon::Stop);
// The error box of a save that failed: its message, and why as its detailed text.
void ShowSaveError(TMessageBoxes& boxes, TWindow* owner, int stringNo, const std::error_code& why);

// A default beep, then the error box: what a dialog does with an entry it cannot take.
void BeepAndShowError(TMessageBoxes& boxes, TWindow* owner, int stringNo);
