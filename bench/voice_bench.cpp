// Loading the voice clips as the main window does while it is made: the 22 files beside the
// program, read and searched, and their headers prepared.
#include "platform/paths.h"
#include "sound/voice.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Stands in for the window: errors raised while loading are counted in Boxes, not shown, and the
// benchmark reads the count after its loop.
class TSilentHost : public TSoundHost {
public:
    int Boxes = 0;
    bool ShowSoundError(const std::string&, bool) override { return ++Boxes, false; }
    void CheckMenuItem(int, bool) override {}
    std::uint32_t TickCount() override { return 0; }
    void WaitForEvents(std::uint32_t) override {}
};

// Lets a TVoice be built without a sound device; no call here does anything.
class TNoWave : public TWaveOut {
public:
    unsigned Open(const TWaveFormat&, TWaveListener&) override { return 0; }
    bool Write(const std::uint8_t*, std::size_t, std::string_view) override { return false; }
    void Reset() override {}
    void Close() override {}
    std::string ErrorText(unsigned) override { return ""; }
    void DeliverNotices() override {}
};

void BM_LoadClips(benchmark::State& state) {
    const std::string dir = RunningProgramDir();
    TSilentHost host;
    TNoWave wave;
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A new voice for each pass, so no pass finds clips loaded by the one before; making and
        // destroying it is timed too.
        TVoice voice(host, wave);
        voice.LoadClips(dir);
        voice.PrepareClipHeaders();
        // Restarted each pass, so the counter reports one load's size, not a sum over passes.
        bytes = 0;
        for (int k = 0; k < ClipFileCount; ++k)
            bytes += voice.Slot(k).Bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    // The host outlives the passes, so an error in any one of them marks the run.
    if (host.Boxes) state.SkipWithError("the clips are not beside the benchmark");
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LoadClips)->Unit(benchmark::kMillisecond);

} // namespace
