// Tally files of the largest roll (16380 lines, a note of 100 characters on every tenth):
// what a save and an open cost, and the save's writing with and without a disk behind it.
#include "files/background_writer.h"
#include "files/tally_file.h"
#include "platform/safe_file.h"
#include "tests/support/full_roll.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

const TTallyRoll& Roll() {
    static const std::unique_ptr<TTallyRoll> roll =
        FullNotedRoll([](int n) { return static_cast<long double>(n % 9973) / 100; });
    return *roll;
}

const long double Memory[10] = {1, 2, 3};

// A folder of its own, removed at the end; under base.
struct TBenchFolder {
    std::filesystem::path Path;
    explicit TBenchFolder(const std::filesystem::path& base) {
        std::string pattern = (base / "tapewise-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) Path = pattern;
    }
    ~TBenchFolder() {
        std::error_code error;
        if (!Path.empty()) std::filesystem::remove_all(Path, error);
    }
};

// Turning the tally into the file's bytes: the part of a save (and of each write of the live
// tape) done on the user-interface thread.
void BM_TallyBytesOfAFullRoll(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        std::optional<std::string> bytes = TallyFileBytes("Full roll", Roll(), Memory);
        size = bytes->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_TallyBytesOfAFullRoll)->Unit(benchmark::kMillisecond);

// The whole save through the safe writer. On a memory file system (/dev/shm) the fsync costs
// nothing, which leaves the save without it; on the temporary folder's disk, with it.
void BM_SaveAFullRoll(benchmark::State& state) {
    const bool memory = state.range(0) == 0;
    if (memory && !std::filesystem::is_directory("/dev/shm")) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    TBenchFolder folder(memory ? std::filesystem::path("/dev/shm")
                               : std::filesystem::temp_directory_path());
    const std::string path = (folder.Path / "full.twc").string();
    for (auto _ : state)
        if (!WriteTallyFile(path, "Full roll", Roll(), Memory)) state.SkipWithError("not saved");
    state.SetLabel(memory ? "/dev/shm, no fsync cost" : "temporary folder, with fsync");
}
BENCHMARK(BM_SaveAFullRoll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Reading it back into a new tally (the file already in memory).
void BM_ParseAFullRoll(benchmark::State& state) {
    const std::string bytes = *TallyFileBytes("Full roll", Roll(), Memory);
    for (auto _ : state) {
        TTallyRead read = ParseTallyFile(bytes);
        if (read.Message) state.SkipWithError("not read");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_ParseAFullRoll)->Unit(benchmark::kMillisecond);

} // namespace
