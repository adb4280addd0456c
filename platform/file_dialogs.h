// The desktop's dialogs for choosing a file to open or a name to save under.
#pragma once

#include "platform/window.h"

#include <optional>
#include <string>
#include <vector>

struct TFileDialogRequest {
    std::string Title;
    // The one entry of the filter, as "Label (*.A *.B)": its patterns match names without
    // regard to case.
    std::string Filter;
    // Added, after a ".", to a name chosen without a suffix.
    std::string DefaultSuffix;
    // The folder the dialog starts in; it must exist.
    std::string Folder;
    // Folders offered in the dialog's side bar besides the desktop's places (where the dialog
    // has a side bar of ours to offer them in: Qt's own).
    std::vector<std::string> SideBarFolders;
};

// File names travel as the file system's bytes, whatever they look like as text. The name
// field starts empty. Neither dialog changes the process's working folder.
class TFileDialogs {
public:
    virtual ~TFileDialogs() = default;
    // An existing file, or nothing when the user cancels.
    virtual std::optional<std::string> OpenFile(TWindow* owner,
                                                const TFileDialogRequest& request) = 0;
    // A name in an existing folder, or nothing when the user cancels; the dialog asks before
    // an existing file is chosen.
    virtual std::optional<std::string> SaveFile(TWindow* owner,
                                                const TFileDialogRequest& request) = 0;
};
