// Message boxes and beeps.
#pragma once

#include "platform/window.h"

#include <string>

enum class TMsgIcon { None, Stop, Exclamation, Information, Question };
enum class TMsgButtons { Ok, OkCancel, RetryCancel, YesNo, YesNoCancel };
enum class TBeep { Default, Warning };

class TMessageBoxes {
public:
    virtual ~TMessageBoxes() = default;
    // A modal box owned by owner (none: no owner); gives the TDialogAnswer of the button.
    virtual int MessageBox(TWindow* owner, const std::string& text, const std::string& title,
                           TMsgIcon icon, TMsgButtons buttons) = 0;
    virtual void Beep(TBeep kind) = 0;
};

// A box titled "Error" with an Ok button, showing string n of the string table or a text of
// its own.
void ShowError(TMessageBoxes& boxes, TWindow* owner, int stringNo, TMsgIcon icon = TMsgIcon::Stop);
void ShowError(TMessageBoxes& boxes, TWindow* owner, const std::string& text,
               TMsgIcon icon = TMsgIcon::Stop);

// A default beep, then the error box: what a dialog does with an entry it cannot take.
void BeepAndShowError(TMessageBoxes& boxes, TWindow* owner, int stringNo);
