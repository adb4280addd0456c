/*
 * Checks reading and saving against what a path can lead to besides a plain file: pipes, devices,
 * sockets, folders, links, files of other owners, and files whose writers die or compete. Calls
 * that might block, must run as another user or are meant to die go through RunInChild, so that
 * changed limits, signals and identity end with the child; only its exit code and its files come
 * back. The tests then look at the file's text and at the names in the folder, where a forgotten
 * temporary file would show. Some need root and skip without it.
 */
#include "platform/safe_file.h"

#include "tests/support/sanitizer.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// What RunInChild gives when the child did not end by itself.
constexpr int TimedOut = -1;
// Also given when no child could be started. Both values are negative because an exit code lies
// between 0 and 255 and so can never equal them.
constexpr int Killed = -2;

// Runs body in a child process and gives its exit code, so that a call which blocks or runs
// away fails the test instead of hanging it or eating the machine's memory.
int RunInChild(const std::function<int()>& body, std::chrono::milliseconds limit = 5s) {
    // The child works on a copy of the memory: body can read what it captured, but whatever it
    // stores there is lost to the parent.
    pid_t child = ::fork();
    if (child == 0) {
        // Some children are meant to die by a signal and should leave no core dump behind.
        rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
#ifndef TW_ADDRESS_SANITIZER // the sanitizer reserves far more address space than this
        // One gibibyte of address space: a read that never ends then fails with bad_alloc, which
        // the catch below turns into exit code 101.
        rlimit memory{rlim_t{1} << 30, rlim_t{1} << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        // The child must leave through _exit, which skips the exit handlers and does not flush
        // output buffers copied from the parent; otherwise the parent's pending output could
        // appear twice.
        int code = 101; // the body threw: it must not go on running the tests
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    if (child < 0) return Killed;
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, 0 means the child is still running, so this polls every 2 ms and can watch the
    // deadline, which a blocking wait could not.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // After the kill the child is waited for once more, so that it does not stay behind as a
        // zombie.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return TimedOut;
        }
        std::this_thread::sleep_for(2ms);
    }
    // A child ended by a signal has no exit code and counts as Killed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : Killed;
}

// lstat does not follow links, so a link gives S_IFLNK whatever it points at. A missing path gives
// 0, which is none of the file types.
mode_t FileType(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

bool MakeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equal length is refused too: copy adds no terminating NUL, so one zero byte of the cleared
    // address must be left over.
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind makes the name in the folder, and the name stays after the descriptor is closed. The
    // tests need only the name.
    bool made = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    return made;
}

class SafeFileTest : public ::testing::Test {
protected:
    // The names in the test's folder.
    std::set<std::string> Entries() const {
        // A set, because the order in which a folder lists its names is not specified and the
        // tests compare whole listings.
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Temp.Path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    TTempFolder Temp;
    std::string File = Temp / "TEST.INI";
};

TEST_F(SafeFileTest, ReadsRegularFilesOnlyAndNeverWaits) {
    WriteFileText(Temp / "plain", "[A]\nx=1\n");
    // Nobody has this pipe open for writing, so a plain open for reading would wait for ever. The
    // second pipe has a writer and tests the wait in the read instead.
    ASSERT_EQ(::mkfifo((Temp / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((Temp / "fed fifo").c_str(), 0600), 0);
    // A writer that never writes: a read would wait for data, not for a writer.
    int writer = ::open((Temp / "fed fifo").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    fs::create_symlink("/dev/zero", Temp / "zero");
    fs::create_symlink(Temp / "fifo", Temp / "fifo link");
    fs::create_directory(Temp / "folder");
    // A link to nothing counts as missing, not as unreadable, just like a path that runs through a
    // plain file.
    fs::create_symlink(Temp / "nowhere", Temp / "dangling");
    ASSERT_TRUE(MakeSocket(Temp / "socket"));

    const std::pair<const char*, TReadStatus> cases[] = {
        {"plain", rsRead},          {"fifo", rsUnreadable},      {"fed fifo", rsUnreadable},
        {"zero", rsUnreadable},     {"fifo link", rsUnreadable}, {"folder", rsUnreadable},
        {"socket", rsUnreadable},   {"missing", rsMissing},      {"dangling", rsMissing},
        {"plain/under", rsMissing},
    };
    for (const auto& [name, expected] : cases) {
        std::string path = Temp / name;
        // Each path gets its own child, so a call that hangs costs one row its time limit and the
        // loop goes on. Wrong bytes give 100 in place of the status; for a file that was not read,
        // any bytes at all are wrong.
        int status = RunInChild([&] {
            TFileBytes file = ReadFileBytes(path);
            bool bytesRight =
                file.Status == rsRead ? file.Bytes == "[A]\nx=1\n" : file.Bytes.empty();
            return bytesRight ? static_cast<int>(file.Status) : 100;
        });
        EXPECT_EQ(status, static_cast<int>(expected)) << name;
    }
    ::close(writer);
}

TEST_F(SafeFileTest, ReadsNoFileLargerThanTheBound) {
    WriteFileText(File, "");
    // The bound itself must still be read, one byte more must not. truncate grows the file without
    // writing data, and the gap reads as zeros.
    for (std::size_t size : {MaxFileBytes, MaxFileBytes + 1}) {
        ASSERT_EQ(::truncate(File.c_str(), static_cast<off_t>(size)), 0) << "cannot size the file";
        TFileBytes file = ReadFileBytes(File);
        if (size <= MaxFileBytes) {
            EXPECT_EQ(file.Status, rsRead);
            EXPECT_EQ(file.Bytes.size(), size);
            EXPECT_FALSE(file.TooLarge);
        } else {
            EXPECT_EQ(file.Status, rsUnreadable);
            EXPECT_TRUE(file.Bytes.empty());
            // TooLarge tells this refusal from the others, which share the status rsUnreadable.
            EXPECT_TRUE(file.TooLarge);
        }
    }
}

TEST_F(SafeFileTest, ReplacesOnlyRegularFilesAndCreatesWhatALinkPointsAt) {
    WriteFileText(Temp / "plain", "old");
    // Making a device needs privileges. Without them the rows with "device" in their name are left
    // out and the rest still run.
    bool haveDevice = ::mknod((Temp / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    ASSERT_EQ(::mkfifo((Temp / "fifo").c_str(), 0600), 0);
    ASSERT_TRUE(MakeSocket(Temp / "socket"));
    fs::create_directory(Temp / "folder");
    for (const char* name : {"device", "fifo", "socket", "folder"})
        fs::create_symlink(Temp / name, Temp / (std::string("link to ") + name));
    // The two links point at each other, so following them never arrives at a file.
    fs::create_symlink("loop b", Temp / "loop a");
    fs::create_symlink("loop a", Temp / "loop b");

    // Each refusal says why, as the system would.
    struct TRefusal {
        const char* Name;
        std::errc Why;
    };
    for (const TRefusal& r : {TRefusal{"device", std::errc::not_supported},
                              {"link to device", std::errc::not_supported},
                              {"fifo", std::errc::not_supported},
                              {"link to fifo", std::errc::not_supported},
                              {"socket", std::errc::not_supported},
                              {"link to socket", std::errc::not_supported},
                              {"folder", std::errc::is_a_directory},
                              {"link to folder", std::errc::is_a_directory},
                              {"loop a", std::errc::too_many_symbolic_link_levels}}) {
        const char* name = r.Name;
        if (!haveDevice && std::string(name).find("device") != std::string::npos) continue;
        const std::set<std::string> before = Entries();
        std::string path = Temp / name;
        mode_t type = FileType(path);
        fs::path resolved = fs::is_symlink(path) ? fs::read_symlink(path) : fs::path(path);
        // Joining with an absolute path gives that path alone, so the target of "link to fifo"
        // stays as it is, while the relative "loop b" is looked up in the test's folder.
        mode_t resolvedType = FileType(fs::absolute(Temp.Path() / resolved));
        const TSaveResult saved = WriteFileSafely(path, "new");
        EXPECT_FALSE(saved) << name;
        // Two error codes are equal only if their categories match as well, so the same number in
        // the system category would fail here.
        EXPECT_EQ(saved.Error, std::make_error_code(r.Why))
            << name << ": " << saved.Error.message();
        EXPECT_EQ(FileType(path), type) << name;
        EXPECT_EQ(FileType(fs::absolute(Temp.Path() / resolved)), resolvedType) << name;
        // The folder must list the same names as before, so a refused save may neither leave a
        // temporary file nor remove anything.
        EXPECT_EQ(Entries(), before) << name;
    }

    // A link whose file is missing: the file is made where the link points, in a folder that
    // is there. No folder is made for it, however the link names it.
    fs::create_directory(Temp / "there");
    // A relative target counts from the link's folder, not from the current one, where
    // there/real.ini would not be found.
    fs::create_symlink("there/real.ini", Temp / "dangling");
    ASSERT_TRUE(WriteFileSafely(Temp / "dangling", "new"));
    EXPECT_TRUE(fs::is_symlink(Temp / "dangling"));
    EXPECT_EQ(ReadFileText(Temp / "there/real.ini"), "new");
    // The same refusal for a relative and an absolute target.
    const fs::path nowhere[] = {"made/real.ini", Temp / "made/deeper/real.ini"};
    for (const fs::path& link : nowhere) {
        // Removes the link itself, not its target; on the first round there is nothing to remove.
        fs::remove(Temp / "to nowhere");
        fs::create_symlink(link, Temp / "to nowhere");
        const TSaveResult saved = WriteFileSafely(Temp / "to nowhere", "new");
        EXPECT_EQ(saved.Error, std::errc::no_such_file_or_directory) << link;
        // Looks at the upper folder, so that a save which made only part of the path would be
        // noticed.
        EXPECT_FALSE(fs::exists(Temp / "made")) << link;
        EXPECT_TRUE(fs::is_symlink(Temp / "to nowhere")) << link;
    }
    // The path itself, no link on the way: its folder is made, as for the program's own.
    ASSERT_TRUE(WriteFileSafely(Temp / "own/folder/file.ini", "new"));
    EXPECT_EQ(ReadFileText(Temp / "own/folder/file.ini"), "new");

    // Links to links: the file at the end is replaced, every link stays.
    fs::create_symlink(Temp / "plain", Temp / "second");
    // One link is relative and the other absolute, so each step has to be resolved in its own way.
    fs::create_symlink("second", Temp / "first");
    ASSERT_TRUE(WriteFileSafely(Temp / "first", "new"));
    EXPECT_TRUE(fs::is_symlink(Temp / "first"));
    EXPECT_TRUE(fs::is_symlink(Temp / "second"));
    EXPECT_EQ(FileType(Temp / "plain"), S_IFREG);
    EXPECT_EQ(ReadFileText(Temp / "plain"), "new");
}

// Replaced is the result expected. Mode, Owner and Group are set before the save and, in the root
// test, must be the same after it either way.
struct TPermissionCase {
    mode_t Mode;
    uid_t Owner;
    gid_t Group;
    bool Replaced;
};

// Root passes every permission check of the kernel, so these are the mode bits deciding.
TEST_F(SafeFileTest, AsRootReplacesOnlyWhatTheModeLetsRootWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files away";
    const uid_t other = 4242;
    // The first class that fits decides alone. 0466 is refused for root as owner although all
    // others may write; 0640 gives root's group only reading; 0602 falls to the bits for others,
    // whose 2 allows writing. 0200 shows that a file need not be readable to be replaced.
    const TPermissionCase cases[] = {
        {0644, 0, 0, true},         {0200, 0, 0, true},
        {0444, 0, 0, false},        {0466, 0, 0, false},     // the owner's bits apply to the owner
        {0660, other, 0, true},     {0640, other, 0, false}, // root's group
        {0602, other, other, true}, {0664, other, other, false},
    };
    for (const TPermissionCase& c : cases) {
        WriteFileText(File, "old");
        ASSERT_EQ(::chown(File.c_str(), c.Owner, c.Group), 0);
        ASSERT_EQ(::chmod(File.c_str(), c.Mode), 0);
        EXPECT_EQ(static_cast<bool>(WriteFileSafely(File, "new")), c.Replaced)
            << std::oct << c.Mode;
        EXPECT_EQ(ReadFileText(File), c.Replaced ? "new" : "old") << std::oct << c.Mode;
        struct stat info {};
        ASSERT_EQ(::stat(File.c_str(), &info), 0);
        // Whether the file was replaced or refused, these must match. A new file put in its place
        // would start with the saver's own owner and group, so they have to be carried over.
        EXPECT_EQ(info.st_mode & 07777, c.Mode) << std::oct << c.Mode;
        EXPECT_EQ(info.st_uid, c.Owner) << std::oct << c.Mode;
        EXPECT_EQ(info.st_gid, c.Group) << std::oct << c.Mode;
        EXPECT_EQ(Entries(), std::set<std::string>{"TEST.INI"}) << std::oct << c.Mode;
    }
}

TEST_F(SafeFileTest, AnOrdinaryUserReplacesOnlyWhatItMayWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const uid_t user = 4242;
    // Anyone may create and rename in this folder, so the file's own mode is what decides. A root
    // file with 0644 must be refused even though the folder would allow a rename over it.
    ASSERT_EQ(::chmod(Temp.Path().c_str(), 0777), 0);
    const TPermissionCase cases[] = {
        {0644, user, user, true},
        {0444, user, user, false},
        {0644, 0, 0, false},
        {0666, 0, 0, true},
    };
    for (const TPermissionCase& c : cases) {
        WriteFileText(File, "old");
        ASSERT_EQ(::chown(File.c_str(), c.Owner, c.Group), 0);
        ASSERT_EQ(::chmod(File.c_str(), c.Mode), 0);
        int saved = RunInChild([&] {
            // The user goes last: once it is no longer root, the process may not change its
            // groups. Leftover groups of root could open files that this user should not write.
            if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
                return 100;
            return WriteFileSafely(File, "new") ? 1 : 0;
        });
        // 1 means saved and 0 refused, so a failed switch of user (100), an exception (101) or a
        // timeout fails in both kinds of row.
        EXPECT_EQ(saved, c.Replaced ? 1 : 0) << std::oct << c.Mode << " " << c.Owner;
        EXPECT_EQ(ReadFileText(File), c.Replaced ? "new" : "old") << std::oct << c.Mode;
        EXPECT_EQ(Entries(), std::set<std::string>{"TEST.INI"}) << std::oct << c.Mode;
    }
}

// A file the user may write in a folder that is not the user's: no temporary file can go
// beside it, so it is written where it is, or not at all.
TEST_F(SafeFileTest, InAFolderTheUserMayNotWriteAWritableFileIsWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const uid_t user = 4242;
    // Root owns the folder and others may not write in it, so user 4242 can create no file there.
    ASSERT_EQ(::chmod(Temp.Path().c_str(), 0755), 0);
    fs::create_symlink("TEST.INI", Temp / "link");
    struct TInPlaceCase {
        mode_t Mode;
        const char* Path; // what the save is given
        bool Saved;
    };
    // 0644 and 0444 give others no right to write, so neither way of saving is open and the old
    // text must stay. The link row shows that writing in place also reaches the target.
    const TInPlaceCase cases[] = {
        {0666, "TEST.INI", true},
        {0666, "link", true},
        {0644, "TEST.INI", false},
        {0444, "TEST.INI", false},
    };
    for (const TInPlaceCase& c : cases) {
        // Longer than the new text, so that a tail left behind would show.
        WriteFileText(File, "old text, longer than the new");
        ASSERT_EQ(::chmod(File.c_str(), c.Mode), 0);
        const std::string path = Temp / c.Path;
        int saved = RunInChild([&] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
                return 100;
            return WriteFileSafely(path, "new") ? 1 : 0;
        });
        EXPECT_EQ(saved, c.Saved ? 1 : 0) << std::oct << c.Mode << " " << c.Path;
        // "new" must be the whole content: writing over the first three bytes without shortening
        // the file would leave the rest of the old text.
        EXPECT_EQ(ReadFileText(File), c.Saved ? "new" : "old text, longer than the new")
            << std::oct << c.Mode << " " << c.Path;
        EXPECT_EQ(FileType(File), S_IFREG);
        struct stat info {};
        ASSERT_EQ(::stat(File.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.Mode);
        EXPECT_EQ(Entries(), (std::set<std::string>{"TEST.INI", "link"})) << c.Path;
    }
}

TEST_F(SafeFileTest, ATemporaryFileLeftByACrashIsClearedByTheNextSave) {
    WriteFileText(File, "old");
    // 64 KiB against a limit of 4096 bytes, so the write cannot finish before the signal comes.
    const std::string big(64 * 1024, 'n');
    for (int crash = 0; crash < 20; ++crash) {
        // A file size limit with its signal's default action ends the writer in mid-write.
        int status = RunInChild([&] {
            rlimit small{4096, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &small);
            // A child inherits an ignored signal, and then the write would return an error instead
            // of ending the process.
            std::signal(SIGXFSZ, SIG_DFL);
            WriteFileSafely(File, big);
            return 0;
        });
        ASSERT_EQ(status, Killed);
        EXPECT_EQ(ReadFileText(File), "old");
        std::set<std::string> names = Entries();
        // The file and one leftover. Each save clears what the crash before it left, so the count
        // stays at 2 after every one of the 20 crashes instead of growing to 21.
        ASSERT_EQ(names.size(), 2u) << "crash " << crash;
        names.erase("TEST.INI");
        // The leftover carries the name of its target, which tells whose it is.
        EXPECT_NE(names.begin()->find("TEST.INI"), std::string::npos) << *names.begin();
    }
    ASSERT_TRUE(WriteFileSafely(File, "new"));
    EXPECT_EQ(ReadFileText(File), "new");
    EXPECT_EQ(Entries(), std::set<std::string>{"TEST.INI"});
}

TEST_F(SafeFileTest, KillsAtAnyMomentLeaveAWholeFileAndNoPileOfTemporaryFiles) {
    // Each version is one letter repeated, so a cut text or a mix of both equals neither.
    const std::string versions[] = {std::string(300000, 'a'), std::string(300000, 'b')};
    WriteFileText(File, versions[0]);
    // A fixed seed gives the same delays on every run, though the moment each kill hits still
    // depends on the machine.
    std::mt19937 random(9);
    for (int kill = 0; kill < 40; ++kill) {
        pid_t child = ::fork();
        if (child == 0) {
            // The loop has no end, so the child cannot fall out of this branch and go on with the
            // parent's test.
            for (int i = 0;; ++i)
                WriteFileSafely(File, versions[i % 2]);
        }
        ASSERT_GT(child, 0);
        // Up to 20 ms, so that kills fall at different points of a save, or before the first one.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::string text = ReadFileText(File);
        EXPECT_TRUE(text == versions[0] || text == versions[1]) << "kill " << kill;
        // The file and at most one temporary file, however many kills came before.
        EXPECT_LE(Entries().size(), 2u) << "kill " << kill;
    }
    ASSERT_TRUE(WriteFileSafely(File, "new"));
    EXPECT_EQ(Entries(), std::set<std::string>{"TEST.INI"});
}

TEST_F(SafeFileTest, WritersAtTheSameTimeEachLeaveAWholeFile) {
    constexpr int writers = 8, saves = 40;
    std::vector<std::string> versions;
    // Eight texts of one length, from "a" to "h", so a mix of two writers shows by its content
    // where its size would not.
    for (int w = 0; w < writers; ++w)
        versions.push_back(std::string(20000, static_cast<char>('a' + w)));
    WriteFileText(File, versions[0]);
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        pid_t child = ::fork();
        if (child == 0) {
            bool allSaved = true;
            // The save stands before && so that it runs even after an earlier one failed; the
            // other way round, one failure would stop all later saves of this child.
            for (int i = 0; i < saves; ++i)
                allSaved = WriteFileSafely(File, versions[w]) && allSaved;
            ::_exit(allSaved ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        children.push_back(child);
    }
    // Whoever looks meanwhile finds one writer's whole text.
    int reads = 0, whole = 0;
    for (auto end = std::chrono::steady_clock::now() + 300ms;
         std::chrono::steady_clock::now() < end; ++reads) {
        std::string text = ReadFileText(File);
        // The comparison adds 1 for a text that is one of the versions and 0 for anything else, an
        // empty or cut one included.
        whole += std::find(versions.begin(), versions.end(), text) != versions.end();
    }
    EXPECT_EQ(whole, reads);
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        // Clearing leftovers must not take the temporary file of a writer still at work: its save
        // would fail and its child exit with 1.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    std::string text = ReadFileText(File);
    // Which writer comes last is not fixed, so any whole version will do.
    EXPECT_NE(std::find(versions.begin(), versions.end(), text), versions.end());
    EXPECT_EQ(Entries(), std::set<std::string>{"TEST.INI"});
}

} // namespace
