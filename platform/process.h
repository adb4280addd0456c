// Starting other programs, without a shell.
#pragma once

#include <string>
#include <vector>

class TProcessStarter {
public:
    virtual ~TProcessStarter() = default;

    // Starts arguments[0] (a full path) with the arguments given and this process's
    // environment, in a session of its own, with no descriptors but standard input, output
    // and error. Nothing waits for it, and it leaves no zombie. False when it did not start.
    virtual bool Start(const std::vector<std::string>& arguments) = 0;
    // Whether the path names a regular file this process may execute (links followed).
    virtual bool IsRegularExecutable(const std::string& path) = 0;
    // The path with every link and "." or ".." resolved; empty when it does not exist.
    virtual std::string RealPath(const std::string& path) = 0;
};

// The system's own: posix_spawn.
class TPosixProcessStarter final : public TProcessStarter {
public:
    bool Start(const std::vector<std::string>& arguments) override;
    bool IsRegularExecutable(const std::string& path) override;
    std::string RealPath(const std::string& path) override;
};
