// The font dialog: the fonts of the system, sized for the screen.
#pragma once

#include "platform/window.h"

class TFontDialog {
public:
    virtual ~TFontDialog() = default;
    // Shows the dialog starting at font (a negative height: the character height in screen
    // pixels). On OK the choice is put into font, with a negative height, and the answer is
    // true; the face changes only when the user picked another family than the one the
    // dialog started on (a face that is not installed starts on the face serving it). Cancel
    // leaves font alone.
    virtual bool ChooseFont(TWindow* owner, TFontSpec& font) = 0;
    // Screen pixels per inch down the screen, the unit of those heights.
    virtual int ScreenPixelsPerInch() = 0;
};
