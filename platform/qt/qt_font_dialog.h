// The font dialog on QFontDialog (Qt's own, not the desktop's), with heights in screen
// pixels.
#pragma once

#include "platform/font_dialog.h"

class TQtFontDialog : public TFontDialog {
public:
    bool ChooseFont(TWindow* owner, TFontSpec& font) override;
    int ScreenPixelsPerInch() override;
};
