// The open and save dialogs on Qt's own file dialog, the same on every desktop.
#pragma once

#include "platform/file_dialogs.h"

class TQtFileDialogs : public TFileDialogs {
public:
    std::optional<std::string> OpenFile(TWindow* owner, const TFileDialogRequest& request) override;
    std::optional<std::string> SaveFile(TWindow* owner, const TFileDialogRequest& request) override;
};
