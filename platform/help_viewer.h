// The help viewer: a help file opened at its index, at a context number, or the viewer's
// own help.
#pragma once

#include "platform/window.h"

#include <string>

enum class THelpRequest { Index, Context, HelpOnHelp };

class THelpViewer {
public:
    virtual ~THelpViewer() = default;
    virtual void ShowHelp(TWindow* owner, const std::string& file, THelpRequest request,
                          int context) = 0;
};
