#include "tests/support/fake_calc_host.h"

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

void TFakeCalcHost::SetButtonPressed(int controlId, bool pressed) {
    ButtonChanges.push_back({controlId, pressed, Now});
    Trace.push_back((pressed ? "press " : "release ") + std::to_string(controlId));
}

std::uint32_t TFakeCalcHost::TickCount() {
    return Now++;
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

void TFakeCalcHost::CheckRadioButton(int firstId, int lastId, int checkedId) {
    Trace.push_back("radio " + std::to_string(firstId) + "-" + std::to_string(lastId) + " " +
                    std::to_string(checkedId));
}

void TFakeCalcHost::CheckMenuItem(int commandId, bool checked) {
    Trace.push_back("menu " + std::to_string(commandId) + (checked ? " on" : " off"));
}

void TFakeCalcHost::RepaintRollView() {
    Trace.push_back("repaint");
}

void TFakeCalcHost::ShowControl(int controlId, bool visible) {
    Trace.push_back((visible ? "show " : "hide ") + std::to_string(controlId));
}

void TFakeCalcHost::SetControlText(int controlId, const std::string& text) {
    Trace.push_back("text " + std::to_string(controlId) + " " + text);
}
