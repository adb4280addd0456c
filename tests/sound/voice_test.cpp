// The voice on a fake wave output: what is queued, in which order it plays, the toggles, the
// failure paths and the waiting at close.
#include "core/options.h"
#include "sound/voice.h"

#include "core/calculator.h"
#include "sound/sound_commands.h"
#include "tests/support/fake_calc_host.h"
#include "tests/support/fake_wave_out.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_clips.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// These tests ask TVoice for clips and numbers and compare what a fake wave output received and
// what a fake host was asked to show or wait for. A clip asked for while another plays is queued;
// the notice that a clip has ended closes the device and opens it for the next. The output and the
// host are shared: a wait on the host delivers the output's notices, and time moves only when a
// wait or a test moves it. Clip files must be in the temporary folder before Start loads them, so
// tests that need a missing or broken clip change the folder first.
std::vector<std::uint8_t> FirstBytes(std::vector<std::uint8_t> bytes, std::size_t n) {
    bytes.resize(n);
    return bytes;
}

// Stands in for the window the voice talks to: it records boxes, menu marks and waits, and answers
// from what the test has set.
class TTestSoundHost : public TSoundHost {
public:
    explicit TTestSoundHost(TFakeWaveOut& wave) : Wave(wave) {}

    struct TBox {
        std::string Text;
        bool RetryCancel;
    };
    std::vector<TBox> Boxes;
    std::deque<bool> RetryAnswers; // none queued: Cancel (or OK)
    std::map<int, bool> Marks;
    // The clock in milliseconds. It stands still except when a test adds to it or a wait times
    // out, so deadlines can be tested to the millisecond.
    std::uint32_t Now = 0;
    // Holds the timeouts asked for, not the time that passed. A notice can end a wait without
    // moving Now.
    std::vector<std::uint32_t> Waits;
    // Runs inside the next wait, as an event that arrives meanwhile.
    std::function<void()> DuringWait;

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const TBox& box : Boxes)
            texts.push_back(box.Text);
        return texts;
    }

    bool ShowSoundError(const std::string& text, bool retryCancel) override {
        Boxes.push_back({text, retryCancel});
        // A plain message box takes no answer from the queue, so queued answers are used by
        // Retry/Cancel boxes alone. An empty queue counts as Cancel.
        if (!retryCancel || RetryAnswers.empty()) return false;
        const bool retry = RetryAnswers.front();
        RetryAnswers.pop_front();
        return retry;
    }
    void CheckMenuItem(int commandId, bool checked) override { Marks[commandId] = checked; }
    std::uint32_t TickCount() override { return Now; }
    void WaitForEvents(std::uint32_t timeoutMs) override {
        Waits.push_back(timeoutMs);
        // The callback is taken out before it runs, so it runs once even if it leads to another
        // wait.
        if (DuringWait) std::exchange(DuringWait, nullptr)();
        // Blocks until a notice comes; with none, the whole timeout passes.
        if (Wave.Arrived() == 0) Now += timeoutMs;
        // Delivered after the clock has moved, so whatever the voice does on a notice sees the
        // time at the end of the wait.
        Wave.DeliverNotices();
    }

private:
    TFakeWaveOut& Wave;
};

class VoiceTest : public ::testing::Test {
protected:
    // The order of these members matters: Host keeps a reference to Wave, and Voice is given both.
    // They are built in this order and destroyed in reverse, so Voice goes first.
    TTempFolder Folder;
    TFakeWaveOut Wave;
    TTestSoundHost Host{Wave};
    TVoice Voice{Host, Wave};

    // Writes a full set of clips but does not load them, which leaves each test free to remove or
    // replace files before Start.
    VoiceTest() { WriteTestClips(Folder.Path()); }

    // The slash at the end is needed because the clip's file name is put directly behind this
    // path, as the error texts below show.
    std::string Dir() const { return Folder.Path().string() + "/"; }
    // As the main window does: clips while it is made, headers when it is set up.
    void Start() {
        Voice.LoadClips(Dir());
        Voice.PrepareClipHeaders();
    }
    // Lets every queued clip play to its end.
    void PlayOut() {
        // Playing one clip can start the next, which brings a new notice, so the loop goes on
        // until none is left. The guard ends the test if notices never stop coming.
        for (int guard = 0; guard < 1000 && Wave.Arrived() > 0; ++guard)
            Voice.DeliverNotices();
    }
    // Played keeps adding up over a test, so tests that check several steps clear it in between.
    std::vector<std::string> Spoken() {
        PlayOut();
        return Wave.Played;
    }
};

// ---- what is spoken, and in which order

struct TKeyCase {
    const char* Keys; // as the calculator tests spell them
    TSayOptions SayOn;
    TDisplayMode Mode;
    std::vector<std::string> Spoken;
};

class SpokenKeys : public VoiceTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(SpokenKeys, PlayInTheOrderTheyWereAskedFor) {
    Start();
    TFakeCalcHost calcHost;
    TCalculator calc(calcHost, Voice);
    // Clearing and setting the options come before Say is set, so the toggles under test apply to
    // the keys of the case alone.
    calc.ClearKey();
    TTallyOptions options;
    options.DisplayMode = GetParam().Mode;
    calc.SetOptions(options);
    Voice.Say = GetParam().SayOn;
    // A character without a branch here is skipped silently, so a typing error in a case shows
    // only as a missing clip.
    for (char k : std::string(GetParam().Keys)) {
        if (k >= '0' && k <= '9') calc.DigitButton(k - '0');
        if (k == '.') calc.PointKey();
        if (k == '+') calc.AddKey();
        if (k == '-') calc.SubtractKey();
        if (k == '=') calc.EqualsKey();
        if (k == '%') calc.PercentKey();
        if (k == 'r') calc.SqrtKey();
        if (k == 's') calc.SignKey();
        if (k == 'M') calc.MemoryAdd();
        if (k == 'R') calc.MemoryRecall();
    }
    EXPECT_EQ(Spoken(), GetParam().Spoken);
}

// The flags stand in the order digits, results, operators, macros.
constexpr TSayOptions All{true, true, true, false};
constexpr TSayOptions DigitsOnly{true, false, false, false};
constexpr TSayOptions OperatorsOnly{false, false, true, false};
constexpr TSayOptions ResultsOnly{false, true, false, false};

// The clips TW0 to TW9 are the digits and TW10 the point. With all classes on, "12+3=" gives 1, 2,
// plus, 3, equals and then the result 15 as 1, 5. With results only, "2-5=" in two places gives
// -3.00 as TW12, 3, point, 0, 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, SpokenKeys,
    ::testing::Values(
        TKeyCase{"12+3=", All, dmFloating, {"TW1", "TW2", "TW11", "TW3", "TW15", "TW1", "TW5"}},
        TKeyCase{"1+2=", DigitsOnly, dmFloating, {"TW1", "TW2"}},
        TKeyCase{"1.5+2=", OperatorsOnly, dmFloating, {"TW11", "TW15"}},
        TKeyCase{"2-5=", ResultsOnly, dmTwoPlaces, {"TW12", "TW3", "TW10", "TW0", "TW0"}},
        // The point is no key in Currency mode; its digits are cents.
        TKeyCase{"1.5", DigitsOnly, dmCurrency, {"TW1", "TW5"}},
        TKeyCase{"200+10%",
                 All,
                 dmFloating,
                 {"TW2", "TW0", "TW0", "TW11", "TW1", "TW0", "TW16", "TW15", "TW2", "TW2", "TW0"}},
        TKeyCase{"16r", All, dmFloating, {"TW1", "TW6", "TW21", "TW15", "TW4"}},
        TKeyCase{"7s", All, dmFloating, {"TW7", "TW17"}},
        TKeyCase{"4MR", ResultsOnly, dmFloating, {"TW4"}}));

TEST_F(VoiceTest, KeysFasterThanSpeechAllPlayOneAfterAnother) {
    Start();
    // With notices held back the first clip stays on the device and the other four pile up in the
    // queue. Wave.Finish then ends one clip at a time.
    Wave.NoticesArrive = false;
    Voice.Say.Digits = true;
    for (int k : {3, 1, 4, 1, 5})
        Voice.SayClip(k);
    EXPECT_THAT(Wave.Played, ElementsAre("TW3"));
    EXPECT_EQ(Voice.Queue().size(), 4u);
    while (Wave.Finish())
        Voice.DeliverNotices();
    EXPECT_THAT(Wave.Played, ElementsAre("TW3", "TW1", "TW4", "TW1", "TW5"));
    // Each clip had the device to itself, in its own format: opened for it, closed after.
    std::vector<std::string> expected;
    // Each test clip has its own length, so the byte count also proves which samples were written:
    // clip 3 has 2 * (2205 + 30) = 4470 bytes.
    for (const char* k : {"3", "1", "4", "1", "5"}) {
        expected.push_back("open 22050 Hz 16 bit 1 ch");
        expected.push_back("write TW" + std::string(k) + " " +
                           std::to_string(2 * (2205 + 10 * (k[0] - '0'))));
        expected.push_back("close");
    }
    EXPECT_EQ(Wave.Log, expected);
    EXPECT_FALSE(Voice.ClipPlaying());
}

TEST_F(VoiceTest, SayNumberSpeaksTheSignDigitsAndPointWhole) {
    Start();
    Voice.Say.Results = true; // digits and operators off: a number is spoken whole all the same
    Voice.SayNumber("-12.5");
    EXPECT_THAT(Spoken(), ElementsAre("TW12", "TW1", "TW2", "TW10", "TW5"));
    Wave.Played.clear();
    // A comma is spoken as the point, and the blanks and the "x" are passed over without ending
    // the number.
    Voice.SayNumber(" 1,5 x");
    EXPECT_THAT(Spoken(), ElementsAre("TW1", "TW10", "TW5"));
    Wave.Played.clear();
    Voice.Say.Results = false;
    Voice.SayNumber("42");
    EXPECT_THAT(Spoken(), IsEmpty());
}

TEST_F(VoiceTest, EachClipBelongsToTheDigitOrTheOperatorClass) {
    Start();
    for (int k = 0; k <= 21; ++k) {
        // The point, clip 10, goes with the digits, and clips 11 to 21 with the operators. Clip 10
        // is therefore heard with DigitsOnly and clip 11 is not.
        const bool digitClass = k <= 10;
        for (TSayOptions on : {DigitsOnly, OperatorsOnly}) {
            Voice.Say = on;
            Wave.Played.clear();
            Voice.SayClip(k);
            const bool heard = !Spoken().empty();
            EXPECT_EQ(heard, digitClass == on.Digits) << "clip " << k;
        }
    }
}

TEST_F(VoiceTest, TurningAToggleOffLeavesWhatIsQueued) {
    Start();
    Wave.NoticesArrive = false;
    Voice.Say.Digits = true;
    Voice.SayClip(1);
    Voice.SayClip(2);
    // The toggle counts when a clip is asked for, not when its turn comes. Clip 2 was queued
    // before and still plays, while clip 3 never enters the queue.
    Voice.Say.Digits = false;
    Voice.SayClip(3);
    while (Wave.Finish())
        Voice.DeliverNotices();
    EXPECT_THAT(Wave.Played, ElementsAre("TW1", "TW2"));
}

// ---- the toggles

TEST_F(VoiceTest, ToggleCommandsFlipTheirOptionAndItsMark) {
    Start();
    const std::pair<int, bool TSayOptions::*> toggles[] = {
        {cmSayDigits, &TSayOptions::Digits},
        {cmSayResults, &TSayOptions::Results},
        {cmSayOperators, &TSayOptions::Operators},
        {cmSayMacros, &TSayOptions::Macros}};
    for (const auto& [command, flag] : toggles) {
        Voice.Say = TSayOptions{};
        ASSERT_TRUE(Voice.ToggleCommand(command));
        // All four flags are compared with a fresh set in which one is on, so a command that also
        // changed another toggle would fail.
        TSayOptions expected{};
        expected.*flag = true;
        EXPECT_EQ(Voice.Say.Digits, expected.Digits) << command;
        EXPECT_EQ(Voice.Say.Results, expected.Results) << command;
        EXPECT_EQ(Voice.Say.Operators, expected.Operators) << command;
        EXPECT_EQ(Voice.Say.Macros, expected.Macros) << command;
        EXPECT_TRUE(Host.Marks.at(command));
        ASSERT_TRUE(Voice.ToggleCommand(command));
        EXPECT_FALSE(Voice.Say.*flag);
        EXPECT_FALSE(Host.Marks.at(command));
    }
    // False tells the caller that the command is not one of the toggles.
    EXPECT_FALSE(Voice.ToggleCommand(3804));
    EXPECT_FALSE(Voice.ToggleCommand(3400));
}

TEST_F(VoiceTest, SetUpMarksTheTogglesThatAreOn) {
    Voice.Say = {true, false, true, false};
    Voice.ShowToggleMarks();
    // The map is compared whole: toggles that are off are left alone, not unmarked, so the menu
    // has to start without marks.
    EXPECT_EQ(Host.Marks, (std::map<int, bool>{{cmSayDigits, true}, {cmSayOperators, true}}));
}

TEST_F(VoiceTest, AMacroRunIsSilentUnlessSayMacrosIsOn) {
    Start();
    Voice.Say = All;
    Voice.BeginMacroRun();
    // All three kinds of speech are tried during the run, a digit, an operator and a result, since
    // each has its own toggle.
    Voice.SayClip(1);
    Voice.SayClip(clipAdd);
    Voice.SayNumber("5");
    Voice.EndMacroRun();
    EXPECT_THAT(Spoken(), IsEmpty());
    EXPECT_TRUE(Voice.Say.Digits && Voice.Say.Results && Voice.Say.Operators)
        << "the toggles come back";

    // With macros on the run leaves the other toggles in force, and both the digit and the number
    // are heard.
    Voice.Say.Macros = true;
    Voice.BeginMacroRun();
    Voice.SayClip(1);
    Voice.SayNumber("5");
    Voice.EndMacroRun();
    EXPECT_THAT(Spoken(), ElementsAre("TW1", "TW5"));
    EXPECT_TRUE(Voice.Say.Digits && Voice.Say.Results && Voice.Say.Operators && Voice.Say.Macros);
}

// ---- failures

TEST_F(VoiceTest, AMissingFirstClipSilencesTheRunThoughTheOthersExist) {
    std::filesystem::remove(Folder.Path() / "TW0.WAV");
    Start();
    // The missing path is shown first, then the message that sound is off. The count of two below
    // proves that later requests bring no further box.
    EXPECT_THAT(Host.BoxTexts(), ElementsAre(Dir() + "TW0.WAV", "No sound will be available"));
    EXPECT_TRUE(Voice.SoundDisabled());
    EXPECT_FALSE(Voice.Slot(1).Loaded()) << "loading ends at the first missing clip";
    Voice.Say = All;
    Voice.SayClip(1);
    Voice.SayNumber("12");
    EXPECT_THAT(Spoken(), IsEmpty());
    EXPECT_THAT(Voice.Queue(), IsEmpty());
    EXPECT_FALSE(Voice.ClipPlaying());
    EXPECT_THAT(Wave.Log, IsEmpty()) << "the device is never opened";
    EXPECT_EQ(Host.Boxes.size(), 2u);
    // A disabled voice has nothing to wait for: it reports success at once and the host is never
    // asked to wait.
    EXPECT_TRUE(Voice.WaitUntilSpoken());
    EXPECT_THAT(Host.Waits, IsEmpty());
}

TEST_F(VoiceTest, ALaterMissingClipKeepsTheOnesBeforeIt) {
    std::filesystem::remove(Folder.Path() / "TW7.WAV");
    Voice.LoadClips(Dir());
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(Voice.Slot(k).Loaded()) << k;
    // The file of clip 8 exists, but loading stopped at 7. The slots filled before that keep their
    // clips.
    EXPECT_FALSE(Voice.Slot(8).Loaded());
    EXPECT_THAT(Host.BoxTexts(), ElementsAre(Dir() + "TW7.WAV", "No sound will be available"));
}

// Clips that are there but cannot be played count as missing.
TEST_F(VoiceTest, AnUnplayableClipCountsAsMissing) {
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> clips = {
        {"empty", {}},
        {"cut in its header", FirstBytes(ToneClip(), 30)},
        {"no samples", FirstBytes(ToneClip(), 44)},
        {"a text file", {'h', 'e', 'l', 'l', 'o'}}};
    for (const auto& [what, bytes] : clips) {
        // Each case needs its own voice, because a voice that has met a missing clip stays
        // disabled. A new output and host also keep the boxes of the cases apart.
        TFakeWaveOut wave;
        TTestSoundHost host(wave);
        TVoice voice(host, wave);
        WriteBytes(Folder.Path() / "TW3.WAV", bytes);
        voice.LoadClips(Dir());
        voice.PrepareClipHeaders();
        EXPECT_THAT(host.BoxTexts(), ElementsAre(Dir() + "TW3.WAV", "No sound will be available"))
            << what;
        EXPECT_TRUE(voice.SoundDisabled()) << what;
    }
}

TEST_F(VoiceTest, AFolderOrAPipeInPlaceOfAClipCountsAsMissing) {
    std::filesystem::remove(Folder.Path() / "TW4.WAV");
    ASSERT_EQ(::mkfifo((Folder.Path() / "TW4.WAV").c_str(), 0600), 0);
    std::filesystem::remove(Folder.Path() / "TW5.WAV");
    std::filesystem::create_directory(Folder.Path() / "TW5.WAV");
    Voice.LoadClips(Dir()); // would block on the pipe if it were opened for reading as a file
    EXPECT_THAT(Host.BoxTexts(), ElementsAre(Dir() + "TW4.WAV", "No sound will be available"));
    // The first voice stopped at TW4 and did not reach the folder named TW5.WAV. With TW4 a proper
    // clip again, a new voice gets that far.
    TFakeWaveOut wave;
    TTestSoundHost host(wave);
    TVoice voice(host, wave);
    std::filesystem::remove(Folder.Path() / "TW4.WAV");
    WriteBytes(Folder.Path() / "TW4.WAV", ToneClip());
    voice.LoadClips(Dir());
    EXPECT_THAT(host.BoxTexts(), ElementsAre(Dir() + "TW5.WAV", "No sound will be available"));
}

TEST_F(VoiceTest, AClipOfMoreThan64000BytesPlaysItsFirst64000Only) {
    WriteBytes(Folder.Path() / "TW9.WAV", ToneClip(40000)); // 80044 bytes
    Start();
    // The limit is on the whole file, header included. 40000 samples of two bytes and a 44-byte
    // header make 80044 bytes; 64000 are kept, and 64000 - 44 = 63956 bytes of samples are
    // written.
    EXPECT_EQ(Voice.Slot(9).Bytes.size(), 64000u);
    Voice.Say.Digits = true;
    Voice.SayClip(9);
    EXPECT_THAT(Wave.Log, ElementsAre("open 22050 Hz 16 bit 1 ch", "write TW9 63956"));
    const std::vector<std::uint8_t> file = FirstBytes(ToneClip(40000), 64000);
    EXPECT_EQ(Wave.LastSamples, std::vector<std::uint8_t>(file.begin() + 44, file.end()));
}

TEST_F(VoiceTest, EachClipOpensTheDeviceInItsOwnFormat) {
    const std::vector<std::uint8_t> samples = ToneSamples(1000);
    // PCM with 2 channels at 11025 Hz and 8 bits: a frame is 2 bytes and a second 22050. The 2000
    // sample bytes are written unchanged, as the header only says how to read them.
    WriteBytes(Folder.Path() / "TW2.WAV", WaveFileBytes(TWaveFormat{1, 2, 11025, 22050, 2, 8},
                                                        samples.data(), samples.size()));
    Start();
    Voice.Say.Digits = true;
    Voice.SayClip(1);
    Voice.SayClip(2);
    PlayOut();
    EXPECT_THAT(Wave.Log, ElementsAre("open 22050 Hz 16 bit 1 ch", "write TW1 4430", "close",
                                      "open 11025 Hz 8 bit 2 ch", "write TW2 2000", "close"));
}

TEST_F(VoiceTest, RetryOpensTheDeviceAgain) {
    Start();
    // Two failures and two Retry answers: the third attempt opens the device, and the same clip
    // plays without being asked for again.
    Wave.OpenErrors = {6, 6};
    Host.RetryAnswers = {true, true};
    Voice.Say.Digits = true;
    Voice.SayClip(1);
    ASSERT_EQ(Host.Boxes.size(), 2u);
    EXPECT_EQ(Host.Boxes[0].Text, "Waveform device failed to open code 6 - device says 6");
    EXPECT_TRUE(Host.Boxes[0].RetryCancel);
    EXPECT_TRUE(Voice.ClipPlaying());
    EXPECT_THAT(Spoken(), ElementsAre("TW1"));
}

TEST_F(VoiceTest, CancelEndsSoundForTheRunWithoutMoreBoxes) {
    Start();
    // No answer is queued, so the host replies Cancel to this one failure. That disables the
    // voice, and the log shows that clip 2 and the number do not try the device again.
    Wave.OpenErrors = {2};
    Voice.Say = All;
    Voice.SayClip(1);
    EXPECT_THAT(Host.BoxTexts(),
                ElementsAre("Waveform device failed to open code 2 - device says 2",
                            "No sound will be available"));
    EXPECT_TRUE(Voice.SoundDisabled());
    EXPECT_FALSE(Voice.ClipPlaying());
    Voice.SayClip(2);
    Voice.SayNumber("34");
    EXPECT_THAT(Voice.Queue(), IsEmpty());
    EXPECT_THAT(Spoken(), IsEmpty());
    EXPECT_EQ(Host.Boxes.size(), 2u);
    EXPECT_THAT(Wave.Log, ElementsAre("open failed 2"));
}

TEST_F(VoiceTest, AClipIsPlayingOnlyOnceItsWriteWasTaken) {
    Start();
    // A refused write closes the device and drops the clip. Were the clip still counted as
    // playing, the second would wait in the queue for a notice that cannot come. The voice is not
    // disabled, so clip 3 plays once writes succeed.
    Wave.WritesFail = true;
    Voice.Say.Digits = true;
    Voice.SayClip(1);
    Voice.SayClip(2);
    EXPECT_FALSE(Voice.ClipPlaying());
    EXPECT_THAT(Voice.Queue(), IsEmpty());
    EXPECT_THAT(Wave.Log, ElementsAre("open 22050 Hz 16 bit 1 ch", "write failed TW1", "close",
                                      "open 22050 Hz 16 bit 1 ch", "write failed TW2", "close"));
    Wave.WritesFail = false;
    Voice.SayClip(3);
    EXPECT_TRUE(Voice.ClipPlaying());
}

TEST_F(VoiceTest, ClipNumbersOutsideTheSlotsAndEmptySlotsAreIgnored) {
    Start();
    // Both classes are switched on so that a silent clip is due to its number and not to a toggle.
    Voice.Say.Digits = Voice.Say.Operators = true;
    for (int k : {-1, 22, 25, 32, 33, 1000})
        Voice.SayClip(k);
    EXPECT_THAT(Voice.Queue(), IsEmpty());
    EXPECT_FALSE(Voice.ClipPlaying());
    EXPECT_THAT(Wave.Log, IsEmpty());
}

// ---- waiting at close, and the notice that never comes

TEST_F(VoiceTest, TheCloseWaitPlaysTheQueueToItsEnd) {
    Start();
    Voice.Say.Digits = true;
    for (int k : {1, 2, 3})
        Voice.SayClip(k);
    // Each wait ends with the notice of one clip, which starts the next, so three clips take three
    // waits.
    EXPECT_TRUE(Voice.WaitUntilSpoken());
    EXPECT_THAT(Wave.Played, ElementsAre("TW1", "TW2", "TW3"));
    EXPECT_FALSE(Voice.ClipPlaying());
    EXPECT_EQ(Host.Waits.size(), 3u) << "one wait for each notice";
}

TEST_F(VoiceTest, ANoticeThatNeverComesEndsItsClipASecondAfterItsLength) {
    Start();
    Wave.NoticesArrive = false;
    Voice.Say.Digits = true;
    Voice.SayClip(1); // 4430 bytes: 100 ms
    Voice.SayClip(2);
    // 4430 bytes at 44100 bytes a second last 100 ms, and a second is allowed on top. At exactly
    // 1100 ms the clip still counts as playing; one millisecond later it is given up and the next
    // one starts.
    Host.Now += 1100;
    Voice.SayClip(3);
    EXPECT_THAT(Wave.Played, ElementsAre("TW1")) << "not overdue yet";
    Host.Now += 1;
    Voice.DeliverNotices();
    EXPECT_THAT(Wave.Played, ElementsAre("TW1", "TW2"));

    // At close the wait sleeps until the clip is overdue, once per clip, without spinning.
    const std::uint32_t before = Host.Now;
    EXPECT_TRUE(Voice.WaitUntilSpoken());
    EXPECT_THAT(Wave.Played, ElementsAre("TW1", "TW2", "TW3"));
    EXPECT_EQ(Host.Waits.size(), 2u);
    // Clips 2 and 3 have 4450 and 4470 bytes, a little over 100 ms each. With the extra second,
    // the two waits take 2200 to 2204 ms together.
    EXPECT_GE(Host.Now - before, 2u * 1100);
    EXPECT_LE(Host.Now - before, 2u * 1102);
}

TEST_F(VoiceTest, ASecondWaitDuringTheFirstReturnsAtOnce) {
    Start();
    Voice.Say.Digits = true;
    Voice.SayClip(1);
    Voice.SayClip(2);
    // Starts as true so that the check for false below also proves that the callback ran.
    bool second = true;
    Host.DuringWait = [&] {
        EXPECT_TRUE(Voice.Waiting());
        // The inner call refuses with false instead of waiting inside the wait. The outer one goes
        // on and plays both clips.
        second = Voice.WaitUntilSpoken();
    };
    EXPECT_TRUE(Voice.WaitUntilSpoken());
    EXPECT_FALSE(second);
    EXPECT_THAT(Wave.Played, ElementsAre("TW1", "TW2"));
    EXPECT_FALSE(Voice.Waiting());
}

TEST_F(VoiceTest, ReleaseStopsTheClipPlayingAndForgetsTheRest) {
    Start();
    Wave.NoticesArrive = false;
    Voice.Say.Digits = true;
    Voice.SayClip(1);
    Voice.SayClip(2);
    Voice.Release();
    // The reset comes before the close, because a wave device does not close while it still holds
    // a buffer. Clip 2 was only queued and leaves no trace in the log.
    EXPECT_THAT(Wave.Log,
                ElementsAre("open 22050 Hz 16 bit 1 ch", "write TW1 4430", "reset", "close"));
    EXPECT_THAT(Voice.Queue(), IsEmpty());
    for (int k = 0; k < ClipSlotCount; ++k)
        EXPECT_FALSE(Voice.Slot(k).Loaded()) << k;
    Wave.Log.clear();
    // A second release must not touch the device, so calling it again after an earlier release
    // does no harm.
    Voice.Release();
    EXPECT_THAT(Wave.Log, IsEmpty()) << "nothing is left to stop";
}

} // namespace
