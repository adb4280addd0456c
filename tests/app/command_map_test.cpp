// The command map as data: the table type itself, and the main window's map checked
// against the menu, the accelerator table, the main window's controls and the keypad
// imitation rules.
#include "app/accelerators.h"
#include "app/command_ids.h"
#include "app/menu_table.h"
#include "app/templates.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <iostream>
#include <map>
#include <set>

namespace {

// Add throws for a row without an action, so the row gets one; the table tests look only at the
// space and the bounds.
TCommandRow Row(TIdSpace space, int first, int last) {
    return {.Space = space, .First = first, .Last = last, .Action = [](int) { return true; }};
}

std::set<int> MenuAndAcceleratorCommands() {
    std::set<int> commands;
    // The walk calls itself by name for nested items, which a lambda held in auto could not do,
    // hence std::function. Children are visited whatever the item's kind.
    std::function<void(const std::vector<TMenuItem>&)> walk = [&](const auto& items) {
        for (const TMenuItem& item : items) {
            if (item.Kind == TMenuItem::Command) commands.insert(item.Id);
            walk(item.Items);
        }
    };
    walk(MainMenu());
    // The set drops an id that both a menu item and a key send, so each command is checked once.
    for (const TAccelerator& a : AcceleratorTable())
        commands.insert(a.Command);
    return commands;
}

} // namespace

TEST(CommandMapTable, FindsIdsInTheirRangeAndKeepsTheTwoSpacesApart) {
    TCommandMap map;
    EXPECT_NO_THROW(map.Add(Row(TIdSpace::Control, 100, 109)));
    // Id 100 is now in both spaces, and 50..60 is added after 6001..6399, so a lookup cannot go by
    // the id alone or count on rows added in ascending order.
    EXPECT_NO_THROW(map.Add(Row(TIdSpace::Command, 100, 100)));
    EXPECT_NO_THROW(map.Add(Row(TIdSpace::Command, 6001, 6399)));
    EXPECT_NO_THROW(map.Add(Row(TIdSpace::Command, 50, 60)));
    struct TCase {
        TIdSpace Space;
        int Id;
        int First; // of the row found; 0 for none
    } cases[] = {
        {TIdSpace::Control, 99, 0},      {TIdSpace::Control, 100, 100},
        {TIdSpace::Control, 109, 100},   {TIdSpace::Control, 110, 0},
        {TIdSpace::Command, 100, 100},   {TIdSpace::Command, 101, 0},
        {TIdSpace::Command, 6200, 6001}, {TIdSpace::Command, 6400, 0},
        {TIdSpace::Command, 55, 50},     {TIdSpace::Command, 49, 0},
        {TIdSpace::Control, 6001, 0},
    };
    for (const TCase& c : cases) {
        const TCommandRow* row = map.Find(c.Space, c.Id);
        // No row here starts at 0, so 0 can stand for a failed lookup. Command 6200 lies in
        // 6001..6399 and gives 6001; control 110 is one past 100..109 and gives 0.
        EXPECT_EQ(row ? row->First : 0, c.First) << c.Id;
        if (row) {
            EXPECT_EQ(row->Space, c.Space) << c.Id;
        }
    }
}

TEST(CommandMapTable, RefusesRowsWhoseIdsAreTaken) {
    TCommandMap map;
    ASSERT_NO_THROW(map.Add(Row(TIdSpace::Command, 10, 20)));
    // With 10..20 taken, the pairs repeat it, share its first id, share its last id, lie inside it
    // and enclose it.
    for (auto [first, last] : {std::pair{10, 20}, {5, 10}, {20, 25}, {12, 14}, {1, 30}})
        EXPECT_THROW(map.Add(Row(TIdSpace::Command, first, last)), std::logic_error)
            << first << ".." << last;
    // 30..29 shares no id with 10..20, so the reversed bounds alone must cause the throw.
    EXPECT_THROW(map.Add(Row(TIdSpace::Command, 30, 29)), std::logic_error);
    EXPECT_THROW(map.Add({.First = 40, .Last = 40}), std::logic_error) << "no action";
    // 21 directly follows the taken 20. The add also shows that refused rows left nothing behind:
    // a stored 20..25 or 1..30 would clash with it.
    EXPECT_NO_THROW(map.Add(Row(TIdSpace::Command, 21, 30)));
    EXPECT_NO_THROW(map.Add(Row(TIdSpace::Control, 10, 20)));
    EXPECT_EQ(map.Rows().size(), 3u);
}

TEST_F(MainWindowTest, EveryMenuItemAndAcceleratorHasARow) {
    Start();
    for (int id : MenuAndAcceleratorCommands())
        EXPECT_NE(Main->CommandMap().Find(TIdSpace::Command, id), nullptr) << "command " << id;
}

TEST_F(MainWindowTest, EveryButtonOfTheMainWindowHasARow) {
    Start();
    for (const TControlTemplate& c : TapewiseTemplate().Controls) {
        bool clickable = c.Kind == TControlKind::PushButton ||
                         c.Kind == TControlKind::DefaultButton ||
                         c.Kind == TControlKind::RadioButton || c.Kind == TControlKind::List;
        if (!clickable) continue;
        const TCommandRow* row = Main->CommandMap().Find(TIdSpace::Control, c.Id);
        ASSERT_NE(row, nullptr) << "control " << c.Id << " \"" << c.Text << "\"";
        // A row with the right id but the wrong notification would leave the control dead, so the
        // kind of event is checked as well.
        EXPECT_EQ(row->Notification, c.Kind == TControlKind::List ? nfDoubleClicked : nfClicked);
    }
}

// The keyboard commands that imitate a keypad button, and the button each one flashes.
TEST_F(MainWindowTest, FlashRulesMatchTheKeypadImitations) {
    Start();
    std::map<int, int> expected; // command -> flashed button, 0 for none
    for (int d = 0; d <= 9; ++d)
        expected[cmDigit0 + d] = idDigit0 + d;
    expected[cmPoint] = idPoint;
    expected[cmClearEntry] = idClearEntry;
    expected[cmClear] = idClear;
    expected[cmBackspace] = 0;
    for (int id = cmEquals; id <= cmSign; ++id)
        expected[id] = id;
    expected[cmMemorySubtract] = 0;
    expected[cmMemoryAdd] = 0;
    for (const TCommandRow& row : Main->CommandMap().Rows()) {
        if (row.Space != TIdSpace::Command) continue;
        for (int id = row.First; id <= row.Last; ++id) {
            // This uses find because operator[] would insert the missing command, and the last
            // loop would then look for a button for it.
            auto it = expected.find(id);
            int flash = row.FlashFor(id);
            if (it == expected.end())
                EXPECT_EQ(flash, flNone) << "command " << id << " flashes " << flash;
            else
                EXPECT_EQ(flash, it->second) << "command " << id;
        }
    }
    // Each imitation runs the click of its own button (2100 that of "C").
    for (auto [command, button] : expected) {
        // Backspace and the two memory commands flash nothing, yet the control with their own
        // number must still have a row.
        int control = command == cmClear ? idClear : command;
        EXPECT_NE(Main->CommandMap().Find(TIdSpace::Control, control), nullptr) << command;
    }
}
