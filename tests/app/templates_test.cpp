/*
 * Checks the dialog templates, the string table and the main menu as plain data, without opening a
 * window. The small geometry and UTF-8 helpers at the top give yes or no answers, which the
 * template tests apply to every control of four dialogs. The string table is walked number by
 * number, and the menu is flattened by a recursive walk or searched by command. No state is shared
 * between the tests, so they can run in any order.
 */
#include "app/templates.h"

#include "app/command_ids.h"
#include "app/menu_table.h"
#include "platform/strings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The comparisons are strict, so controls that merely touch do not overlap: with one at X 0, Width
// 10 and its neighbour at X 10, the test 10 < 0 + 10 fails.
bool Overlap(const TControlTemplate& a, const TControlTemplate& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height &&
           b.Y < a.Y + a.Height;
}

// Here the edges may coincide: a control exactly as large as the outer one counts as inside.
bool Inside(const TControlTemplate& inner, const TControlTemplate& outer) {
    return inner.X >= outer.X && inner.Y >= outer.Y &&
           inner.X + inner.Width <= outer.X + outer.Width &&
           inner.Y + inner.Height <= outer.Y + outer.Height;
}

// Takes the length of each character from its lead byte and then demands that many continuation
// bytes. An empty string is valid.
bool ValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i++]);
        // 0xc3 & 0xe0 is 0xc0, so one more byte must follow. A byte that can't lead, such as 0x97
        // at the start of a character, matches no pattern and gets 9, which the next check
        // rejects.
        const std::size_t extra = lead < 0x80             ? 0
                                  : (lead & 0xe0) == 0xc0 ? 1
                                  : (lead & 0xf0) == 0xe0 ? 2
                                  : (lead & 0xf8) == 0xf0 ? 3
                                                          : 9;
        // The index is already past the lead byte, so this stops a character cut off by the end of
        // the string before the loop below would read beyond it.
        if (extra > 3 || i + extra > s.size()) return false;
        for (std::size_t k = 0; k < extra; ++k, ++i)
            if ((static_cast<unsigned char>(s[i]) & 0xc0) != 0x80) return false;
    }
    return true;
}

const std::vector<const TDialogTemplate*> AllTemplates() {
    return {&TapewiseTemplate(), &AboutTemplate(), &TaxRateTemplate(), &TaxButtonTemplate()};
}

TEST(Templates, ControlsHaveDistinctNumbersAndFitTheirDialog) {
    for (const TDialogTemplate* t : AllTemplates()) {
        SCOPED_TRACE(t->Name);
        // Started afresh for each dialog: a number has to be unique within its own dialog only.
        std::set<int> ids;
        for (const auto& c : t->Controls) {
            // Captions may share idStatic, so that number is left out of the duplicate check.
            if (c.Id != idStatic) {
                EXPECT_TRUE(ids.insert(c.Id).second) << "duplicate " << c.Id;
            }
            EXPECT_TRUE(ValidUtf8(c.Text)) << c.Id;
            // The paste field lies wholly above the dialog's top edge, so the bounds below can't
            // hold for it. Its number and text have been checked by now, and it still takes part
            // in the overlap check.
            if (c.Id == idPasteField) {
                // Kept out of sight on purpose.
                EXPECT_LE(c.Y + c.Height, 0);
                continue;
            }
            EXPECT_GE(c.X, 0) << c.Id;
            EXPECT_GE(c.Y, 0) << c.Id;
            EXPECT_LE(c.X + c.Width, t->Width) << c.Id;
            EXPECT_LE(c.Y + c.Height, t->Height) << c.Id;
        }
        // Controls other than group boxes never cover one another.
        for (std::size_t i = 0; i < t->Controls.size(); ++i)
            for (std::size_t j = i + 1; j < t->Controls.size(); ++j) {
                const auto& a = t->Controls[i];
                const auto& b = t->Controls[j];
                // A group box surrounds its radio buttons, so a pair with a box in it would always
                // look like an overlap.
                if (a.Kind == TControlKind::GroupBox || b.Kind == TControlKind::GroupBox) continue;
                EXPECT_FALSE(Overlap(a, b)) << a.Id << " and " << b.Id;
            }
    }
}

TEST(Templates, MainWindowRadioGroupsAndTabStops) {
    const auto& t = TapewiseTemplate();
    struct TGroup {
        int Box, First, Last;
    };
    for (const TGroup g : {TGroup{idModeGroup, idModeFirst, idModeLast},
                           TGroup{idMemoryGroup, idMemoryFirst, idMemoryLast}}) {
        const TControlTemplate* box = t.Find(g.Box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->Kind, TControlKind::GroupBox);
        EXPECT_EQ(box->Text, "");
        // The numbers of a group run without gaps from First to Last, both included; a gap makes
        // Find return null and ends the test.
        for (int id = g.First; id <= g.Last; ++id) {
            const TControlTemplate* radio = t.Find(id);
            ASSERT_NE(radio, nullptr) << id;
            EXPECT_EQ(radio->Kind, TControlKind::RadioButton) << id;
            EXPECT_TRUE(Inside(*radio, *box)) << id;
            // The style marks where a group begins, so the first radio must have it and the others
            // must not, or the group would be split.
            EXPECT_EQ((radio->Style & csGroup) != 0, id == g.First) << id;
        }
    }
    // Tab reaches the title, the tape, each radio group and every button (a button's click
    // leaves the focus where it was).
    std::set<int> tabStops;
    for (const auto& c : t.Controls) {
        if (c.Style & csTabStop) tabStops.insert(c.Id);
        if (c.Kind == TControlKind::PushButton) EXPECT_TRUE(c.Style & csTabOnly) << c.Id;
    }
    // The comparison is exact: an extra tab stop fails just as a missing one does. Each radio
    // group appears by its first button alone.
    EXPECT_EQ(tabStops, (std::set<int>{idTitleBox, idRollList, idMemoryFirst, idModeFirst}));
}

TEST(Templates, MainWindowCaptionsOutsideAscii) {
    const auto& t = TapewiseTemplate();
    // Written as bytes so that the check does not depend on this file's encoding.
    const std::vector<std::pair<int, std::string>> captions = {
        {idMultiply, "\xc3\x97"},
        {idDivide, "\xc3\xb7"},
        {idSign, "\xc2\xb1"},
        {idSubtotalButton, "\xc2\xa7"},
        {idAllSubtotalsButton, "\xc2\xa7\xc2\xa7"},
    };
    // The first caption, for example, is the multiplication sign: (0xc3 & 0x1f) << 6 | (0x97 &
    // 0x3f) gives 0xd7.
    for (const auto& [id, text] : captions) {
        const TControlTemplate* c = t.Find(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->Text, text) << id;
    }
}

TEST(StringTable, TextsFitTheBufferAndUnknownNumbersAreEmpty) {
    int present = 0;
    // Starts below the first number and runs well past the last, so numbers without a text are
    // asked for as well and must give an empty string.
    for (int n = -1; n <= 300; ++n) {
        const std::string s = LoadString(n);
        EXPECT_LE(s.size(), static_cast<std::size_t>(MaxStringLength)) << n;
        EXPECT_TRUE(ValidUtf8(s)) << n;
        if (!s.empty()) ++present;
    }
    // 52 - 3 + 1 + 9 = 59. Adding or removing a text changes this count.
    EXPECT_EQ(present, 59); // 1..52 without 18, 19 and 45, 70, and 80..88
    for (int n : {0, 18, 19, 45, 53})
        EXPECT_EQ(LoadString(n), "") << n;
    EXPECT_EQ(LoadString(strError), "Error");
    EXPECT_EQ(LoadString(46), "The tally roll is full; start a new tally");
    EXPECT_EQ(LoadString(47), "The printer font is too large for the page");
    EXPECT_EQ(LoadString(49), "Tapewise");
}

// Gathers the command numbers depth first, in menu order. An item that is neither popup nor
// command must have the number 0, so it can't be taken for a command.
void CollectIds(const std::vector<TMenuItem>& items, std::vector<int>& ids) {
    for (const auto& item : items) {
        if (item.Kind == TMenuItem::Popup)
            CollectIds(item.Items, ids);
        else if (item.Kind == TMenuItem::Command)
            ids.push_back(item.Id);
        else
            EXPECT_EQ(item.Id, 0) << item.Text;
    }
}

TEST(MainMenu, CommandsAreDistinct) {
    std::vector<int> ids;
    CollectIds(MainMenu(), ids);
    std::set<int> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
    EXPECT_FALSE(distinct.count(0));
}

TEST(MainMenu, MacroSubmenusHoldTheirPlaceholders) {
    const auto& macros = MainMenu().at(mpMacros).Items;
    struct TSub {
        int Position, First;
    };
    for (const TSub s :
         {TSub{mpMacroExecute, cmMacroExecuteFirst}, TSub{mpMacroDefine, cmMacroDefineFirst},
          TSub{mpMacroImport, cmMacroImportFirst}, TSub{mpMacroExport, cmMacroExportFirst}}) {
        const TMenuItem& sub = macros.at(s.Position);
        // These two must stop the test, because the loop below indexes twelve items.
        ASSERT_EQ(sub.Kind, TMenuItem::Popup) << s.Position;
        ASSERT_EQ(sub.Items.size(), 12u);
        for (int n = 1; n <= 12; ++n) {
            EXPECT_EQ(sub.Items[n - 1].Id, s.First + n - 1);
            // Only 1 to 9 get a mnemonic: "Macro &9", but "Macro 10", whose first digit would
            // repeat the key of macro 1.
            EXPECT_EQ(sub.Items[n - 1].Text, (n <= 9 ? "Macro &" : "Macro ") + std::to_string(n));
        }
    }
    EXPECT_EQ(macros.at(1).Kind, TMenuItem::Info);
}

TEST(MainMenu, FindMenuItemGivesTheBarPosition) {
    struct TCase {
        int Command, Bar;
    };
    for (const TCase c : {TCase{cmSave, mpFile}, TCase{cmFindNext, mpEdit},
                          TCase{cmAmendEntry, mpEntries}, TCase{cmTaxRateC, mpEntries},
                          TCase{cmMacroExportFirst + 11, mpMacros}, TCase{cmTaxButtonB, mpOptions},
                          TCase{cmAlwaysOnTop, mpOptions}, TCase{cmAbout, mpHelp}}) {
        // Set to a value that is no bar position, so the check below proves that the lookup filled
        // it in.
        int bar = -1;
        const TMenuItem* item = FindMenuItem(c.Command, &bar);
        ASSERT_NE(item, nullptr) << c.Command;
        EXPECT_EQ(item->Id, c.Command);
        EXPECT_EQ(bar, c.Bar) << c.Command;
    }
    int bar = -1;
    // Keyboard-only commands and the unused number 0 have no item.
    for (int id :
         std::initializer_list<int>{0, cmEquals, cmClear, cmSelectDown, cmMacroExecuteFirst + 12})
        EXPECT_EQ(FindMenuItem(id, &bar), nullptr) << id;
    // A failed lookup leaves the caller's variable untouched.
    EXPECT_EQ(bar, -1);
    // The position is optional: a null pointer is accepted for it.
    EXPECT_NE(FindMenuItem(cmNotes, nullptr), nullptr);
}

} // namespace
