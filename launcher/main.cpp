// handover: starts Tapewise from the folder named in Handover.ini beside it. It loads no
// toolkit to do so; only a failure to report brings in the message box.
#include "launcher/handover.h"
#include "platform/process.h"
#include "platform/standard_output.h"
#include "platform/translation.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#ifndef TAPEWISE_VERSION
#define TAPEWISE_VERSION "unknown"
#endif

#ifndef TAPEWISE_PROGRAM_FOLDER
#define TAPEWISE_PROGRAM_FOLDER "/usr/local/lib/tapewise/"
#endif

namespace {

// The message box lives in a module of its own, found beside the launcher once installed.
constexpr const char* BoxModule = "handover-box.so";
constexpr const char* BoxFunction = "TapewiseHandoverBox";
using TBoxFunction = int (*)(const char* title, const char* text);

// The box is shown on X11, as Tapewise's windows are.
bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// 0 when the box was shown and closed.
int ShowBox(const std::string& title, const std::string& message) {
    void* module = ::dlopen(BoxModule, RTLD_NOW | RTLD_LOCAL);
    if (!module) return 1;
    auto show = reinterpret_cast<TBoxFunction>(::dlsym(module, BoxFunction));
    // The toolkit stays loaded until exit: unloading it under its own exit handlers crashes.
    return show ? show(title.c_str(), message.c_str()) : 1;
}

class TSystemHost final : public THandoverHost {
public:
    std::string OwnPath() override {
        char buffer[PATH_MAX];
        ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
        return std::string(buffer, static_cast<std::size_t>(length));
    }
    TProcessStarter& Processes() override { return Starter; }
    void ReportFailure(const std::string& program) override {
        // The catalogues lie where the program's do: the launcher is installed beside it.
        const std::string own = OwnPath();
        if (std::size_t slash = own.rfind('/'); slash != std::string::npos)
            UseTranslation(LocaleDirFor(own.substr(0, slash + 1)), WantedLanguages());
        const std::string message = HandoverFailureMessage(program);
        if (HasDisplay() && ShowBox(HandoverFailureTitle(), message) == 0) return;
        std::fprintf(stderr, "%s\n", message.c_str());
    }

private:
    TPosixProcessStarter Starter;
};

} // namespace

int main(int argc, char** argv) {
    // Only these two are taken, alone; any other argument is ignored, as a calculator's
    // stand-in is started with whatever its caller passes.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        return EndCommandLine(
            "handover",
            "usage: handover\n"
            "Starts tapewise from the folder named by [Tapewise] Directory in the\n"
            "Handover.ini beside this launcher (else " TAPEWISE_PROGRAM_FOLDER "),\n"
            "and ends; status 1 when it could not start it. Other arguments are\n"
            "ignored and not passed on.\n"
            "  -h, --help     show this help and start nothing\n"
            "      --version  show the version and start nothing\n",
            "", 0);
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return EndCommandLine("handover", "handover " TAPEWISE_VERSION "\n", "", 0);
    TSystemHost host;
    return RunHandover(host, TAPEWISE_PROGRAM_FOLDER);
}
