#include "platform/paths.h"

#include "platform/profile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// A folder of this user's alone in the temporary folder ($TMPDIR when absolute, else /tmp),
// to stand in for a missing home folder. Someone else's folder of that name is not used: then
// a fresh one, kept for the rest of the run.
std::string StandInHome() {
    std::string base = Env("TMPDIR");
    if (!IsAbsolute(base)) base = "/tmp";
    const uid_t user = ::getuid();
    const std::string wanted = WithoutTrailingSlashes(base) + "/tapewise-" + std::to_string(user);

    static std::mutex lock;
    static std::string lastWanted, lastChosen;
    std::lock_guard<std::mutex> guard(lock);
    if (wanted == lastWanted) {
        ::mkdir(lastChosen.c_str(), 0700); // in case it was cleared away meanwhile
        return lastChosen;
    }
    std::string chosen = wanted;
    ::mkdir(chosen.c_str(), 0700);
    struct stat info {};
    bool ours = ::lstat(chosen.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == user;
    if (ours && (info.st_mode & 07777) != 0700) ours = ::chmod(chosen.c_str(), 0700) == 0;
    bool made = true;
    if (!ours) {
        std::string pattern = wanted + "-XXXXXX";
        // Made 0700; should even that fail (a full or read-only folder), saves fail too.
        made = ::mkdtemp(pattern.data()) != nullptr;
        chosen = pattern;
    }
    // Said once, when the folder is chosen, not at every look-up.
    if (made)
        std::fprintf(stderr, "tapewise: no home folder, so settings are kept under %s\n",
                     chosen.c_str());
    else
        std::fprintf(stderr,
                     "tapewise: no home folder, and no folder could be made for the "
                     "settings under %s\n",
                     base.c_str());
    lastWanted = wanted;
    lastChosen = chosen;
    return chosen;
}

// $HOME, else the password entry's home folder; either must be absolute to count.
std::string FindHomeDir() {
    std::string home = Env("HOME");
    if (IsAbsolute(home)) return home;
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) {
        std::string dir = user->pw_dir;
        if (IsAbsolute(dir)) return dir;
    }
    return StandInHome();
}

// The override, else the XDG base folder (which must be absolute to count) + "/tapewise",
// else the usual place under the home folder.
std::string UserDir(const char* overrideName, const char* xdgName, const char* homeRelative) {
    std::string dir = Env(overrideName);
    if (!dir.empty()) return WithoutTrailingSlashes(dir);
    std::string base = Env(xdgName);
    if (base.empty() || base.front() != '/')
        base = WithoutTrailingSlashes(FindHomeDir()) + homeRelative;
    return WithoutTrailingSlashes(base) + "/tapewise";
}

// A plain printable character that cannot be read as part of a number: no digit, sign or
// exponent letter, which would change what a text means once it stands for the point.
bool IsSeparatorChar(unsigned char c) {
    bool partOfNumber = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E' || c == 'e';
    return c > ' ' && c < 0x7f && !partOfNumber;
}

} // namespace

std::string HomeDir() {
    return FindHomeDir();
}

std::string WindowsDir() {
    return UserDir("TAPEWISE_WINDIR", "XDG_CONFIG_HOME", "/.config");
}

std::string DataDir() {
    return UserDir("TAPEWISE_DATADIR", "XDG_DATA_HOME", "/.local/share");
}

std::string SettingsPath() {
    return WindowsDir() + "/TAPEWISE.INI";
}

std::string SystemProfilePath() {
    return WindowsDir() + "/WIN.INI";
}

std::string RunningProgramDir() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !exe.has_parent_path()) return "";
    std::string dir = exe.parent_path().string();
    return dir.back() == '/' ? dir : dir + "/";
}

char SystemDecimalSeparator() {
    TProfileFile profile(SystemProfilePath());
    std::string fromProfile = profile.ReadString("intl", "sDecimal", "", 1);
    if (fromProfile.size() == 1 && IsSeparatorChar(static_cast<unsigned char>(fromProfile[0])))
        return fromProfile[0];

    // The process locale may still be "C" here, so ask for the one the environment names.
    char separator = '.';
    if (locale_t numeric = ::newlocale(LC_NUMERIC_MASK, "", locale_t(0))) {
        const char* radix = ::nl_langinfo_l(RADIXCHAR, numeric);
        if (radix && IsSeparatorChar(static_cast<unsigned char>(radix[0])) && radix[1] == '\0')
            separator = radix[0];
        ::freelocale(numeric);
    }
    return separator;
}

bool WriteProgramDirectory(const std::string& programDir) {
    TProfileFile profile(SystemProfilePath());
    return profile.WriteString("Tapewise", "Directory", programDir) && profile.Save();
}
