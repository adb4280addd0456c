// Programs for tests: which paths are regular executables, where links lead, and a trace of
// the programs started ("start /usr/bin/kcalc").
#pragma once

#include "platform/process.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class TFakeProcessStarter final : public TProcessStarter {
public:
    explicit TFakeProcessStarter(std::vector<std::string>& trace) : Trace(trace) {}

    std::set<std::string> Executables;
    // Where a path really leads; a path not listed is its own real path.
    std::map<std::string, std::string> Links;
    // Executables that fail to start all the same.
    std::set<std::string> Failing;
    std::vector<std::vector<std::string>> Started;

    bool Start(const std::vector<std::string>& arguments) override;
    bool IsRegularExecutable(const std::string& path) override {
        return Executables.count(path) > 0;
    }
    std::string RealPath(const std::string& path) override;

private:
    std::vector<std::string>& Trace;
};
