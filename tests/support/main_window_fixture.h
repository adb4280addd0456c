// A main window on the fake platform, with its settings in a temporary folder, a macro file of
// undefined macros in its data folder, voice clips beside the program, and the application's
// options put back around each test.
#pragma once

#include "app/app_options.h"
#include "app/main_window.h"
#include "app/tally_app.h"
#include "macros/macro_file.h"
#include "tests/support/fake_platform.h"
#include "tests/support/id_names.h"
#include "tests/support/keys.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_clips.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline void ResetWindowGlobals() {
    AppOptions = {};
}

class MainWindowTest : public ::testing::Test {
protected:
    TTempFolder Folder;
    TScopedEnv Env;
    TFakePlatform Platform;
    std::unique_ptr<TMainWindow> Main;

    void SetUp() override {
        ResetWindowGlobals();
        Env.Set("TAPEWISE_WINDIR", Folder.Path().string());
        Env.Set("TAPEWISE_DATADIR", (Folder.Path() / "data").string());
        // Tests of the first start remove it.
        WriteMacroFile(MacroPath(), TMacroSet{});
        WriteTestClips(Folder.Path() / "program");
        AppOptions.ProgramDir = ProgramFolder();
    }
    std::string ProgramFolder() const { return (Folder.Path() / "program").string() + "/"; }
    void TearDown() override {
        Main.reset();
        ResetWindowGlobals();
    }

    // One of the tally's options changed, as the settings would give it.
    template <class T, class V> void SetOption(T TTallyOptions::*field, V value) {
        TTallyOptions options = Main->Calculator().Options();
        options.*field = value;
        Main->Calculator().SetOptions(options);
    }

    std::string SettingsFile() const { return Folder / "TAPEWISE.INI"; }
    std::string MacroPath() const { return (Folder.Path() / "data" / "TAPEWISE.TWM").string(); }

    // Constructs, creates and shows the window as start-up does, which works out the program's
    // folder: a reset of the globals between two runs clears it, and the voice clips would be
    // looked for in whatever folder the test runs in.
    void Start() {
        if (AppOptions.ProgramDir.empty()) AppOptions.ProgramDir = ProgramFolder();
        Main = std::make_unique<TMainWindow>(Platform);
        Main->Create();
        Main->Show();
        Platform.SetKeyFilter(Main.get());
    }
    TFakeWindow& Win() { return *Platform.Main; }
    // The texts of the message boxes shown so far.
    std::vector<std::string> Boxes() const {
        std::vector<std::string> texts;
        for (const auto& box : Platform.MessageBoxes)
            texts.push_back(box.Text);
        return texts;
    }
    // The clips played once everything queued has played out, as the event loop would let it.
    std::vector<std::string> Spoken() {
        for (int guard = 0; guard < 1000 && Platform.Wave.Arrived() > 0; ++guard)
            Platform.PumpMessages();
        return Platform.Wave.Played;
    }
    TFakeList& Roll() { return Win().FakeList(idRollList); }
    const TCalcState& State() { return Main->Calculator().State(); }
    // Register n holds value; register 0 is selected again afterwards.
    void SetRegister(int n, long double value) {
        TCalculator& calc = Main->Calculator();
        calc.SelectMemory(n);
        calc.StoreInMemory(value);
        calc.SelectMemory(0);
    }

    // Clicks the keypad buttons of keys in the tests' key language (tests/support/keys.h).
    void Keys(const std::string& keys) {
        for (int id : KeypadControls(keys))
            Win().Click(id);
    }
    // The trace from the given position on.
    std::vector<std::string> TraceFrom(std::size_t from) const {
        return {Platform.Trace.begin() + static_cast<std::ptrdiff_t>(from), Platform.Trace.end()};
    }
    // The same with the controls named ("pressed idAdd 1").
    std::vector<std::string> NamedTraceFrom(std::size_t from) const {
        return NamedIds(TraceFrom(from));
    }
};
