/*
 * Keeps a copy of the menu template and, beside it, the marks and enabled states set so far, keyed
 * by command id. Every change first looks up its command in the template, through popups of any
 * depth, and one that finds no item fails the test and changes nothing. Most changes are logged
 * before that lookup, so the log also shows the failed ones.
 */
#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// The fake menu bar: it records each change as a line of its window's log and fails a test that
// names a command no item has.

namespace {

std::string Flag(bool on) {
    return on ? "1" : "0";
}

// Searches depth first and gives the first match. A popup is searched but does not match by its
// own id.
const TMenuItem* FindItem(const std::vector<TMenuItem>& items, int commandId) {
    for (const auto& item : items) {
        if (item.Kind == TMenuItem::Command && item.Id == commandId) return &item;
        if (item.Kind == TMenuItem::Popup)
            if (const TMenuItem* found = FindItem(item.Items, commandId)) return found;
    }
    return nullptr;
}

} // namespace

TFakeMenu::TFakeMenu(TFakeWindow& window, TMenuTemplate bar)
    : Bar(std::move(bar)), Window(window) {}

// barPosition is written only when the item is found, and names the top-level entry even if the
// item lies in a nested popup.
const TMenuItem* TFakeMenu::Find(int commandId, int* barPosition) const {
    for (std::size_t i = 0; i < Bar.size(); ++i)
        if (const TMenuItem* found = FindItem(Bar[i].Items, commandId)) {
            if (barPosition) *barPosition = static_cast<int>(i);
            return found;
        }
    return nullptr;
}

// A position outside the bar or its menu throws std::out_of_range.
const std::vector<TMenuItem>& TFakeMenu::Submenu(int barPosition, int subPosition) const {
    return Bar.at(barPosition).Items.at(subPosition).Items;
}

bool TFakeMenu::Known(int commandId, const char* what) const {
    if (Find(commandId)) return true;
    ADD_FAILURE() << "menu " << what << ": no item has command " << commandId;
    return false;
}

void TFakeMenu::Check(int commandId, bool checked) {
    Window.Note("menu check " + std::to_string(commandId) + " " + Flag(checked));
    if (!Known(commandId, "check")) return;
    // On the real menu an item not made checkable looks different before its first mark.
    if (!Find(commandId)->Checkable)
        ADD_FAILURE() << "menu check: the item of command " << commandId << " is not checkable";
    Checked[commandId] = checked;
}

bool TFakeMenu::IsChecked(int commandId) const {
    auto it = Checked.find(commandId);
    // A command never checked counts as unmarked.
    return it != Checked.end() && it->second;
}

void TFakeMenu::Enable(int commandId, bool enabled) {
    Window.Note("menu enable " + std::to_string(commandId) + " " + Flag(enabled));
    if (Known(commandId, "enable")) Enabled[commandId] = enabled;
}

bool TFakeMenu::IsEnabled(int commandId) const {
    auto it = Enabled.find(commandId);
    // The opposite default to IsChecked: an item is enabled until something disables it.
    return it == Enabled.end() || it->second;
}

void TFakeMenu::SetText(int commandId, const std::string& text) {
    // A new text leaves no line in the window's log, unlike the other changes.
    if (!Known(commandId, "text")) return;
    // The item is found through the const Find; Bar is this menu's own.
    const_cast<TMenuItem*>(Find(commandId))->Text = text;
}

void TFakeMenu::ReplaceItems(int barPosition, int subPosition,
                             const std::vector<TMenuItem>& items) {
    Window.Note("menu replace " + std::to_string(barPosition) + " " + std::to_string(subPosition) +
                " " + std::to_string(items.size()));
    // The bounds are tested before the item itself is looked at, since Bar and Items are indexed
    // here without a check of their own.
    if (barPosition < 0 || barPosition >= static_cast<int>(Bar.size()) || subPosition < 0 ||
        subPosition >= static_cast<int>(Bar[barPosition].Items.size()) ||
        Bar[barPosition].Items[subPosition].Kind != TMenuItem::Popup) {
        ADD_FAILURE() << "menu replace: no submenu at " << barPosition << "/" << subPosition;
        return;
    }
    // Marks and enabled states are kept by command id, so a new item with an old item's id takes
    // over its state.
    Bar[barPosition].Items[subPosition].Items = items;
}
