// What the running program knows of itself.
#pragma once

#include <string>

class TProgramInfo {
public:
    virtual ~TProgramInfo() = default;
    // Full path of the running program.
    virtual std::string ExecutablePath() = 0;
};
