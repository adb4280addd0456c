/*
 * Loads libpulse at run time and looks up its functions by name once per process, so that both
 * public functions answer from the same kept result.
 */
#include "platform/pulse/pulse_library.h"

#include <dlfcn.h>

namespace {

struct TLoaded {
    TPulseLibrary Functions;
    bool Complete = false;
    std::string Failure;
};

const TLoaded& Loaded() {
    // A local static is initialised under the language's own guard, so callers on several threads
    // share one attempt; a failed attempt is kept too and not repeated.
    static const TLoaded loaded = [] {
        TLoaded result;
        void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            result.Failure = why ? why : "libpulse.so.0 could not be opened";
            return result;
        }
        bool complete = true;
// A failed lookup overwrites Failure, so with several functions missing the text names the last of
// them in list order.
#define TAPEWISE_PULSE_RESOLVE(name)                                                               \
    result.Functions.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));             \
    if (!result.Functions.name) {                                                                  \
        complete = false;                                                                          \
        result.Failure = "libpulse.so.0 has no " #name;                                            \
    }
        TAPEWISE_PULSE_FUNCTIONS(TAPEWISE_PULSE_RESOLVE)
#undef TAPEWISE_PULSE_RESOLVE
        result.Complete = complete;
        return result;
    }();
    return loaded;
}

} // namespace

const TPulseLibrary* PulseLibrary() {
    const TLoaded& loaded = Loaded();
    return loaded.Complete ? &loaded.Functions : nullptr;
}

std::string PulseLibraryFailure() {
    return Loaded().Failure;
}
