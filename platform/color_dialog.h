// The colour chooser.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

class TColorDialog {
public:
    virtual ~TColorDialog() = default;
    // Opens the chooser at color; true, with the choice in color, when the user chose one.
    virtual bool ChooseColor(TWindow* owner, TColor& color) = 0;
};
