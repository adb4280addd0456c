#include "platform/startup_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

double Milliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The process's start on the boot-time clock, from /proc/self/stat (in clock ticks, so to
// 10 ms at worst); without it the first step counts as 0.
double ProcessStartMs() {
    std::ifstream stat("/proc/self/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    // Field 22 (starttime); the fields after the name start at field 3.
    const char* at = text.c_str() + close + 2;
    for (int field = 3; field < 22 && *at; ++field) {
        at = std::strchr(at, ' ');
        if (!at) return -1;
        ++at;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    return ticks > 0 ? std::strtod(at, nullptr) * 1e3 / static_cast<double>(ticks) : -1;
}

struct TTrace {
    bool On = false;
    double Origin = 0;
    double Last = 0;
    TTrace() {
        const char* value = std::getenv("TAPEWISE_TRACE_STARTUP");
        On = value && std::strcmp(value, "1") == 0;
        if (!On) return;
        const double now = Milliseconds(CLOCK_BOOTTIME);
        const double start = ProcessStartMs();
        Origin = start >= 0 && start <= now ? start : now;
        Last = Origin;
    }
};

TTrace& Trace() {
    static TTrace trace;
    return trace;
}

} // namespace

bool StartupTraced() {
    return Trace().On;
}

void TraceStartup(const char* step) {
    TTrace& trace = Trace();
    if (!trace.On) return;
    const double now = Milliseconds(CLOCK_BOOTTIME);
    std::fprintf(stderr, "tapewise start-up %8.2f ms (+%7.2f) %s\n", now - trace.Origin,
                 now - trace.Last, step);
    trace.Last = now;
}
