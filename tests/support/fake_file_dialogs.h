// File dialogs for tests: each request is recorded and answered from a queue.
#pragma once

#include "platform/file_dialogs.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

class TFakeFileDialogs : public TFileDialogs {
public:
    explicit TFakeFileDialogs(std::vector<std::string>& trace) : Trace(trace) {}

    struct TCall {
        bool Save = false;
        TWindow* Owner = nullptr;
        TFileDialogRequest Request;
    };

    // Answers in order: a name is chosen, nullopt cancels. None queued: cancel.
    std::deque<std::optional<std::string>> Answers;
    // Every request, newest last; the trace has "opendialog <title> in <folder>" and
    // "savedialog <title> in <folder>".
    std::vector<TCall> Calls;

    std::optional<std::string> OpenFile(TWindow* owner, const TFileDialogRequest& request) override;
    std::optional<std::string> SaveFile(TWindow* owner, const TFileDialogRequest& request) override;

private:
    std::optional<std::string> Answer(bool save, TWindow* owner, const TFileDialogRequest& request);

    std::vector<std::string>& Trace;
};
