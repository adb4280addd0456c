// Scenarios that need a process of their own: a second copy of the program beside the test's,
// a copy killed at any moment, or a user whom file permissions bind (root reads and writes
// everything, so a test running as root hands its scenario over to "nobody").
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The user scenarios run as: the test's own, or nobody's when the test runs as root.
inline uid_t ScenarioUser() {
    return ::geteuid() == 0 ? 65534 : ::geteuid();
}
inline gid_t ScenarioGroup() {
    return ::geteuid() == 0 ? 65534 : ::getegid();
}

// Makes path the scenario user's (a no-op unless the test runs as root).
inline void GiveToScenarioUser(const std::string& path) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), ScenarioUser(), ScenarioGroup()), 0);
    }
}

// Starts scenario in a child process, as the scenario user when asUser is set. The child ends
// when the scenario returns: with status 0 unless one of its checks failed (which it reports
// itself, as the test would).
inline pid_t StartChild(const std::function<void()>& scenario, bool asUser = false) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (asUser && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(ScenarioGroup()) != 0 ||
         ::setuid(ScenarioUser()) != 0))
        ::_exit(2);
    scenario();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
}

// Whether the child ended by itself with status 0.
inline bool EndedWell(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs scenario as the scenario user and waits for it; true when all its checks passed.
inline bool PassesAsScenarioUser(const std::function<void()>& scenario) {
    return EndedWell(StartChild(scenario, true));
}
