// Sound mode: the voice clips, the queue of clips to speak and the wave output that plays
// them one after another, each in its own format.
#pragma once

#include "core/speech.h"
#include "platform/wave_out.h"
#include "sound/clip.h"
#include "sound/sound_host.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>

constexpr int ClipSlotCount = 33;
constexpr int ClipFileCount = 22; // TW0.WAV .. TW21.WAV

class TVoice final : public TSpeech, public TWaveListener {
public:
    TVoice(TSoundHost& host, TWaveOut& wave) : Host(host), Wave(wave) {}
    ~TVoice() override { Release(); }
    TVoice(const TVoice&) = delete;
    TVoice& operator=(const TVoice&) = delete;

    // While the main window is made: TW0.WAV to TW21.WAV from programDir (ending in "/").
    // The first clip that cannot be used ends loading and sound for the run.
    void LoadClips(const std::string& programDir);
    bool LoadClip(int k, const std::string& programDir);
    // When the window has been set up: the playback headers of slots 0 to 32, then the check
    // marks of the four toggles.
    void PrepareClipHeaders();
    void PrepareClipHeader(int k);
    void ShowToggleMarks();

    // The kinds of speech the user switched on (Options > Sound Mode): the voice's own options.
    TSayOptions Say;

    void SayClip(int clip) override;
    void SayNumber(const std::string& text) override;
    bool SaysResults() const override { return Say.Results; }
    void BeginMacroRun() override;
    void EndMacroRun() override;
    // The toggles in force: the user's (Say, never changed by a run), with
    // digits, operators and results muted while a run that began without Say Macros lasts.
    TSayOptions InForce() const;

    // Commands 3800 to 3803: inverts the toggle and its check mark. False for other commands.
    bool ToggleCommand(int commandId);

    void OnWaveDone() override;
    // For the moments when the program paints without handling input: lets speech go on.
    void DeliverNotices();

    // Before the window closes: handles events until the queue has been spoken. False, at
    // once, when a wait is already under way.
    bool WaitUntilSpoken();
    bool Waiting() const { return InWait; }

    // Gives back the clips, discards the queue and stops the device. Done by the destructor.
    void Release();

    bool SoundDisabled() const { return Disabled; }
    bool ClipPlaying() const { return Playing; }
    const std::deque<std::uint16_t>& Queue() const { return Clips; }
    const TClipSlot& Slot(int k) const { return Slots.at(static_cast<std::size_t>(k)); }

private:
    void Enqueue(int k);
    void PlayNextClip();
    bool OpenWaveDevice(int k);
    void CloseWaveDevice();
    void DisableSound();
    // Treats a clip whose notice is long overdue as played.
    void CheckOverdue();
    std::uint32_t MsLeft();

    TSoundHost& Host;
    TWaveOut& Wave;
    std::array<TClipSlot, ClipSlotCount> Slots;
    std::deque<std::uint16_t> Clips;
    bool DeviceOpen = false;
    bool Playing = false;
    bool Disabled = false;
    bool InWait = false;
    // When the clip playing started, and how long its notice may take.
    std::uint32_t PlayStart = 0;
    std::uint32_t PlayLimit = 0;
    // A macro run that began without Say Macros is under way.
    bool Muted = false;
};
