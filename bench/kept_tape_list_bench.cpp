// File > Kept Tapes on twenty kept tapes of the largest roll (the most the keeping leaves):
// reading them through, and the list as the File menu opens once they have been read.
#include "files/kept_tape_list.h"
#include "files/kept_tapes.h"
#include "files/tally_file.h"
#include "tests/support/full_roll.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// A folder of twenty kept tapes of a full roll, removed at the end.
struct TKeptFolder {
    std::filesystem::path Path;
    TKeptFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tapewise-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return;
        Path = pattern;
        const auto roll =
            FullNotedRoll([](int n) { return static_cast<long double>(n % 9973) / 100; });
        const long double memory[10] = {};
        const std::string bytes = *TallyFileBytes("", *roll, memory);
        for (std::size_t i = 0; i < KeptTapeCount; ++i)
            KeepTape(Path.string(), bytes, std::time(nullptr) - 1000 + static_cast<long>(i));
    }
    ~TKeptFolder() {
        std::error_code error;
        if (!Path.empty()) std::filesystem::remove_all(Path, error);
    }
};

const TKeptFolder& Folder() {
    static const TKeptFolder folder;
    return folder;
}

// Reading every tape through (the files in the page cache, as tapes kept or read before are):
// what the read ahead at start-up does off the user-interface thread, and what the menu would
// do without it.
void BM_ReadTwentyFullKeptTapesThrough(benchmark::State& state) {
    const std::string folder = Folder().Path.string();
    for (auto _ : state) {
        TKeptTapeList list;
        if (list.Read(folder, KeptTapeCount).size() != KeptTapeCount)
            state.SkipWithError("not listed");
    }
}
BENCHMARK(BM_ReadTwentyFullKeptTapesThrough)->Unit(benchmark::kMillisecond);

// Each opening of the menu once the tapes have been read ahead: the folder looked at, nothing
// read.
void BM_OpenTheMenuOnTwentyFullKeptTapes(benchmark::State& state) {
    const std::string folder = Folder().Path.string();
    TKeptTapeList list;
    list.ReadAhead(folder, KeptTapeCount);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.Read(folder, KeptTapeCount).size());
}
BENCHMARK(BM_OpenTheMenuOnTwentyFullKeptTapes)->Unit(benchmark::kMicrosecond);

// One tape of the largest roll summed up from its bytes: its title, lines and first line.
void BM_SummarizeAFullRoll(benchmark::State& state) {
    const auto roll = FullNotedRoll([](int n) { return static_cast<long double>(n % 9973) / 100; });
    const long double memory[10] = {};
    const std::string bytes = *TallyFileBytes("", *roll, memory);
    for (auto _ : state)
        benchmark::DoNotOptimize(SummarizeTallyFile(bytes).Lines);
}
BENCHMARK(BM_SummarizeAFullRoll)->Unit(benchmark::kMillisecond);

} // namespace
