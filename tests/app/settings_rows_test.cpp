// The settings table as the one list of settings: each row bound to a field of its own, and
// every row read into its owner when the window starts and written back from it at close, so
// that a setting needs its owner's field and its row and nothing else.
#include "app/settings.h"
#include "platform/profile.h"
#include "tests/support/main_window_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>

namespace {

// The address of the variable a row is bound to.
const void* Field(const TProfileRow& row) {
    return std::visit([](auto* variable) -> const void* { return variable; }, row.Value);
}

// Each row's key and the text a fresh file holds for it.
std::map<std::pair<std::string, std::string>, std::string> DefaultTexts(const TProfileTable& rows,
                                                                        TProfileFile& fresh) {
    std::map<std::pair<std::string, std::string>, std::string> texts;
    WriteProfileRows(fresh, rows);
    for (const TProfileRow& row : rows)
        texts[{row.Section, row.Key}] = fresh.ReadString(row.Section, row.Key, "", 64);
    return texts;
}

// A text of the row's kind that reads as another value than its default.
std::string OtherText(const TProfileRow& row, const std::string& defaultText) {
    switch (row.Kind) {
    case TProfileKind::pkFlag:
        return defaultText == "1" ? "0" : "1";
    case TProfileKind::pkColour:
        return std::to_string(std::stoul(defaultText) ^ 0x10203u);
    case TProfileKind::pkInteger: {
        const int value = std::stoi(defaultText);
        return std::to_string(row.MaxValue < 100 ? (value + 1) % (row.MaxValue + 1) : value + 7);
    }
    case TProfileKind::pkRate:
        return "3.25";
    case TProfileKind::pkText:
        return std::string("Zq ") + row.Key;
    }
    return {};
}

} // namespace

// A row bound to another row's field (a copied row left pointing at its model) would write
// one value under two keys and lose the other setting.
TEST(SettingsTable, EachRowIsAKeyOfItsOwnBoundToAFieldOfItsOwn) {
    TSettings settings;
    TPrinterFont font;
    const TProfileTable rows = SettingsTable(settings, font);
    std::set<const void*> fields;
    std::set<std::pair<std::string, std::string>> keys;
    for (const TProfileRow& row : rows) {
        EXPECT_TRUE(fields.insert(Field(row)).second) << row.Section << " " << row.Key;
        EXPECT_TRUE(keys.insert({row.Section, row.Key}).second) << row.Section << " " << row.Key;
    }
}

// Every key of the table set to a value other than its default: the window starts with each in
// its owner, and the file written afresh at close, from the owners, holds each again.
TEST_F(MainWindowTest, EveryRowOfTheSettingsTableIsReadIntoItsOwnerAndWrittenBackFromIt) {
    TSettings settings;
    TPrinterFont font;
    const TProfileTable rows = SettingsTable(settings, font);
    TProfileFile fresh(SettingsFile());
    const auto defaults = DefaultTexts(rows, fresh);

    TProfileFile file(SettingsFile());
    std::map<std::pair<std::string, std::string>, std::string> chosen;
    for (const TProfileRow& row : rows) {
        const std::string text = OtherText(row, defaults.at({row.Section, row.Key}));
        ASSERT_NE(text, defaults.at({row.Section, row.Key})) << row.Key;
        chosen[{row.Section, row.Key}] = text;
        file.WriteString(row.Section, row.Key, text);
    }
    ASSERT_TRUE(file.Save());

    Start();
    // Written afresh: nothing of the file read at start is left to keep.
    std::filesystem::remove(SettingsFile());
    ASSERT_TRUE(Win().RequestClose());
    const TProfileFile written(SettingsFile());
    for (const TProfileRow& row : rows)
        EXPECT_EQ(written.ReadString(row.Section, row.Key, "(none)", 64),
                  chosen.at({row.Section, row.Key}))
            << row.Section << " " << row.Key;
}
