/*
 * Checks that keystrokes resolve to the right command ids from three sides: a hand-written list of
 * keys, the accelerator table itself and the shortcut texts shown in the menus. Small builders
 * make keystrokes in the shape MatchAccelerator takes, and the tests compare its answer with an
 * expected id, 0 standing for no command. The list and the table are held against each other by
 * size and by command, so adding, removing or moving an accelerator means changing the
 * expectations here as well.
 */
#include "app/accelerators.h"

#include "app/command_ids.h"
#include "app/menu_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One keystroke and the command it must give. Name goes into the failure trace, since many rows
// run through one loop.
struct TCase {
    std::string Name;
    TKeyStroke Key;
    int Command;
};

// c is the character the key types, left at 0 for keys such as arrows and function keys. Numpad
// keys carry both a key code and a character.
TKeyStroke Key(TVirtualKey vk, unsigned modifiers = 0, char c = 0) {
    return {vk, modifiers, c};
}
// A character typed on the main keyboard, as the platform reports it.
TKeyStroke Typed(char c, unsigned modifiers = 0) {
    return {vkOther, modifiers, c};
}
TKeyStroke CtrlLetter(char letter) {
    return {vkOther, kmCtrl, static_cast<char>(letter - 'A' + 1)};
}
// Counts on the function key codes being consecutive: F(1) is vkF1 and F(4) is vkF1 + 3.
TVirtualKey F(int n) {
    return static_cast<TVirtualKey>(vkF1 + n - 1);
}

// Every entry of the table, reached the way a user would press it.
std::vector<TCase> TableKeys() {
    std::vector<TCase> cases;
    // Each digit has two keys for one command, so 7 gives 107 from the main keyboard and from the
    // numpad.
    for (int d = 0; d < 10; ++d) {
        const char c = static_cast<char>('0' + d);
        cases.push_back({std::string("digit ") + c, Typed(c), 100 + d});
        cases.push_back({std::string("numpad ") + c,
                         Key(static_cast<TVirtualKey>(vkNumpad0 + d), 0, c), 100 + d});
    }
    // Plain function keys give 6001 to 6012 and the shifted ones go on from there: Shift+F1 gives
    // 6013, Shift+F12 gives 6024.
    for (int n = 1; n <= 12; ++n) {
        cases.push_back({"F" + std::to_string(n), Key(F(n)), 6000 + n});
        cases.push_back({"Shift+F" + std::to_string(n), Key(F(n), kmShift), 6012 + n});
    }
    // These 54 rows join the 20 digit rows and the 24 function key rows to make 98, the size the
    // table must have. Characters such as + and * carry kmShift, because typing them on the main
    // keyboard holds Shift down.
    const std::vector<TCase> rest = {
        {"point", Typed('.'), 110},
        {"comma", Typed(','), 110},
        {"numpad point", Key(vkDecimal, 0, '.'), 110},
        {"Delete", Key(vkDelete), 131},
        {"Backspace", Key(vkBack), 132},
        {"Esc", Key(vkEscape), 2100},
        {"Enter", Key(vkReturn), 200},
        {"plus (Shift+=)", Typed('+', kmShift), 201},
        {"numpad plus", Key(vkAdd, 0, '+'), 201},
        {"minus", Key(vkMinus, 0, '-'), 202},
        {"numpad minus", Key(vkSubtract, 0, '-'), 202},
        {"asterisk", Typed('*', kmShift), 203},
        {"numpad times", Key(vkMultiply, 0, '*'), 203},
        {"slash", Typed('/'), 204},
        {"numpad divide", Key(vkDivide, 0, '/'), 204},
        {"percent", Typed('%', kmShift), 205},
        {"Pause", Key(vkPause), 205},
        {"Ctrl+minus key", Key(vkMinus, kmCtrl, '-'), 206},
        {"Alt+minus", Key(vkMinus, kmAlt, '-'), 601},
        {"Alt+plus", Typed('+', kmAlt | kmShift), 602},
        {"Ctrl+P", CtrlLetter('P'), 1005},
        {"Shift+Ins", Key(vkInsert, kmShift), 2003},
        {"Ctrl+V", CtrlLetter('V'), 2003},
        {"Ctrl+Home", Key(vkHome, kmCtrl), 2004},
        {"Ctrl+Backspace", Key(vkBack, kmCtrl), 2004},
        {"Ctrl+Ins", Key(vkInsert, kmCtrl), 2005},
        {"Ctrl+C", CtrlLetter('C'), 2005},
        {"Ctrl+Z", CtrlLetter('Z'), 2012},
        {"Ctrl+Y", CtrlLetter('Y'), 2013},
        {"Ctrl+Shift+Z", {vkOther, kmCtrl | kmShift, CtrlLetter('Z').Char}, 2013},
        {"Ctrl+Enter", Key(vkReturn, kmCtrl), 2700},
        {"Ins", Key(vkInsert), 2701},
        {"Ctrl+Del", Key(vkDelete, kmCtrl), 2702},
        {"Ctrl+Space", Key(vkSpace, kmCtrl), 2703},
        {"Ctrl+U", CtrlLetter('U'), 2704},
        {"Ctrl+S", CtrlLetter('S'), 2705},
        {"Ctrl+I", CtrlLetter('I'), 2706},
        {"Ctrl+R", CtrlLetter('R'), 2707},
        {"Ctrl+N", CtrlLetter('N'), 2750},
        {"Ctrl+A", CtrlLetter('A'), 3001},
        {"Ctrl+F", CtrlLetter('F'), 3002},
        {"Ctrl+F2", Key(F(2), kmCtrl), 3003},
        {"Ctrl+F4", Key(F(4), kmCtrl), 3004},
        {"Ctrl+F6", Key(F(6), kmCtrl), 3005},
        {"Ctrl+L", CtrlLetter('L'), 3100},
        {"Ctrl+E", CtrlLetter('E'), 3200},
        {"Ctrl+O", CtrlLetter('O'), 3400},
        {"Ctrl+T", CtrlLetter('T'), 3500},
        {"Down", Key(vkDown), 5550},
        {"Up", Key(vkUp), 5551},
        {"Home", Key(vkHome), 5552},
        {"End", Key(vkEnd), 5553},
        {"Page Up", Key(vkPageUp), 5554},
        {"Page Down", Key(vkPageDown), 5555},
    };
    cases.insert(cases.end(), rest.begin(), rest.end());
    return cases;
}

TEST(Accelerators, EveryEntryReachesItsCommand) {
    const auto cases = TableKeys();
    // Equal sizes catch a table entry added without a row here, even when its command is already
    // reached by another key.
    EXPECT_EQ(cases.size(), AcceleratorTable().size());
    // A set, because several keys share a command: Ctrl+C and Ctrl+Ins both lead to 2005.
    std::set<int> reached;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MatchAccelerator(c.Key), c.Command);
        reached.insert(c.Command);
    }
    // Every command of the table has at least one of these keys.
    for (const auto& a : AcceleratorTable())
        EXPECT_TRUE(reached.count(a.Command)) << a.Command;
}

TEST(Accelerators, TableHoldsNinetyEightDistinctKeys) {
    const auto& table = AcceleratorTable();
    EXPECT_EQ(table.size(), 98u);
    // A second entry for the same key could never be reached.
    std::set<std::tuple<int, int, int, int>> keys;
    // The second member of insert's result is false when the same kind, key, modifiers and
    // character are already in the set.
    for (const auto& a : table) {
        EXPECT_TRUE(keys.insert({a.Kind, a.Key, a.Modifiers, a.Char}).second)
            << "duplicate key for " << a.Command;
        if (a.Kind == TAccelerator::akChar) {
            // Shift only where a character's key means one thing with it and another without.
            EXPECT_EQ(a.Modifiers & ~unsigned{kmAlt | kmShift}, 0u) << a.Command;
        }
    }
}

TEST(Accelerators, ModifiersDecideBetweenNeighbours) {
    const std::vector<TCase> cases = {
        {"Tab moves the focus", Key(vkTab), 0},
        {"Ctrl+I is not Tab", Key(vkOther, kmCtrl, 9), 2706},
        {"F2 alone", Key(F(2)), 6002},
        {"Ctrl+Shift+F2", Key(F(2), kmCtrl | kmShift), 0},
        {"Alt+F4 belongs to the desktop", Key(F(4), kmAlt), 0},
        {"Ctrl+Shift+Home", Key(vkHome, kmCtrl | kmShift), 0},
        {"Shift+Home", Key(vkHome, kmShift), 0},
        {"Alt+numpad minus is Alt+\"-\"", Key(vkSubtract, kmAlt, '-'), 601},
        {"Alt+numpad plus is Alt+\"+\"", Key(vkAdd, kmAlt, '+'), 602},
        {"Shift is ignored for characters", Key(vkOther, kmCtrl | kmShift, 3), 2005},
        {"Shift+numpad plus still types +", Key(vkAdd, kmShift, '+'), 201},
        {"Alt+digit is a mnemonic", Typed('5', kmAlt), 0},
        {"Ctrl+Alt+P", Key(vkOther, kmCtrl | kmAlt, 16), 0},
        {"Space", Typed(' '), 0},
        {"a letter", Typed('q'), 0},
        {"Ctrl+B", CtrlLetter('B'), 0},
        {"Ctrl+Page Down", Key(vkPageDown, kmCtrl), 0},
        {"Left", Key(vkLeft), 0},
        {"nothing at all", Key(vkNone), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MatchAccelerator(c.Key), c.Command);
    }
}

// The shortcut a menu item shows after its tab, as a keystroke.
TKeyStroke ParseShortcut(const std::string& text) {
    unsigned modifiers = 0;
    std::string rest = text;
    // Takes modifier prefixes off the front until none is left, in whatever order they stand:
    // Shift+F2 leaves F2 with kmShift set.
    for (;;) {
        if (rest.rfind("Ctrl+", 0) == 0) {
            modifiers |= kmCtrl;
            rest.erase(0, 5);
        } else if (rest.rfind("Shift+", 0) == 0) {
            modifiers |= kmShift;
            rest.erase(0, 6);
        } else {
            break;
        }
    }
    // A single letter is accepted with Ctrl alone. The length tests keep the letter in Ctrl+F
    // apart from function keys such as F2, which have at least two characters.
    if (rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z' && modifiers == kmCtrl)
        return CtrlLetter(rest[0]);
    if (rest.size() >= 2 && rest[0] == 'F') return Key(F(std::stoi(rest.substr(1))), modifiers);
    if (rest == "Ins") return Key(vkInsert, modifiers);
    if (rest == "Del") return Key(vkDelete, modifiers);
    if (rest == "Enter") return Key(vkReturn, modifiers);
    if (rest == "Space") return Key(vkSpace, modifiers);
    // A new kind of shortcut text in the menu ends here and fails the test until it gets a branch
    // above.
    ADD_FAILURE() << "unknown shortcut " << text;
    return {};
}

// Walks the menu depth first. The counter is shared by the whole recursion, so it ends as the
// total over all submenus.
void CheckShortcuts(const std::vector<TMenuItem>& items, int& checked) {
    for (const auto& item : items) {
        if (item.Kind == TMenuItem::Popup) CheckShortcuts(item.Items, checked);
        const auto tab = item.Text.find('\t');
        if (tab == std::string::npos) continue;
        SCOPED_TRACE(item.Text);
        EXPECT_EQ(MatchAccelerator(ParseShortcut(item.Text.substr(tab + 1))), item.Id);
        ++checked;
    }
}

TEST(Accelerators, MenuShortcutTextsGiveTheirItems) {
    int checked = 0;
    CheckShortcuts(MainMenu(), checked);
    // Without this count the test would pass even if no item showed a shortcut. The number changes
    // with each shortcut text added or removed.
    EXPECT_EQ(checked, 22);
}

} // namespace
