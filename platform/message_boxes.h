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
