#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The attributes and file actions of one spawn, given back on every way out.
struct TSpawnSetup {
    posix_spawnattr_t Attributes;
    posix_spawn_file_actions_t Actions;
    bool Ready = false;

    TSpawnSetup() {
        if (posix_spawnattr_init(&Attributes) != 0) return;
        if (posix_spawn_file_actions_init(&Actions) != 0) {
            posix_spawnattr_destroy(&Attributes);
            return;
        }
        Ready = true;
    }
    ~TSpawnSetup() {
        if (!Ready) return;
        posix_spawn_file_actions_destroy(&Actions);
        posix_spawnattr_destroy(&Attributes);
    }
    TSpawnSetup(const TSpawnSetup&) = delete;
    TSpawnSetup& operator=(const TSpawnSetup&) = delete;
};

} // namespace

bool TPosixProcessStarter::Start(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments[0].empty()) return false;
    TSpawnSetup setup;
    if (!setup.Ready) return false;

    // A session of its own, so it outlives us and our terminal; default signal handling
    // and an empty mask, whatever this process had changed.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (posix_spawnattr_setflags(&setup.Attributes, flags) != 0 ||
        posix_spawnattr_setsigmask(&setup.Attributes, &none) != 0 ||
        posix_spawnattr_setsigdefault(&setup.Attributes, &all) != 0)
        return false;
    // Descriptors the toolkit or a library opened without close-on-exec stay ours.
    if (posix_spawn_file_actions_addclosefrom_np(&setup.Actions, 3) != 0) return false;

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &setup.Actions, &setup.Attributes, argv.data(), environ) != 0)
        return false;
    // Someone has to collect its exit status, or it stays a zombie for as long as we run.
    std::thread([child] {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool TPosixProcessStarter::IsRegularExecutable(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

std::string TPosixProcessStarter::RealPath(const std::string& path) {
    if (path.empty()) return {};
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}
