// The settings at start-up, after each command and at close, on the real Qt window: the window
// made with a settings file of every key, the look at the options that follows every command,
// and the save. Run on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise:
//   build/main/tapewise_gui_bench --benchmark_filter=Settings
#include "app/app_options.h"
#include "app/command_ids.h"
#include "app/main_window.h"
#include "macros/macro_file.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/qt/qt_platform.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_clips.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A settings file with every key, as a run that changed some options leaves it.
struct TSettingsFolder {
    TTempFolder Folder;
    TScopedEnv Env;
    TSettingsFolder() {
        Env.Set("TAPEWISE_WINDIR", Folder.Path().string());
        Env.Set("TAPEWISE_DATADIR", (Folder.Path() / "data").string());
        WriteMacroFile((Folder.Path() / "data" / "TAPEWISE.TWM").string(), TMacroSet{});
        WriteTestClips(Folder.Path() / "program");
        AppOptions.ProgramDir = (Folder.Path() / "program").string() + "/";
        WriteFileText(SettingsPath(),
                      "[Colors]\nDisplay=65280\nPositive=0\nNegative=255\nEntries=16711680\n"
                      "Count=8421504\n\n[Options]\nOnTop=1\nAutoSub=0\nCount=1\nSubTotals=1\n"
                      "SayDigits=0\nSayResults=1\nSayOperators=0\nSayMacros=0\nMode=2\n"
                      "Tax=8.25\nTax2=10.00\nTax3=20.00\nTaxALegend=&Sales 8.25%\n"
                      "TaxBLegend=Tax &B 10%\nTaxCLegend=\nExtraHeight=120\n\n[Font]\n"
                      "lfHeight=24\nlfWeight=700\nlfItalic=0\nlfFaceName=Liberation Mono\n");
    }
};

// The window made and set up as at start-up, which reads the settings file; and gone again.
void BM_StartUpReadsTheSettings(benchmark::State& state) {
    TSettingsFolder folder;
    for (auto _ : state) {
        TQtPlatform platform;
        TMainWindow main(platform);
        main.Create();
        benchmark::DoNotOptimize(main.Calculator().Options().DisplayMode);
    }
    AppOptions = {};
}
BENCHMARK(BM_StartUpReadsTheSettings)->Unit(benchmark::kMicrosecond);

// What every command and click is followed by: the options as they are now, against the ones
// the last command left; here one option changes each time.
void BM_SettingsNotedAfterACommand(benchmark::State& state) {
    TSettingsFolder folder;
    TQtPlatform platform;
    TMainWindow main(platform);
    main.Create();
    for (auto _ : state)
        main.DispatchCommand(cmAutoSubtotal);
    AppOptions = {};
}
BENCHMARK(BM_SettingsNotedAfterACommand)->Unit(benchmark::kMicrosecond);

// The save at close: the options read back and merged into the file as it is now.
void BM_SettingsSaved(benchmark::State& state) {
    TSettingsFolder folder;
    TQtPlatform platform;
    TMainWindow main(platform);
    main.Create();
    for (auto _ : state) {
        main.DispatchCommand(cmAutoSubtotal);
        main.SaveSettings();
    }
    AppOptions = {};
}
BENCHMARK(BM_SettingsSaved)->Unit(benchmark::kMicrosecond);

} // namespace
