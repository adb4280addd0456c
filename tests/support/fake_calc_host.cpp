#include "tests/support/fake_calc_host.h"

#include <utility>

std::vector<std::string> TFakeCalcHost::TraceOf(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : Trace)
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}

void TFakeCalcHost::ShowDisplays(const std::string& mainText, const std::string& memoryText) {
    MainText = mainText;
    MemoryText = memoryText;
    Trace.push_back("display " + mainText + "|" + memoryText);
}

void TFakeCalcHost::ShowKeyPressed(int key, bool pressed) {
    Trace.push_back((pressed ? "press " : "release ") + std::to_string(key));
}

void TFakeCalcHost::StartFlashTimer(int ms, std::function<void()> onTimeout) {
    FlashTimeout = std::move(onTimeout);
    Trace.push_back("timer " + std::to_string(ms));
}

void TFakeCalcHost::WaitMilliseconds(int ms) {
    Trace.push_back("wait " + std::to_string(ms));
}

bool TFakeCalcHost::FireFlashTimer() {
    if (!FlashTimeout) return false;
    const std::function<void()> timeout = std::exchange(FlashTimeout, nullptr);
    timeout();
    return true;
}

void TFakeCalcHost::WarningBeep() {
    ++Beeps;
    Trace.push_back("beep");
}

void TFakeCalcHost::ProcessPendingEvents() {
    ++PendingEventCalls;
}

void TFakeCalcHost::SayClip(int clip) {
    Clips.push_back(clip);
    Trace.push_back("clip " + std::to_string(clip));
}

void TFakeCalcHost::SayNumber(const std::string& text) {
    Said.push_back(text);
    Trace.push_back("say " + text);
}

void TFakeCalcHost::ShowAutoSubtotal(bool on) {
    Trace.push_back(on ? "autosubtotal on" : "autosubtotal off");
}

void TFakeCalcHost::ShowDisplayMode(TDisplayMode mode) {
    Trace.push_back("mode " + std::to_string(static_cast<int>(mode)));
}

void TFakeCalcHost::RepaintRollView() {
    Trace.push_back("repaint");
}

void TFakeCalcHost::ShowTaxKey(int key, const std::string& legend) {
    Trace.push_back("tax " + std::to_string(key) + " " + (legend.empty() ? "hidden" : legend));
}
