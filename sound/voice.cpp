#include "sound/voice.h"

#include "platform/strings.h"
#include "sound/sound_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <optional>

namespace {

// A notice that has not come this long after the clip should have ended is not coming.
constexpr std::uint32_t NoticeGraceMs = 1000;
// The device's own text is cut to this length.
constexpr std::size_t ErrorTextLength = 256;

// Up to MaxClipBytes of a regular file; none when it cannot be opened or read. Never asks for
// more memory than the file holds.
std::optional<std::vector<std::uint8_t>> ReadClipFile(const std::string& path) {
    // O_NONBLOCK keeps the open from hanging on a named pipe; the S_ISREG test then turns such a
    // path away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // A longer file is read only up to MaxClipBytes and goes on as if it ended there.
        std::vector<std::uint8_t> buffer(
            std::min<std::size_t>(static_cast<std::size_t>(info.st_size), MaxClipBytes));
        std::size_t done = 0;
        bool ok = true;
        while (ok && done < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
            // A signal interrupted the read before any data came: try again with ok still true.
            if (n < 0 && errno == EINTR) continue;
            ok = n >= 0;
            if (n <= 0) break; // a file that shrank since fstat ends here
            done += static_cast<std::size_t>(n);
        }
        if (ok) {
            // Drops the unread tail of a file that shrank. An empty file gives an empty vector,
            // not none, and is refused later because no "fmt" is found in it.
            buffer.resize(done);
            bytes = std::move(buffer);
        }
    }
    ::close(fd);
    return bytes;
}

// Puts the code in place of the first "%u", so code 32 gives "code 32"; a text without "%u" comes
// back unchanged.
std::string WithCode(std::string text, unsigned code) {
    const std::size_t at = text.find("%u");
    if (at != std::string::npos) text.replace(at, 2, std::to_string(code));
    return text;
}

} // namespace

// ---- loading and set-up

void TVoice::LoadClips(const std::string& programDir) {
    for (int k = 0; k < ClipFileCount; ++k)
        if (!LoadClip(k, programDir)) return;
}

bool TVoice::LoadClip(int k, const std::string& programDir) {
    if (Disabled || k < 0 || k >= ClipFileCount) return false;
    TClipSlot& slot = Slots[static_cast<std::size_t>(k)];
    slot.Path = programDir + "TW" + std::to_string(k) + ".WAV";
    try {
        std::optional<std::vector<std::uint8_t>> bytes = ReadClipFile(slot.Path);
        std::optional<std::size_t> record;
        std::optional<TWaveFormat> format;
        if (bytes) record = FindFormatRecord(*bytes);
        if (record) format = ReadPcmFormat(*bytes, *record);
        // A clip without its chunks or in a format no device plays counts as missing.
        if (!format) {
            Host.ShowSoundError(slot.Path, false);
            DisableSound();
            return false;
        }
        slot.Bytes = std::move(*bytes);
        slot.FormatPos = *record;
        slot.Format = *format;
    } catch (const std::bad_alloc&) {
        slot.Bytes.clear();
        Host.ShowSoundError(LoadString(static_cast<int>(TSoundString::NoMemory)), false);
        DisableSound();
        return false;
    }
    return true;
}

void TVoice::PrepareClipHeaders() {
    for (int k = 0; k < ClipSlotCount; ++k)
        PrepareClipHeader(k);
}

void TVoice::PrepareClipHeader(int k) {
    if (Disabled || k < 0 || k >= ClipSlotCount) return;
    TClipSlot& slot = Slots[static_cast<std::size_t>(k)];
    // Slots 22 to 32 have no file and end here without an error.
    if (!slot.Loaded()) return;
    std::optional<TSampleRange> samples = FindSamples(slot.Bytes, slot.FormatPos, slot.Format);
    if (!samples) {
        Host.ShowSoundError(slot.Path, false);
        DisableSound();
        return;
    }
    // Samples holds an offset and a length within Bytes, not a pointer; PlayNextClip adds the
    // offset when it writes.
    slot.Header.Samples = *samples;
    slot.Header.Prepared = true;
}

void TVoice::ShowToggleMarks() {
    if (Say.Digits) Host.CheckMenuItem(cmSayDigits, true);
    if (Say.Results) Host.CheckMenuItem(cmSayResults, true);
    if (Say.Operators) Host.CheckMenuItem(cmSayOperators, true);
    if (Say.Macros) Host.CheckMenuItem(cmSayMacros, true);
}

// ---- requests

void TVoice::Enqueue(int k) {
    // Without sound, or for a slot with nothing to play, there is nothing to wait for later.
    if (Disabled || k < 0 || k >= ClipSlotCount) return;
    if (!Slots[static_cast<std::size_t>(k)].Header.Prepared) return;
    try {
        Clips.push_back(static_cast<std::uint16_t>(k));
    } catch (const std::bad_alloc&) {
        // Out of memory: the clip is not spoken, and nothing is said about it.
    }
}

void TVoice::SayClip(int clip) {
    if (clip < 0 || clip >= ClipSlotCount) return;
    const TSayOptions say = InForce();
    if (clip <= clipPoint ? !say.Digits : !say.Operators) return;
    Enqueue(clip);
    CheckOverdue();
    if (!Playing) PlayNextClip();
}

void TVoice::SayNumber(const std::string& text) {
    if (!InForce().Results) return;
    // The toggles of digits and operators do not apply: a number is spoken whole.
    for (char c : text) {
        if (c >= '0' && c <= '9')
            Enqueue(c - '0');
        else if (c == '.' || c == ',')
            Enqueue(clipPoint);
        else if (c == '-')
            Enqueue(clipSubtract);
    }
    CheckOverdue();
    if (!Playing) PlayNextClip();
}

void TVoice::BeginMacroRun() {
    if (!Say.Macros) Muted = true;
}

void TVoice::EndMacroRun() {
    Muted = false;
}

TSayOptions TVoice::InForce() const {
    TSayOptions say = Say;
    if (Muted) say.Digits = say.Operators = say.Results = false;
    return say;
}

bool TVoice::ToggleCommand(int commandId) {
    bool* flag = nullptr;
    switch (commandId) {
    case cmSayDigits:
        flag = &Say.Digits;
        break;
    case cmSayResults:
        flag = &Say.Results;
        break;
    case cmSayOperators:
        flag = &Say.Operators;
        break;
    case cmSayMacros:
        flag = &Say.Macros;
        break;
    default:
        return false;
    }
    *flag = !*flag;
    Host.CheckMenuItem(commandId, *flag);
    return true;
}

// ---- playing

void TVoice::PlayNextClip() {
    // Ends with a clip playing, with the queue empty or with sound disabled. It loops because a
    // clip that cannot be written is skipped and the next one tried.
    while (!Playing && !Clips.empty()) {
        const int k = Clips.front();
        Clips.pop_front();
        if (!OpenWaveDevice(k)) return; // sound is off for the run now
        const TClipSlot& slot = Slots[static_cast<std::size_t>(k)];
        const TSampleRange& samples = slot.Header.Samples;
        if (!Wave.Write(slot.Bytes.data() + samples.Start, samples.Length,
                        "TW" + std::to_string(k))) {
            // Nothing plays and no notice will come: on to the next clip.
            CloseWaveDevice();
            continue;
        }
        Playing = true;
        PlayStart = Host.TickCount();
        // A clip that lasts 500 ms has 1500 ms before it counts as overdue.
        PlayLimit = WaveDurationMs(slot.Format, samples.Length) + NoticeGraceMs;
    }
}

bool TVoice::OpenWaveDevice(int k) {
    for (;;) {
        if (Disabled) return false;
        const unsigned code = Wave.Open(Slots[static_cast<std::size_t>(k)].Format, *this);
        if (code == 0) {
            DeviceOpen = true;
            return true;
        }
        std::string text = Wave.ErrorText(code);
        if (text.size() > ErrorTextLength) text.resize(ErrorTextLength);
        text = WithCode(LoadString(static_cast<int>(TSoundString::WaveOpenFailed)), code) + text;
        if (!Host.ShowSoundError(text, true)) DisableSound();
    }
}

void TVoice::CloseWaveDevice() {
    if (!DeviceOpen) return;
    Wave.Close();
    DeviceOpen = false;
}

void TVoice::OnWaveDone() {
    if (!Playing) return;
    // Playing must be false before PlayNextClip, whose loop would otherwise not run, and the
    // device must be closed because the next clip may have another format.
    Playing = false;
    CloseWaveDevice();
    PlayNextClip();
}

void TVoice::DeliverNotices() {
    Wave.DeliverNotices();
    CheckOverdue();
}

void TVoice::CheckOverdue() {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // it is 512.
    if (Playing && Host.TickCount() - PlayStart > PlayLimit) OnWaveDone();
}

std::uint32_t TVoice::MsLeft() {
    const std::uint32_t spent = Host.TickCount() - PlayStart;
    // The extra millisecond is there because CheckOverdue wants more than PlayLimit: with a limit
    // of 1500 and 400 spent, a wait of 1101 ends at 1501, just overdue.
    return spent >= PlayLimit ? 0 : PlayLimit - spent + 1;
}

bool TVoice::WaitUntilSpoken() {
    // Events handled during the wait can lead back here; the inner call returns at once and leaves
    // the waiting to the outer one.
    if (InWait) return false;
    InWait = true;
    while (!Disabled && (Playing || !Clips.empty())) {
        // PlayNextClip starts a clip, empties the queue or disables sound, and each of these
        // either ends the loop or leads to the wait below.
        if (!Playing) {
            PlayNextClip();
            continue;
        }
        // Wakes with the notice, or when the clip is overdue, whichever comes first.
        Host.WaitForEvents(MsLeft());
        CheckOverdue();
    }
    InWait = false;
    return true;
}

void TVoice::DisableSound() {
    Host.ShowSoundError(LoadString(static_cast<int>(TSoundString::NoSound)), false);
    Disabled = true;
    Clips.clear();
    Playing = false;
    if (DeviceOpen) Wave.Reset();
    CloseWaveDevice();
}

// Shows no message and leaves Disabled as it is. The emptied slots have no prepared header, so
// Enqueue takes no clip until they are loaded and prepared again.
void TVoice::Release() {
    for (TClipSlot& slot : Slots)
        slot = TClipSlot{};
    Clips.clear();
    Playing = false;
    if (DeviceOpen) Wave.Reset();
    CloseWaveDevice();
}
