// A roll host that records what the model asked of the window, in order.
#pragma once

#include "core/tally_roll.h"

#include <string>
#include <vector>

class TFakeRollHost : public TRollHost {
public:
    std::vector<int> Errors;        // string numbers, in order
    std::vector<std::string> Trace; // "error 24", "busy", "arrow"

    void ReportError(int stringNo) override {
        Errors.push_back(stringNo);
        Trace.push_back("error " + std::to_string(stringNo));
    }
    void SetBusyCursor(bool busy) override { Trace.push_back(busy ? "busy" : "arrow"); }
};
