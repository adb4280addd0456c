/*
 * Checks how translations are found and used, from the bytes of a compiled gettext catalogue to
 * the texts shown in dialogs and menus. MoBytes builds catalogues in memory; some tests hand them
 * straight to TCatalogue::Parse, while the TranslationTest fixture can also write them into a
 * temporary locale folder for UseTranslation to pick from. The rule for plural forms, the choice
 * of languages from the environment and the place of the locale folder are tested as plain
 * functions. The catalogue in use is state that outlives a test, so the fixture clears it when a
 * test ends.
 */
#include "platform/translation.h"

#include "platform/strings.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;
using TEntries = std::vector<std::pair<std::string, std::string>>;

// Writes over four bytes that must already be there; the string does not grow. The magic number
// 0x950412de becomes de 12 04 95 in little endian and 95 04 12 de in big endian.
void PutWord(std::string& bytes, std::size_t at, std::uint32_t word, bool bigEndian) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(word >> (bigEndian ? 24 - 8 * i : 8 * i));
}

// A compiled catalogue as msgfmt lays it out: header, the two tables, then the texts.
std::string MoBytes(const TEntries& entries, bool bigEndian = false) {
    const std::size_t n = entries.size();
    // The header takes 28 bytes and each table 8 bytes for an entry. The seven entries of Sample
    // put the second table at 28 + 56 = 84 and the first text at 140.
    const std::size_t originals = 28, translations = originals + 8 * n;
    // The zeros that are never overwritten have a meaning too: the word at 4 is revision 0, and
    // those at 20 and 24 say that there is no hash table.
    std::string bytes(translations + 8 * n, '\0');
    PutWord(bytes, 0, 0x950412de, bigEndian);
    PutWord(bytes, 8, static_cast<std::uint32_t>(n), bigEndian);
    PutWord(bytes, 12, originals, bigEndian);
    PutWord(bytes, 16, static_cast<std::uint32_t>(translations), bigEndian);
    // Fills one table row, then appends its text. The offset is the size of bytes before the
    // append, so the order matters. The length leaves out the closing NUL but counts a NUL between
    // plural forms.
    const auto text = [&](std::size_t entry, const std::string& s) {
        PutWord(bytes, entry, static_cast<std::uint32_t>(s.size()), bigEndian);
        PutWord(bytes, entry + 4, static_cast<std::uint32_t>(bytes.size()), bigEndian);
        bytes += s;
        bytes += '\0';
    };
    for (std::size_t i = 0; i < n; ++i)
        text(originals + 8 * i, entries[i].first);
    for (std::size_t i = 0; i < n; ++i)
        text(translations + 8 * i, entries[i].second);
    return bytes;
}

// The s suffix keeps the NUL that parts plural forms; without it the string would end there. \4
// parts a context from its text. The originals are not in sorted order, so a binary search of the
// table as it stands could miss some.
const TEntries Sample = {{"", "Content-Type: text/plain; charset=UTF-8\n"},
                         {"&File", "&Datei"},
                         {"verb\4Export", "exportieren"},
                         {"Untranslated", ""},
                         {"Macro %d", "Makro %d"},
                         {"Count", "Zähler\0Zählerstände"s},
                         {"Empty plural", "\0Mehrzahl"s}};

TEST(CatalogueTest, ReadsTextsAndContextsInEitherByteOrder) {
    for (const bool bigEndian : {false, true}) {
        const auto catalogue = TCatalogue::Parse(MoBytes(Sample, bigEndian));
        ASSERT_TRUE(catalogue) << "big endian " << bigEndian;
        ASSERT_NE(catalogue->Find("&File"), nullptr);
        EXPECT_EQ(*catalogue->Find("&File"), "&Datei");
        ASSERT_NE(catalogue->Find("Export", "verb"), nullptr);
        EXPECT_EQ(*catalogue->Find("Export", "verb"), "exportieren");
        // This text exists only with the context "verb", so a search without a context must not
        // reach it.
        EXPECT_EQ(catalogue->Find("Export"), nullptr);
        EXPECT_EQ(catalogue->Find("Untranslated"), nullptr);
        EXPECT_EQ(catalogue->Find(""), nullptr); // the header is no translation
        ASSERT_NE(catalogue->Find("Count"), nullptr);
        EXPECT_EQ(*catalogue->Find("Count"), "Zähler"); // the first of the plural forms
        // An empty first form counts as untranslated, even though a later form has a text.
        EXPECT_EQ(catalogue->Find("Empty plural"), nullptr);
        // Seven entries less the header, "Untranslated" and "Empty plural" leave four.
        EXPECT_EQ(catalogue->Size(), 4u);
    }
}

// A text with a plural takes the form the catalogue's rule gives for the count: here Polish's
// three forms.
TEST(CatalogueTest, PluralFormsFollowTheRuleOfTheCatalogue) {
    const TEntries entries = {
        {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=3; plural=(n==1 ? 0 "
             ": n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"},
        {"%d line\0%d lines"s, "%d linia\0%d linie\0%d linii"s}};
    const auto catalogue = TCatalogue::Parse(MoBytes(entries));
    ASSERT_TRUE(catalogue);
    // The counts reach all three forms. 12 ends in 2, but 12 % 100 is neither below 10 nor at
    // least 20, so it takes form 2; 22 passes the same test and takes form 1.
    for (const auto& [n, form] :
         std::vector<std::pair<unsigned long, std::string>>{{1, "%d linia"},
                                                            {2, "%d linie"},
                                                            {4, "%d linie"},
                                                            {5, "%d linii"},
                                                            {12, "%d linii"},
                                                            {22, "%d linie"},
                                                            {0, "%d linii"}}) {
        const std::string* found = catalogue->FindPlural("%d line", n);
        ASSERT_NE(found, nullptr) << n;
        EXPECT_EQ(*found, form) << n;
    }
    EXPECT_EQ(catalogue->FindPlural("%d lines", 1), nullptr); // found by the singular only
}

TEST(PluralRuleTest, ReadsTheRulesOfGettext) {
    struct TCase {
        const char* Rule;
        unsigned long N, Form;
    };
    // A reader that kept the part it understood would fail here: "n == 1 x" read up to the x gives
    // 0 for 5, while English's n != 1 gives 1. Likewise "(n" would give 1 for 1 instead of 0.
    for (const TCase& c :
         {TCase{"(n != 1)", 1, 0}, TCase{"(n != 1)", 0, 1}, TCase{"n != 1", 2, 1},
          TCase{"(n > 1)", 0, 0}, TCase{"(n > 1)", 1, 0}, TCase{"(n > 1)", 2, 1}, TCase{"0", 7, 0},
          TCase{"n%10==1 && n%100!=11 ? 0 : 1", 21, 0},
          TCase{"n%10==1 && n%100!=11 ? 0 : 1", 11, 1}, TCase{"!(n<=1)", 1, 0},
          TCase{"!(n<=1)", 3, 1},
          // What cannot be read, or divides by 0, takes English's rule.
          TCase{"n ? ", 1, 0}, TCase{"n/0", 2, 1}, TCase{"(n", 1, 0}, TCase{"n == 1 x", 5, 1}})
        EXPECT_EQ(PluralForm(c.Rule, c.N), c.Form) << c.Rule << " for " << c.N;
}

TEST(CatalogueTest, RefusesBytesThatAreNotAWholeCatalogue) {
    const std::string good = MoBytes(Sample);
    std::string badMagic = good, noNul = good, pastEnd = good, hugeCount = good, newRevision = good;
    badMagic[0] = 'x';
    noNul.back() = 'x'; // the last translation runs to the end of the bytes
    // The first row of the originals starts at 28, with its offset in the second word. An offset
    // equal to the size leaves no room even for the closing NUL.
    PutWord(pastEnd, 28 + 4, static_cast<std::uint32_t>(good.size()), false);
    // In 32 bits 28 + 8 * 0x7fffffff wraps round to 20, so a bounds check in that width would take
    // the table for a short one.
    PutWord(hugeCount, 8, 0x7fffffff, false);
    // The upper half of the revision word is the major number, here 2.
    PutWord(newRevision, 4, 2u << 16, false);
    // The first 40 bytes hold the header and one and a half rows of the originals. Three bytes off
    // the end take the last NUL and two letters before it.
    const std::map<std::string, std::string> cases = {
        {"empty", ""},
        {"short header", good.substr(0, 10)},
        {"wrong magic number", badMagic},
        {"text without its NUL", noNul},
        {"text past the end", pastEnd},
        {"more entries than bytes", hugeCount},
        {"unknown major revision", newRevision},
        {"cut in the tables", good.substr(0, 40)},
        {"cut in the texts", good.substr(0, good.size() - 3)},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(TCatalogue::Parse(bytes)) << name;
}

TEST(WantedLanguagesTest, FollowsTheEnvironmentAsGettextDoes) {
    struct TCase {
        std::map<std::string, std::string> Env;
        std::vector<std::string> Wanted;
    };
    // LC_ALL goes before LC_MESSAGES, and that before LANG. The codeset is dropped, and a name
    // with its territory comes before one without, so de_AT comes before de@euro. In a LANGUAGE
    // list empty items are skipped but repeats stay: "fr_CA:de::fr" yields fr twice, once as the
    // fallback of fr_CA.
    const std::vector<TCase> cases = {
        {{}, {}},
        {{{"LANG", "C"}}, {}},
        {{{"LANG", "POSIX"}, {"LANGUAGE", "de"}}, {}}, // "C" and "POSIX" ignore LANGUAGE
        {{{"LANG", "de_DE.UTF-8"}}, {"de_DE", "de"}},
        {{{"LANG", "de_AT.UTF-8@euro"}}, {"de_AT@euro", "de_AT", "de@euro", "de"}},
        {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, {"de_DE", "de"}},
        {{{"LC_MESSAGES", "de_DE.UTF-8"}, {"LC_ALL", "C"}}, {}},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "fr"}}, {"fr"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr_CA:de::fr"}}, {"fr_CA", "fr", "de", "fr"}},
        // English is the program's own: what comes after it is not wanted.
        {{{"LANG", "en_GB.UTF-8"}}, {}},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_US:de"}}, {}},
        {{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "de:en:fr"}}, {"de"}},
        // Names are folders of the locale directory, never paths out of it.
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "../../tmp/x:/tmp/y:..:fr"}}, {"fr"}},
        {{{"LANG", "../../../tmp/x"}}, {}},
    };
    for (const TCase& c : cases) {
        // Answers as getenv would, with null for a variable that is not set. The pointer leads
        // into c.Env, which outlives the call.
        const auto env = [&](const char* name) -> const char* {
            const auto found = c.Env.find(name);
            return found == c.Env.end() ? nullptr : found->second.c_str();
        };
        std::string shown;
        for (const auto& [name, value] : c.Env)
            shown += name + "=" + value + " ";
        EXPECT_EQ(WantedLanguages(env), c.Wanted) << shown;
    }
}

class TranslationTest : public ::testing::Test {
protected:
    // A destructor also runs after a failed ASSERT has left the test body early, which a reset at
    // the end of the body would not.
    ~TranslationTest() override { UseCatalogue(std::nullopt); }

    // A catalogue for language in Locale's layout.
    void Install(const std::string& language, const TEntries& entries) {
        // Locale ends in a slash, so the language can follow it directly.
        const std::string folder = Locale + language + "/LC_MESSAGES";
        std::filesystem::create_directories(folder);
        WriteFileText(folder + "/tapewise.mo", MoBytes(entries));
    }

    // Must stay above Locale: members are initialised in the order of their declaration, and
    // Locale is built from Temp.
    TTempFolder Temp;
    std::string Locale = Temp / "locale/";
};

TEST_F(TranslationTest, TakesTheFirstWantedLanguageWithACatalogue) {
    Install("de", {{"Error", "Fehler"}});
    Install("fr", {{"Error", "Erreur"}});
    // A plain file stands where the folder of fr_CA would be, so no catalogue can lie below it.
    // The search must go on past it and past it's missing neighbour "it", then stop at fr before
    // it reaches de.
    WriteFileText(Locale + "fr_CA", "not a folder");
    EXPECT_EQ(UseTranslation(Locale, {"fr_CA", "it", "fr", "de"}), "fr");
    EXPECT_EQ(CurrentLanguage(), "fr");
    EXPECT_EQ(LoadString(strError), "Erreur");
    EXPECT_EQ(LoadEnglishString(strError), "Error");
    EXPECT_EQ(Tr("Not in the catalogue"), "Not in the catalogue");

    // No catalogue for any wanted language: the program's own English again.
    EXPECT_EQ(UseTranslation(Locale, {"it"}), "");
    EXPECT_EQ(CurrentLanguage(), "");
    EXPECT_EQ(LoadString(strError), "Error");
}

TEST_F(TranslationTest, ADamagedCatalogueIsPassedOver) {
    Install("de", {{"Error", "Fehler"}});
    std::filesystem::create_directories(Locale + "fr/LC_MESSAGES");
    // 30 bytes hold the whole header and two bytes of the first table. The magic number is
    // therefore right, and the damage shows only beyond the header.
    WriteFileText(Locale + "fr/LC_MESSAGES/tapewise.mo",
                  MoBytes({{"Error", "Erreur"}}).substr(0, 30));
    EXPECT_EQ(UseTranslation(Locale, {"fr", "de"}), "de");
    EXPECT_EQ(LoadString(strError), "Fehler");
}

TEST_F(TranslationTest, TemplatesKeepTheLegendsOfKeys) {
    // CE and TAPEWISE have entries here on purpose of the checks below: finding them unchanged
    // means that Translated passed them over, not that the catalogue had nothing for them.
    UseCatalogue(TCatalogue::Parse(MoBytes({{"Entry", "Eintrag"},
                                            {"&Print\tCtrl+P", "&Drucken\tCtrl+P"},
                                            {"&File", "&Datei"},
                                            {"CE", "LE"},
                                            {"TAPEWISE", "ICON"}})),
                 "de");
    TDialogTemplate tmpl;
    tmpl.Caption = "Entry";
    tmpl.Controls = {{1, TControlKind::Static, "Entry"},
                     {2, TControlKind::PushButton, "CE"},
                     {3, TControlKind::Icon, "TAPEWISE"},
                     {4, TControlKind::Edit, "Not translated"}};
    const TDialogTemplate shown = Translated(tmpl);
    EXPECT_EQ(shown.Caption, "Eintrag");
    EXPECT_EQ(shown.Controls[0].Text, "Eintrag");
    EXPECT_EQ(shown.Controls[1].Text, "CE");
    EXPECT_EQ(shown.Controls[2].Text, "TAPEWISE");
    EXPECT_EQ(shown.Controls[3].Text, "Not translated");

    // The command sits inside the popup, so Translated has to descend into Items. The text is
    // looked up whole, with its tab and shortcut, and the id must come through unchanged.
    TMenuTemplate menu = {
        {TMenuItem::Popup, 0, "&File", {{TMenuItem::Command, 7, "&Print\tCtrl+P", {}}}}};
    const TMenuTemplate translated = Translated(menu);
    EXPECT_EQ(translated[0].Text, "&Datei");
    EXPECT_EQ(translated[0].Items[0].Text, "&Drucken\tCtrl+P");
    EXPECT_EQ(translated[0].Items[0].Id, 7);
}

TEST(LocaleDirTest, BesideTheProgramInTheBuildTreeElseThePrefixShare) {
    TTempFolder temp;
    const std::string installed = temp / "usr/lib/tapewise/";
    std::filesystem::create_directories(installed);
    // Two folders up from usr/lib/tapewise/ is usr/, which makes this usr/share/locale/. The ".."
    // steps stay in the result, and the comparison of strings relies on that.
    EXPECT_EQ(LocaleDirFor(installed), installed + "../../share/locale/");
    // The same argument gives another answer once this folder exists, so the result depends on the
    // disk at the time of the call.
    std::filesystem::create_directories(installed + "locale");
    EXPECT_EQ(LocaleDirFor(installed), installed + "locale/");
}

} // namespace
