// A main window on the fake platform, with its settings in a temporary folder, voice clips
// beside the program, and every process-wide option put back around each test.
#pragma once

#include "app/main_window.h"
#include "app/tally_app.h"
#include "tests/support/calc_globals.h"
#include "tests/support/fake_platform.h"
#include "tests/support/keys.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_clips.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline void ResetWindowGlobals() {
    ResetCalculatorGlobals();
    AllSubTotals = false;
    DisplayEntryCount = true;
    QuickView = false;
    AcceleratorsEnabled = true;
    ProgramDir.clear();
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
        WriteTestClips(Folder.Path() / "program");
        ProgramDir = (Folder.Path() / "program").string() + "/";
    }
    void TearDown() override {
        Main.reset();
        ResetWindowGlobals();
    }

    std::string SettingsFile() const { return Folder / "TAPEWISE.INI"; }

    // Constructs, creates and shows the window as start-up does, which works out the program's
    // folder: a reset of the globals between two runs clears it, and the voice clips would be
    // looked for in whatever folder the test runs in.
    void Start() {
        if (ProgramDir.empty()) ProgramDir = (Folder.Path() / "program").string() + "/";
        Main = std::make_unique<TMainWindow>(Platform);
        Main->Create();
        Main->Show();
        Platform.SetKeyFilter(Main.get());
    }
    TFakeWindow& Win() { return *Platform.Main; }
    TFakeList& Roll() { return Win().FakeList(idRollList); }
    TCalcState& State() { return Main->Calculator().State; }

    // Clicks the keypad buttons of keys in the tests' key language (tests/support/keys.h).
    void Keys(const std::string& keys) {
        for (int id : KeypadControls(keys))
            Win().Click(id);
    }
    // The trace from the given position on.
    std::vector<std::string> TraceFrom(std::size_t from) const {
        return {Platform.Trace.begin() + static_cast<std::ptrdiff_t>(from), Platform.Trace.end()};
    }
};
