// A roll host that records what the model asked of the window, in order.
#pragma once

#include "core/tally_roll.h"

#include <string>
#include <vector>

class TFakeRollHost : public TRollHost {
public:
    struct TViewAdd {
        const TTallyEntry* Entry;
        bool RefreshPrevious;
    };

    std::vector<int> Errors;        // string numbers, in order
    std::vector<TViewAdd> ViewAdds; // AddEntryToView calls since the last ClearView
    std::vector<std::string>
        Trace; // "error 24", "add", "clear", "suspend", "resume", "busy", "arrow"

    void ReportError(int stringNo) override {
        Errors.push_back(stringNo);
        Trace.push_back("error " + std::to_string(stringNo));
    }
    void AddEntryToView(const TTallyEntry& entry, bool refreshPrevious) override {
        ViewAdds.push_back({&entry, refreshPrevious});
        Trace.push_back("add");
    }
    void ClearView() override {
        ViewAdds.clear();
        Trace.push_back("clear");
    }
    void SuspendViewRedraw() override { Trace.push_back("suspend"); }
    void ResumeViewRedraw() override { Trace.push_back("resume"); }
    void SetBusyCursor(bool busy) override { Trace.push_back(busy ? "busy" : "arrow"); }
};
