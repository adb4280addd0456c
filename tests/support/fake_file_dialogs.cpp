/*
 * Opening and saving share Answer, which traces and records the request before it takes the next
 * queued reply. A cancelled dialog is therefore recorded like an accepted one.
 */
#include "tests/support/fake_file_dialogs.h"

std::optional<std::string> TFakeFileDialogs::OpenFile(TWindow* owner,
                                                      const TFileDialogRequest& request) {
    return Answer(false, owner, request);
}

std::optional<std::string> TFakeFileDialogs::SaveFile(TWindow* owner,
                                                      const TFileDialogRequest& request) {
    return Answer(true, owner, request);
}

std::optional<std::string> TFakeFileDialogs::Answer(bool save, TWindow* owner,
                                                    const TFileDialogRequest& request) {
    Trace.push_back(std::string(save ? "savedialog " : "opendialog ") + request.Title + " in " +
                    request.Folder);
    Calls.push_back({save, owner, request});
    // An empty queue has no front to read, so this test must precede the pop.
    if (Answers.empty()) return std::nullopt;
    std::optional<std::string> answer = Answers.front();
    Answers.pop_front();
    return answer;
}
