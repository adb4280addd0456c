// A calculator host that records what the calculator asked of the window and of the voice, in
// order, in the same trace as the roll host. The roll host's calls are forwarded to TFakeRollHost,
// so both TRollHost bases (one through TCalcHost) record in one place; pass the host as TCalcHost&.
#pragma once

#include "core/calculator.h"
#include "tests/support/fake_roll_host.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// "appended 3", "marked 2-4", "changed 0", "recomputed", "replaced", "none", then " memory",
// " options", " title" for each that changed.
std::string DescribeChange(const TTallyChange& change);

class TFakeCalcHost : public TCalcHost, public TSpeech, public TFakeRollHost {
public:
    // Trace lines added here: "display <main>|<memory>", "press <key>", "release <key>",
    // "timer <ms>", "wait <ms>", "beep", "clip <n>", "say <text>", "macro begin", "macro end",
    // "mode <n>", "autosubtotal on|off", "change <what>", "tax <key> <legend>" and
    // "tax <key> hidden".
    std::string MainText;
    std::string MemoryText;
    std::vector<int> Clips;
    std::vector<std::string> Said;
    int Beeps = 0;
    int PendingEventCalls = 0;
    // What the flash timer runs when its time has come; empty while it is not running.
    std::function<void()> FlashTimeout;
    // The user's speech toggles, as the voice would hold them.
    TSayOptions Say;

    // Trace lines that start with prefix, in order.
    std::vector<std::string> TraceOf(const std::string& prefix) const;

    // Every notice, in order.
    std::vector<TTallyChange> Changes;

    void ReportError(int stringNo) override { TFakeRollHost::ReportError(stringNo); }
    void SetBusyCursor(bool busy) override { TFakeRollHost::SetBusyCursor(busy); }

    void ShowDisplays(const std::string& mainText, const std::string& memoryText) override;
    void ShowKeyPressed(int key, bool pressed) override;
    void StartFlashTimer(int ms, std::function<void()> onTimeout) override;
    void WaitMilliseconds(int ms) override;
    // Runs the flash timer as its time comes; false when none was running.
    bool FireFlashTimer();
    void WarningBeep() override;
    void ProcessPendingEvents() override;
    void ShowAutoSubtotal(bool on) override;
    void ShowDisplayMode(TDisplayMode mode) override;
    // Trace line "change <what>" (DescribeChange).
    void OnTallyChanged(const TTallyChange& change) override;
    void ShowTaxKey(int key, const std::string& legend) override;

    void SayClip(int clip) override;
    void SayNumber(const std::string& text) override;
    bool SaysResults() const override { return Say.Results; }
    void BeginMacroRun() override { Trace.push_back("macro begin"); }
    void EndMacroRun() override { Trace.push_back("macro end"); }
};
