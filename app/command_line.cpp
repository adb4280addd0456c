/*
 * Decides, before the toolkit exists, whether the program runs at all and with which arguments.
 * PrepareStart drives it: it parses the arguments, answers help, version or a mistake at once, and
 * otherwise settles the window system from the options and the environment. Only when a display is
 * known to be usable, or another platform was asked for, does it build the argument array for the
 * toolkit. Parsing and the platform choice work on their parameters alone; the environment is read
 * only in PrepareStart, through Env.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#ifndef TAPEWISE_VERSION
// Must be a string literal, since CommandLineVersion joins it to its neighbours at compile time.
#define TAPEWISE_VERSION "unknown"
#endif

namespace {

// Qt's own options (QGuiApplication, QApplication and the X11 plugin), taken with one dash or
// two. Those in the first list take the next argument as their value.
constexpr std::array<std::string_view, 14> QtValueOptions = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "display",         "geometry",           "name",          "title",
    "style",           "stylesheet"};
// These never take the next argument: in "-reverse a.TWC" the second word is still the tally file.
constexpr std::array<std::string_view, 7> QtFlagOptions = {
    "reverse", "widgetcount", "testability", "nograb", "dograb", "sync", "qmljsdebugger"};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Callers return this at once, so whatever was parsed before the mistake is dropped.
TCommandLine Error(std::string message) {
    TCommandLine line;
    line.Action = caError;
    line.Message = "tapewise: " + std::move(message) + "; tapewise --help tells more";
    return line;
}

} // namespace

// Reads left to right and stops at the first mistake. Help and version do not stop it, so "--help
// --bogus" is reported as an error rather than answered with the help.
TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    TCommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and counts as a file name.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!line.File.empty()) return Error("one tally file at a time: " + arg);
            line.File = arg;
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            line.Action = caHelp;
            continue;
        }
        if (arg == "--version") {
            // Help wins over version in whichever order the two are given.
            line.Action = line.Action == caHelp ? caHelp : caVersion;
            continue;
        }
        std::string_view name(arg);
        name.remove_prefix(name.starts_with("--") ? 2 : 1);
        // For "-platform=offscreen" the name is cut at 8, leaving "platform" as bare and
        // "offscreen" as the value. Without "=", find gives npos and bare is the whole name.
        const std::size_t equals = name.find('=');
        const std::string_view bare = name.substr(0, equals);
        if (Among(QtFlagOptions, bare) ||
            (equals != std::string_view::npos && Among(QtValueOptions, bare))) {
            line.QtOptions.push_back(arg);
            if (bare == "platform") line.Platform = std::string(name.substr(equals + 1));
            if (bare == "display") line.Display = std::string(name.substr(equals + 1));
            continue;
        }
        // Reached by a value option written without "=". The next argument is taken whatever it
        // looks like, so "-style --help" makes "--help" the style.
        if (Among(QtValueOptions, name)) {
            if (i + 1 == args.size()) return Error("option " + arg + " needs a value");
            line.QtOptions.push_back(arg);
            line.QtOptions.push_back(args[++i]);
            // If the option is repeated, the last value stands.
            if (name == "platform") line.Platform = args[i];
            if (name == "display") line.Display = args[i];
            continue;
        }
        return Error("unknown option " + arg);
    }
    return line;
}

std::string CommandLineHelp() {
    return "usage: tapewise [OPTION]... [FILE]\n"
           "An adding machine with a paper tape. FILE, a tally file (.TWC), is opened after\n"
           "start-up.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "  --             what follows is the file, even if it begins with -\n"
           "\n"
           "Tapewise runs on X11: under Wayland it starts on XWayland by itself, as picking\n"
           "and typing into other programs' windows need. -platform NAME or QT_QPA_PLATFORM\n"
           "choose otherwise. Qt's other options (-display, -style, ...) are taken as well.\n"
           "\n"
           "Settings are kept in $TAPEWISE_WINDIR, else $XDG_CONFIG_HOME/tapewise, else\n"
           "~/.config/tapewise; macros and kept tapes in $TAPEWISE_DATADIR, else\n"
           "$XDG_DATA_HOME/tapewise, else ~/.local/share/tapewise. man tapewise tells more.\n";
}

std::string CommandLineVersion() {
    return "tapewise " TAPEWISE_VERSION "\n";
}

// Both fields stay empty when the request can stand as it is. Nothing asked with display ":0"
// gives Platform "xcb"; "xcb" asked with no display gives a Message; "offscreen" gives neither,
// display or not.
TPlatformChoice ChoosePlatform(const std::string& asked, const std::string& display,
                               const std::string& waylandDisplay) {
    TPlatformChoice choice;
    // Another platform (offscreen, vnc, ...) brings its own display, or says why not.
    if (!asked.empty() && !asked.starts_with("xcb")) return choice;
    if (display.empty()) {
        choice.Message = waylandDisplay.empty()
                             ? "tapewise: no display to start on (DISPLAY is not set)"
                             : "tapewise: this Wayland session has no XWayland (DISPLAY is not "
                               "set), and Tapewise needs X11";
        return choice;
    }
    // Under Wayland the toolkit would choose its Wayland plugin, where no program may pick or
    // type into another's window; XWayland is there, so the X11 one.
    if (asked.empty()) choice.Platform = "xcb";
    return choice;
}

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    // getenv returns null for an unset variable, from which no string may be made. Unset and set
    // to nothing therefore look the same to the callers.
    return value ? value : "";
}

} // namespace

// Status is 2 for a mistake on the command line and 1 for a missing display. On either, and after
// help or version, it returns before File and the toolkit's arguments are filled in.
void PrepareStart(TStart& start, const std::vector<std::string>& argv,
                  bool (*canReachX)(const std::string& display), std::string& out,
                  std::string& err) {
    TCommandLine line = ParseCommandLine(
        argv.empty() ? argv : std::vector<std::string>(argv.begin() + 1, argv.end()));
    start.Ended = line.Action != caRun;
    switch (line.Action) {
    case caHelp:
        out = CommandLineHelp();
        return;
    case caVersion:
        out = CommandLineVersion();
        return;
    case caError:
        err = line.Message + "\n";
        start.Status = 2;
        return;
    case caRun:
        break;
    }
    // An option on the command line beats the environment variable.
    const std::string asked = line.Platform.empty() ? Env("QT_QPA_PLATFORM") : line.Platform;
    const std::string display = line.Display.empty() ? Env("DISPLAY") : line.Display;
    const TPlatformChoice choice = ChoosePlatform(asked, display, Env("WAYLAND_DISPLAY"));
    std::string message = choice.Message;
    // The X server is tried only if X11 will be used and ChoosePlatform had no complaint, so the
    // display name is not empty here.
    if (message.empty() && (asked.empty() || asked.starts_with("xcb")) && !canReachX(display))
        message = "tapewise: cannot open the display " + display;
    if (!message.empty()) {
        err = message + "\n";
        start.Ended = true;
        start.Status = 1;
        return;
    }
    start.File = line.File;
    start.QtArgs = {argv.empty() ? std::string("tapewise") : argv[0]};
    start.QtArgs.insert(start.QtArgs.end(), line.QtOptions.begin(), line.QtOptions.end());
    if (!choice.Platform.empty()) {
        // An option, not the environment, so that programs started from here (the "MS"
        // calculator) choose for themselves.
        start.QtArgs.push_back("-platform");
        start.QtArgs.push_back(choice.Platform);
    }
    // The pointers lead into the strings of QtArgs, so this must follow the last push_back there:
    // growing the vector moves the strings. The closing null pointer is not counted in QtArgc.
    start.QtArgv.clear();
    for (std::string& arg : start.QtArgs)
        start.QtArgv.push_back(arg.data());
    start.QtArgv.push_back(nullptr);
    start.QtArgc = static_cast<int>(start.QtArgs.size());
}
