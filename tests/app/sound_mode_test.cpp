// Sound mode in the main window: the toggles on the menu and in the settings, speech from the
// keypad, the boxes of a missing clip and of a failing device, the wait at close.
#include "app/app_options.h"
#include "app/command_ids.h"
#include "core/options.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class SoundModeTest : public MainWindowTest {};

TEST_F(SoundModeTest, TheTogglesAreMenuCommandsWithMarksKeptInTheSettings) {
    Start();
    for (int command : {cmSayDigits, cmSayResults, cmSayOperators, cmSayMacros}) {
        EXPECT_FALSE(Win().FakeMenu()->IsChecked(command));
        EXPECT_TRUE(Win().ChooseMenuItem(command));
        EXPECT_TRUE(Win().FakeMenu()->IsChecked(command));
    }
    Win().ChooseMenuItem(cmSayResults);
    EXPECT_FALSE(Win().FakeMenu()->IsChecked(cmSayResults));
    EXPECT_TRUE(Main->Voice().Say.Digits && !Main->Voice().Say.Results &&
                Main->Voice().Say.Operators && Main->Voice().Say.Macros);
    ASSERT_TRUE(Win().RequestClose());
    EXPECT_THAT(ReadFileText(SettingsFile()),
                HasSubstr("SayDigits=1\nSayResults=0\nSayOperators=1\nSayMacros=1\n"));

    Main.reset();
    ResetWindowGlobals();
    Start();
    EXPECT_TRUE(Win().FakeMenu()->IsChecked(cmSayDigits));
    EXPECT_FALSE(Win().FakeMenu()->IsChecked(cmSayResults));
    EXPECT_TRUE(Win().FakeMenu()->IsChecked(cmSayOperators));
    EXPECT_TRUE(Win().FakeMenu()->IsChecked(cmSayMacros));
}

TEST_F(SoundModeTest, KeysSpeakInOrderAndDigitsLetSpeechGoOn) {
    WriteFileText(SettingsFile(), "[Options]\nSayDigits=1\nSayResults=1\nSayOperators=1\n");
    Start();
    Keys("12+3");
    // Each clip has played when the next key comes, but only a digit's paint step delivers
    // the notices: "+" queues behind "2", and "3" lets "+" start before queuing itself.
    EXPECT_THAT(Platform.Wave.Played, ElementsAre("TW1", "TW2", "TW11"));
    EXPECT_THAT(Main->Voice().Queue(), ElementsAre(3));
    Keys("=");
    EXPECT_THAT(Spoken(), ElementsAre("TW1", "TW2", "TW11", "TW3", "TW15", "TW1", "TW5"));
    EXPECT_THAT(Platform.MessageBoxes, IsEmpty());
}

// Keyboard keys typed while a key's button still shows pressed act at once; their clips are
// queued in the order of the keys and played one after another.
TEST_F(SoundModeTest, KeysDuringAFlashSpeakInTheirOrder) {
    WriteFileText(SettingsFile(), "[Options]\nSayDigits=1\nSayOperators=1\n");
    Start();
    for (const int command :
         {cmDigit0 + 1, int{cmAdd}, cmDigit0 + 2, cmDigit0 + 3, int{cmSubtract}})
        Win().SendCommand(command);
    EXPECT_THAT(Platform.Timers.RunningDelays(), Contains(100)); // the last key's flash
    EXPECT_THAT(Spoken(), ElementsAre("TW1", "TW11", "TW2", "TW3", "TW12"));
}

TEST_F(SoundModeTest, APastedNumberIsSpokenWithSayDigitsAndSayResultsOn) {
    WriteFileText(SettingsFile(), "[Options]\nSayDigits=1\n");
    Start();
    Win().Control(888).Text.clear();
    Platform.Clipboard = "-2.5";
    Win().SendCommand(cmPaste);
    EXPECT_THAT(Spoken(), IsEmpty());
    Win().SendCommand(cmSayResults);
    Win().SendCommand(cmPaste);
    EXPECT_THAT(Spoken(), ElementsAre("TW12", "TW2", "TW10", "TW5"));
}

TEST_F(SoundModeTest, AMissingClipIsReportedBeforeTheWindowExists) {
    std::filesystem::remove(Folder.Path() / "program" / "TW12.WAV");
    Start();
    ASSERT_THAT(Boxes(),
                ElementsAre(AppOptions.ProgramDir + "TW12.WAV", "No sound will be available"));
    for (const auto& box : Platform.MessageBoxes) {
        EXPECT_EQ(box.Owner, nullptr);
        EXPECT_EQ(box.Title, "Error");
        EXPECT_EQ(box.Icon, TMsgIcon::Exclamation);
        EXPECT_EQ(box.Buttons, TMsgButtons::Ok);
    }
    Win().SendCommand(cmSayDigits);
    Keys("12");
    EXPECT_THAT(Spoken(), IsEmpty());
    EXPECT_EQ(Win().Text(500), "12");
    EXPECT_EQ(Platform.MessageBoxes.size(), 2u);
}

TEST_F(SoundModeTest, AFailingDeviceAsksOnceAndCancelSilencesTheRun) {
    WriteFileText(SettingsFile(), "[Options]\nSayDigits=1\n");
    Start();
    Platform.Wave.OpenErrors = {6};
    Keys("1");
    ASSERT_EQ(Platform.MessageBoxes.size(), 2u);
    const auto& device = Platform.MessageBoxes[0];
    EXPECT_EQ(device.Text, "Waveform device failed to open code 6 - device says 6");
    EXPECT_EQ(device.Title, "Error");
    EXPECT_EQ(device.Icon, TMsgIcon::Exclamation);
    EXPECT_EQ(device.Buttons, TMsgButtons::RetryCancel);
    EXPECT_EQ(device.Owner, &Win());
    EXPECT_EQ(Platform.MessageBoxes[1].Text, "No sound will be available");
    Keys("2+3=");
    EXPECT_EQ(Platform.MessageBoxes.size(), 2u);
    EXPECT_EQ(Win().Text(500), "15");
    EXPECT_THAT(Spoken(), IsEmpty());
    // Closing does not wait for speech that will never come.
    EXPECT_TRUE(Win().RequestClose());
    EXPECT_THAT(Platform.Waits, IsEmpty());
}

TEST_F(SoundModeTest, ClosingWaitsUntilTheQueueHasBeenSpoken) {
    WriteFileText(SettingsFile(), "[Options]\nSayResults=1\n");
    Start();
    Platform.Wave.NoticesArrive = false;
    Main->Voice().SayNumber("-123.5");
    ASSERT_THAT(Platform.Wave.Played, ElementsAre("TW12"));
    // The notices come while the window waits; a second close asked meanwhile does nothing.
    bool second = true;
    Platform.Post([&] {
        Platform.Wave.Finish();
        second = Win().RequestClose();
    });
    for (int i = 0; i < 5; ++i)
        Platform.Post([&] { Platform.Wave.Finish(); });
    const std::size_t before = Platform.Trace.size();
    EXPECT_TRUE(Win().RequestClose());
    EXPECT_FALSE(second);
    EXPECT_THAT(Platform.Wave.Played, ElementsAre("TW12", "TW1", "TW2", "TW3", "TW10", "TW5"));
    EXPECT_EQ(Platform.TraceOf("ontop 0").size(), 1u) << "the settings are written once";
    EXPECT_EQ(TraceFrom(before).back(), "closed");
}

TEST_F(SoundModeTest, DestroyingTheWindowStopsTheClipPlaying) {
    WriteFileText(SettingsFile(), "[Options]\nSayDigits=1\n");
    Start();
    Platform.Wave.NoticesArrive = false;
    Keys("7");
    Main.reset();
    EXPECT_THAT(Platform.Wave.Log,
                ElementsAre("open 22050 Hz 16 bit 1 ch", "write TW7 4550", "reset", "close"));
}

} // namespace
