// Starting programs with posix_spawn: what the child gets, and what it leaves behind.
#include "platform/process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The file's text once a child has written it whole (its last line is "end").
std::string WaitForFile(const std::string& path) {
    // The child runs on after Start has returned, so its output is polled: 500 tries 10 ms apart,
    // about five seconds in all.
    for (int i = 0; i < 500; ++i) {
        std::string text = ReadFileText(path);
        // The size check comes first because size() - 4 would wrap round on a text of fewer than
        // four characters.
        if (text.size() >= 4 && text.compare(text.size() - 4, 4, "end\n") == 0) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Out of time: the caller gets what there is, and its expectations fail on that instead of the
    // test hanging.
    return ReadFileText(path);
}

// The state letter of a process: 'Z' for a zombie, ' ' once it is gone.
char ProcessState(int pid) {
    // The line reads like "12 (sh) S 1 ...". The program's name may itself hold spaces and
    // brackets, so the search is for the last ")": here it is at 6, and the letter at 8.
    std::string text = ReadFileText("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? ' ' : text[close + 2];
}

} // namespace

TEST(PosixProcessStarter, TheChildHasItsOwnSessionOnlyStandardDescriptorsAndIsReaped) {
    TTempFolder folder;
    // A descriptor left open across exec by mistake, at a number nothing else uses.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // dup2 gives a copy without the close-on-exec flag, so 77 stays open in the child unless the
    // starter sees to it.
    ASSERT_EQ(::dup2(pipeFds[0], 77), 77);
    const std::string out = folder / "child";
    TPosixProcessStarter starter;
    // "sh" becomes $0 and the path $1. The shell sends its own output to the file, then prints its
    // process id, its session (field 6 of stat) and its open descriptors. They are listed by a
    // separate ls, whose own descriptor on the folder is therefore not among them.
    ASSERT_TRUE(starter.Start({"/bin/sh", "-c",
                               "exec >\"$1\"; echo $$; cut -d' ' -f6 /proc/$$/stat; "
                               "ls /proc/$$/fd; echo end",
                               "sh", out}));
    std::istringstream lines(WaitForFile(out));
    ::close(77);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);

    int pid = 0, session = 0;
    lines >> pid >> session;
    EXPECT_GT(pid, 0);
    EXPECT_EQ(session, pid) << "not the leader of a session of its own";
    std::vector<std::string> fds;
    for (std::string fd; lines >> fd && fd != "end";)
        fds.push_back(fd);
    EXPECT_EQ(fds, (std::vector<std::string>{"0", "1", "2"}));

    // A child that has ended but was not waited for stays as 'Z'. Only reaping it removes its stat
    // file, which ProcessState reports as ' '.
    char state = 'Z';
    for (int i = 0; i < 300 && (state = ProcessState(pid)) != ' '; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(state, ' ') << "the child stays as process state " << state;
}

TEST(PosixProcessStarter, WhatCannotBeExecutedIsNotStarted) {
    TTempFolder folder;
    WriteFileText(folder / "plain", "#!/bin/sh\n");
    TPosixProcessStarter starter;
    EXPECT_FALSE(starter.Start({folder / "missing"}));
    EXPECT_FALSE(starter.Start({folder / "plain"})); // not executable
    // A folder usually has execute bits too, but they only allow passing through it.
    EXPECT_FALSE(starter.Start({folder.Path().string()}));
    EXPECT_FALSE(starter.Start({}));
    EXPECT_FALSE(starter.Start({""}));
}

TEST(PosixProcessStarter, OnlyRegularExecutableFilesCount) {
    TTempFolder folder;
    const std::string program = folder / "program", plain = folder / "plain",
                      fifo = folder / "fifo", link = folder / "link", dir = folder / "dir";
    WriteFileText(program, "#!/bin/sh\n");
    WriteFileText(plain, "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    fs::permissions(plain, fs::perms::owner_read | fs::perms::owner_write);
    // The pipe gets the owner's execute bit, so only its type can rule it out.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0700), 0);
    fs::create_directory(dir);
    fs::create_symlink(program, link);

    TPosixProcessStarter starter;
    EXPECT_TRUE(starter.IsRegularExecutable(program));
    EXPECT_TRUE(starter.IsRegularExecutable(link));
    for (const std::string& path : {plain, fifo, dir, folder / "missing", std::string()})
        EXPECT_FALSE(starter.IsRegularExecutable(path)) << path;

    EXPECT_EQ(starter.RealPath(link), fs::canonical(program).string());
    // "dir" was created above so that the step into it and back out can be resolved.
    EXPECT_EQ(starter.RealPath(folder / "dir/../program"), fs::canonical(program).string());
    EXPECT_EQ(starter.RealPath(folder / "missing"), "");
}
