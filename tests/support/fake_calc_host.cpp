/*
 * Turns each call the calculator makes on its window or its voice into a line of one shared trace,
 * so that a test can compare the order of unlike calls, such as a beep and a display. Some calls
 * also leave their values in fields of their own, for tests that want the value without its text.
 * The flash timer never runs by itself: it holds its callback until the test fires it.
 */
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
    // A second start replaces a callback still waiting, so at most one is held.
    FlashTimeout = std::move(onTimeout);
    Trace.push_back("timer " + std::to_string(ms));
}

void TFakeCalcHost::WaitMilliseconds(int ms) {
    Trace.push_back("wait " + std::to_string(ms));
}

bool TFakeCalcHost::FireFlashTimer() {
    if (!FlashTimeout) return false;
    // The callback is taken out before it runs, because it may start the timer again; clearing the
    // field afterwards would lose that new callback.
    const std::function<void()> timeout = std::exchange(FlashTimeout, nullptr);
    timeout();
    return true;
}

void TFakeCalcHost::WarningBeep() {
    ++Beeps;
    Trace.push_back("beep");
}

void TFakeCalcHost::ProcessPendingEvents() {
    // Counted but not traced, so these calls do not break up the sequences a test compares.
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

std::string DescribeChange(const TTallyChange& change) {
    std::string text;
    switch (change.Roll) {
    case rcNone:
        text = "none";
        break;
    case rcMarked:
        text = "marked " + std::to_string(change.First);
        // A single line gives "marked 2"; First 2 and Last 4 give "marked 2-4".
        if (change.Last != change.First) text += "-" + std::to_string(change.Last);
        break;
    case rcAppended:
        text = "appended " + std::to_string(change.First);
        break;
    case rcChanged:
        text = "changed " + std::to_string(change.First);
        break;
    case rcRecomputed:
        text = "recomputed";
        break;
    case rcReplaced:
        text = "replaced";
        break;
    }
    // The flags add to whatever the roll part said, so a change of memory alone reads "none
    // memory".
    if (change.Memory) text += " memory";
    if (change.Options) text += " options";
    if (change.Title) text += " title";
    return text;
}

void TFakeCalcHost::OnTallyChanged(const TTallyChange& change) {
    Changes.push_back(change);
    Trace.push_back("change " + DescribeChange(change));
}

void TFakeCalcHost::ShowTaxKey(int key, const std::string& legend) {
    Trace.push_back("tax " + std::to_string(key) + " " + (legend.empty() ? "hidden" : legend));
}
