// Speech at a real sound server: from a key to the clip's first samples at the sink, and the
// silence between two queued clips. Needs a PulseAudio server whose default sink is a null
// sink "tapewise"; tests/e2e/null_sink.py starts one:
//   python3 tests/e2e/null_sink.py build/main/tapewise_sound_bench
// The sink's monitor is recorded in 2 ms blocks on a thread of its own. The key's time is
// taken when its block arrives (recording latency included); the gap is counted in samples.
#include "core/calculator.h"
#include "core/options.h"
#include "platform/paths.h"
#include "platform/pulse/pulse_wave_out.h"
#include "platform/qt/qt_notice_queue.h"
#include "platform/qt/qt_platform.h"
#include "platform/wave_file.h"
#include "sound/voice.h"
#include "tests/support/fake_calc_host.h"
#include "tests/support/temp_folder.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;
constexpr int Rate = 44100;
constexpr int Loud = 300;

class TRecorder {
public:
    TRecorder() {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, Rate, 1};
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.fragsize = Block * 2;
        int error = 0;
        Stream = pa_simple_new(nullptr, "Tapewise bench", PA_STREAM_RECORD, "tapewise.monitor",
                               "monitor", &spec, nullptr, &buffer, &error);
        if (!Stream) return;
        Thread = std::thread([this] { Run(); });
    }
    ~TRecorder() {
        Stop = true;
        if (Thread.joinable()) Thread.join();
        if (Stream) pa_simple_free(Stream);
    }
    bool Works() const { return Stream != nullptr; }

    // When the first block louder than threshold arrived after the moment given.
    std::optional<TClock::time_point> FirstLoud(TClock::time_point after, int threshold) {
        const std::lock_guard lock(Mutex);
        for (const TBlock& b : Blocks)
            if (b.Arrived > after && b.Loudest > threshold) return b.Arrived;
        return std::nullopt;
    }
    // The samples recorded since the moment given.
    std::vector<std::int16_t> SamplesSince(TClock::time_point after) {
        const std::lock_guard lock(Mutex);
        std::vector<std::int16_t> out;
        for (const TBlock& b : Blocks)
            if (b.Arrived > after) out.insert(out.end(), b.Samples.begin(), b.Samples.end());
        return out;
    }
    void Forget() {
        const std::lock_guard lock(Mutex);
        Blocks.clear();
    }

private:
    static constexpr std::size_t Block = Rate / 500;
    struct TBlock {
        TClock::time_point Arrived;
        int Loudest;
        std::vector<std::int16_t> Samples;
    };
    void Run() {
        std::vector<std::int16_t> buffer(Block);
        while (!Stop) {
            int error = 0;
            if (pa_simple_read(Stream, buffer.data(), buffer.size() * 2, &error) < 0) return;
            int loudest = 0;
            for (std::int16_t s : buffer)
                loudest = std::max(loudest, std::abs(int{s}));
            const std::lock_guard lock(Mutex);
            Blocks.push_back({TClock::now(), loudest, buffer});
        }
    }
    pa_simple* Stream = nullptr;
    std::thread Thread;
    std::atomic<bool> Stop = false;
    std::mutex Mutex;
    std::vector<TBlock> Blocks;
};

class TBenchHost : public TSoundHost {
public:
    int Boxes = 0;
    bool ShowSoundError(const std::string&, bool) override { return ++Boxes, false; }
    void CheckMenuItem(int, bool) override {}
    std::uint32_t TickCount() override { return Platform.TickCount(); }
    void WaitForEvents(std::uint32_t ms) override { Platform.WaitForMessages(ms); }
    TQtPlatform Platform;
};

// The voice, its output and a calculator, as in the program.
struct TSpeaker {
    TRecorder Recorder;
    TBenchHost Host;
    TQtNoticeQueue Queue;
    TPulseWaveOut Wave{Queue};
    TVoice Voice{Host, Wave};
    TFakeCalcHost CalcHost;
    TCalculator Calc{CalcHost, Voice};

    explicit TSpeaker(const std::string& clipDir) {
        Voice.LoadClips(clipDir);
        Voice.PrepareClipHeaders();
        Calc.ClearKey();
        Voice.Say.Digits = true;
        Voice.Say.Operators = true;
    }
    bool Ready(benchmark::State& state) {
        if (!Recorder.Works())
            state.SkipWithError("no null sink: run under tests/e2e/null_sink.py");
        else if (Host.Boxes)
            state.SkipWithError("clips missing, or the output failed");
        return Recorder.Works() && !Host.Boxes;
    }
    // Handles events until the queue has been spoken.
    void Drain() {
        while (Voice.ClipPlaying() || !Voice.Queue().empty())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
};

void BM_KeyToFirstSamples(benchmark::State& state) {
    TSpeaker s(RunningProgramDir());
    if (!s.Ready(state)) return;
    int digit = 0;
    for (auto _ : state) {
        s.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the tail has faded out
        const TClock::time_point pressed = TClock::now();
        s.Calc.DigitButton(++digit % 10);
        std::optional<TClock::time_point> heard;
        // The sink is otherwise silent to the bit: the first sample that is not 0 is the clip's.
        while (!(heard = s.Recorder.FirstLoud(pressed, 0)) &&
               TClock::now() - pressed < std::chrono::seconds(2))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!heard) {
            state.SkipWithError("nothing reached the sink");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(*heard - pressed).count());
    }
    s.Drain();
}
BENCHMARK(BM_KeyToFirstSamples)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Two clips of a square wave, loud from their first sample to their last: the silence between
// them at the sink, in samples, is the gap.
void BM_GapBetweenQueuedClips(benchmark::State& state) {
    TTempFolder clips;
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 4410; ++i) { // 100 ms at 44100 Hz
        const std::int16_t v = (i / 20) % 2 ? 8000 : -8000;
        samples.push_back(static_cast<std::uint8_t>(v & 0xff));
        samples.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    }
    const std::vector<std::uint8_t> file =
        WaveFileBytes(TWaveFormat{1, 1, Rate, Rate * 2, 2, 16}, samples.data(), samples.size());
    for (int k = 0; k < ClipFileCount; ++k)
        WriteFileText(clips / ("TW" + std::to_string(k) + ".WAV"),
                      std::string(file.begin(), file.end()));
    TSpeaker s(clips.Path().string() + "/");
    if (!s.Ready(state)) return;
    double worst = 0;
    for (auto _ : state) {
        s.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const TClock::time_point start = TClock::now();
        s.Voice.SayClip(1);
        s.Voice.SayClip(2);
        s.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::vector<std::int16_t> heard = s.Recorder.SamplesSince(start);
        // Loud runs of the square wave never pause for more than a sample or two.
        std::size_t first = heard.size(), last = 0, gap = 0, quiet = 0;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            if (std::abs(int{heard[i]}) > Loud) {
                if (first == heard.size()) first = i;
                if (first != heard.size() && quiet > gap) gap = quiet;
                quiet = 0;
                last = i;
            } else if (first != heard.size()) {
                ++quiet;
            }
        }
        if (first == heard.size() || last - first < 2 * 4410) {
            state.SkipWithError("the two clips did not both reach the sink");
            return;
        }
        const double seconds = static_cast<double>(gap) / Rate;
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_GapBetweenQueuedClips)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
