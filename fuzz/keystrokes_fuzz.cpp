// The keystroke language: any keystrokes, read action by action, and run as a macro in the
// main window on the fake platform. Reading ends and every action it gives is one the runner
// knows; a run ends with everything it switched for itself given back, leaves a roll the
// program can go on with, and never shows more than a display holds.
//
// The window lives for the whole run, so its memory grows and shrinks with the tape: the
// harness runs with -detect_leaks=0 (fuzz/keystrokes.options), or LeakSanitizer would scan
// the heap after most inputs.
#include "app/app_options.h"
#include "app/command_ids.h"
#include "app/main_window.h"
#include "core/options.h"
#include "fuzz/fuzz_check.h"
#include "macros/keystrokes.h"
#include "macros/macro_dialogs.h"
#include "macros/macro_file.h"
#include "macros/macro_ids.h"
#include "platform/ansi_text.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_clips.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

void CheckReading(std::string_view keys) {
    TKeystrokeReader reader(keys);
    std::size_t actions = 0;
    while (const std::optional<TKeystrokeAction> action = reader.Next()) {
        FUZZ_CHECK(++actions <= keys.size(), "more actions than characters");
        FUZZ_CHECK(action->Text.size() <= OperandLength, "an operand beyond its length");
        FUZZ_CHECK(action->Text.empty() ||
                       (action->Text.data() >= keys.data() &&
                        action->Text.data() + action->Text.size() <= keys.data() + keys.size()),
                   "an operand outside the keystrokes");
        if (action->Kind == kkSelectMemory)
            FUZZ_CHECK(action->Id >= 0 && action->Id <= 9, "a register that does not exist");
    }
}

// One main window for the whole run, with its folders, clips and an empty macro file.
class TWorld {
public:
    TWorld() {
        // In memory where there is such a folder: every import saves the macro file.
        char shm[] = "/dev/shm/tapewise-fuzz-XXXXXX";
        char tmp[] = "/tmp/tapewise-fuzz-XXXXXX";
        const char* made = ::mkdtemp(shm);
        Folder = made ? made : ::mkdtemp(tmp);
        ::setenv("TAPEWISE_WINDIR", Folder.c_str(), 1);
        ::setenv("TAPEWISE_DATADIR", (Folder / "data").c_str(), 1);
        std::filesystem::create_directories(Folder / "data");
        WriteMacroFile(Folder / "data" / "TAPEWISE.TWM", TMacroSet{});
        WriteTestClips(Folder / "program");
        AppOptions.ProgramDir = (Folder / "program").string() + "/";
        Main = std::make_unique<TMainWindow>(Platform);
        Main->Create();
        Main->Show();
        Platform.SetKeyFilter(Main.get());
        std::atexit([] { std::filesystem::remove_all(Instance().Folder); });
    }
    static TWorld& Instance() {
        static TWorld world;
        return world;
    }

    std::filesystem::path Folder;
    TFakePlatform Platform;
    std::unique_ptr<TMainWindow> Main;
    int Runs = 0;
};

// What a prompt is answered with, by the input's first byte.
void QueueAnswers(TFakePlatform& platform, std::uint8_t how) {
    static const char* const Answers[] = {"12.5", "-0.001", "1E+4000"};
    for (int i = 0; i < 4; ++i) {
        const int pick = (how >> (2 * i)) & 3;
        platform.DialogScripts.push_back([pick](TFakeWindow& dialog, TDialogHandler&) {
            if (pick == 3) {
                dialog.PressEscape();
                return;
            }
            dialog.Type(idQueryAnswer, Answers[pick]);
            dialog.PressEnter();
            if (!dialog.EndCode) dialog.PressEscape();
        });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The keystrokes as the macro file holds them, one byte a character, and as the program
    // keeps them.
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1,
                                 std::min<std::size_t>(size - 1, KeystrokesLength));
    const std::string keys = AnsiToUtf8(bytes);
    CheckReading(bytes);

    TWorld& world = TWorld::Instance();
    TFakePlatform& platform = world.Platform;
    TFakeWindow& window = *platform.Main;
    const TCalcState& state = world.Main->Calculator().State();

    // A fresh tally now and then, so that the roll does not stay full.
    if (++world.Runs % 32 == 0 || state.Roll->Count() > 500) window.SendCommand(cmNew);
    window.SendCommand(data[0] & 0x80 ? cmModeCurrency : cmModeFloating);

    const std::string exchange = (world.Folder / "run.twe").string();
    FUZZ_CHECK(WriteExportFile(exchange, TMacro{keys, std::nullopt, std::nullopt}),
               "the macro to run cannot be written");
    platform.FileChooser.Answers.push_back(exchange);
    window.SendCommand(cmMacroImportFirst);
    FUZZ_CHECK(world.Main->Macros().Set()[1].Keystrokes.value_or("") == keys,
               "the macro to run was not imported");

    const TDisplayMode mode = world.Main->Calculator().Options().DisplayMode;
    const TSayOptions say = world.Main->Voice().Say;
    QueueAnswers(platform, data[0]);
    window.SendCommand(cmMacroExecuteFirst);

    const TTallyOptions& options = world.Main->Calculator().Options();
    FUZZ_CHECK(!world.Main->Macros().Running() && !options.MacroRunning, "a run never ended");
    FUZZ_CHECK(options.DisplayMode == mode, "the display mode was not given back");
    FUZZ_CHECK(world.Main->Voice().Say == say, "the speech toggles were not given back");
    const TTallyRoll& roll = *state.Roll;
    FUZZ_CHECK(!roll.Empty() && roll[0].IsMarker(), "a roll without its first marker");
    FUZZ_CHECK(roll.Count() <= roll.Limit() && roll.Limit() <= TTallyRoll::MaxLines,
               "a roll beyond its limit");
    FUZZ_CHECK(state.DisplayText.size() <= 16, "a display text longer than the display");

    platform.DialogScripts.clear();
    platform.FileChooser.Answers.clear();
    platform.Trace.clear();
    platform.MessageBoxes.clear();
    platform.Dialogs.clear();
    platform.Wave.Played.clear();
    return 0;
}
