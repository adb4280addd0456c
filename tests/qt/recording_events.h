// Window events that record what a window reported, for the widget tests.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Stands in for the program's side of a window: each override notes the event it received, then,
// where an answer is wanted, gives the one the test set beforehand. Commands, clicks, focus
// changes and closing go into one Trace as text, so their order against each other can be checked.
// Measuring, drawing, colours and item texts have lists or counters of their own. The hooks are
// tested before they are called, so a test fills in just those it needs.
struct TRecordingEvents : TDialogHandler {
    std::vector<std::string> Trace; // "command 3400", "control 300 0", "popup 2", ...
    std::vector<TDrawItem> Drawn;
    std::vector<int> Measured; // indexes, in the order asked
    int ColorRequests = 0;
    int LineHeight = 13;
    std::function<int(int index, std::uintptr_t data)> Measure;
    std::optional<TControlColors> Colors;
    std::function<void(const TDrawItem&)> Draw;
    std::function<TItemText(int index)> ItemText;
    int ItemTextRequests = 0;
    std::function<void(int id, int notification)> Control;
    bool AllowClose = true;
    bool DefaultDialogButtons = false; // end dialogs on 1 and 2 as TDialogHandler does

    void OnCommand(int id) override { Trace.push_back("command " + std::to_string(id)); }
    void OnControl(int id, int notification) override {
        Trace.push_back("control " + std::to_string(id) + " " + std::to_string(notification));
        // The entry is already in Trace when the hook runs, so events the hook sets off are listed
        // after the one that caused them.
        if (Control) Control(id, notification);
        if (DefaultDialogButtons) TDialogHandler::OnControl(id, notification);
    }
    void OnMenuPopup(int position) override {
        Trace.push_back("popup " + std::to_string(position));
    }
    int OnMeasureItem(int, int index, std::uintptr_t data) override {
        Measured.push_back(index);
        return Measure ? Measure(index, data) : LineHeight;
    }
    void OnDrawItem(const TDrawItem& item) override {
        Drawn.push_back(item);
        if (Draw) Draw(item);
    }
    TItemText OnItemText(int, int index, std::uintptr_t) override {
        ++ItemTextRequests;
        return ItemText ? ItemText(index) : TItemText{};
    }
    std::optional<TControlColors> OnControlColor(int) override {
        ++ColorRequests;
        return Colors;
    }
    void OnLeftButtonDown(int x, int y) override {
        Trace.push_back("left " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnListRightButton(int id, bool down) override {
        Trace.push_back("right " + std::to_string(id) + (down ? " down" : " up"));
    }
    void OnFocusChange(int id, bool gained) override {
        Trace.push_back("focus " + std::to_string(id) + (gained ? " in" : " out"));
    }
    // The trace entries that start with a word ("control", "focus"...).
    std::vector<std::string> Only(const std::string& word) const {
        std::vector<std::string> picked;
        // The word must be the entire entry or be followed by a space: "control" picks "control
        // 300 0", while "close" does not pick "close?".
        for (const std::string& entry : Trace)
            if (entry == word || entry.rfind(word + " ", 0) == 0) picked.push_back(entry);
        return picked;
    }
    bool OnCloseRequest() override {
        Trace.push_back("close?");
        return AllowClose;
    }
    void OnEndRequest() override { Trace.push_back("end"); }
    void OnSessionSave() override { Trace.push_back("session save"); }
};
