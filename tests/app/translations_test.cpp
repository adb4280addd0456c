// The catalogues of the build against the program's own tables: complete, every menu with
// mnemonics of its own, the shortcut keys and placeholders kept, and the default tax legends
// shown in the user's language while the settings file keeps them in English.
#include "app/command_ids.h"
#include "app/menu_table.h"
#include "app/templates.h"
#include "app/user_texts.h"
#include "macros/macro_dialogs.h"
#include "platform/strings.h"
#include "platform/translation.h"
#include "print/print_ids.h"
#include "roll/entry_editing.h"
#include "roll/find.h"
#include "roll/notes.h"
#include "tests/support/main_window_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Splits the colon-separated list. "de:fr" gives "de", erasing three characters leaves "fr", and
// the next search finds no colon and takes the rest.
std::vector<std::string> Languages() {
    std::vector<std::string> languages;
    std::string list = TAPEWISE_LANGUAGES;
    // Without a further colon the whole rest is erased. Adding 1 to npos would wrap to 0, erase
    // nothing and loop for ever.
    for (std::size_t at; !list.empty(); list.erase(0, at == std::string::npos ? at : at + 1)) {
        at = list.find(':');
        languages.push_back(list.substr(0, at));
    }
    return languages;
}

// The mnemonic of a caption, lower-cased ("&Über" gives "ü"); empty without one.
std::u32string Mnemonic(const std::string& text) {
    // The text after the tab is the shortcut key, which has no part in the mnemonic. Without a tab
    // the whole text is kept.
    const std::string caption = text.substr(0, text.find('\t'));
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        // A doubled ampersand stands for a literal one, so both characters are skipped and the
        // search goes on.
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(caption[k]); };
        // Two-byte letters are put together by hand: Ü is C3 9C, so 3 << 6 | 0x1C gives 0xDC, and
        // adding 0x20 below gives 0xFC, ü.
        char32_t c = byte(i + 1);
        if ((c & 0xE0) == 0xC0 && i + 2 < caption.size())
            c = (c & 0x1F) << 6 | (byte(i + 2) & 0x3F);
        // Upper and lower case lie 0x20 apart both in ASCII and in the Latin-1 letters. 0xD7 sits
        // among those capitals but is the multiplication sign, which has no lower case.
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
        return std::u32string(1, c);
    }
    return {};
}

// The tab is kept in the result, so a text without a shortcut gives an empty string and differs
// from one that has a shortcut.
std::string Shortcut(const std::string& text) {
    const std::size_t tab = text.find('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab);
}

// A multiset lets a translation reorder the placeholders but not drop or repeat one: "%1 %2"
// equals "%2 %1", while "%1 %1" does not.
std::multiset<std::string> Placeholders(const std::string& text) {
    std::multiset<std::string> found;
    for (std::size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size();
         at = text.find('%', at + 1))
        if (std::string("dsu12").find(text[at + 1]) != std::string::npos)
            found.insert(text.substr(at, 2));
    return found;
}

// Checks that the items of one menu (and of its submenus) have mnemonics of their own.
void ExpectUniqueMnemonics(const std::vector<TMenuItem>& items, const std::string& where) {
    // A new set for each call, since a mnemonic need only be unique among the items of one open
    // menu. The same letter may come back in a submenu.
    std::set<std::u32string> seen;
    for (const TMenuItem& item : items) {
        const std::u32string key = Mnemonic(item.Text);
        if (!key.empty()) {
            EXPECT_TRUE(seen.insert(key).second) << where << ": " << item.Text;
        }
        // For an item without a submenu the list is empty and the call returns at once. The path
        // in the message grows with each level.
        ExpectUniqueMnemonics(item.Items, where + " > " + item.Text);
    }
}

// The chosen catalogue is state of the whole program, so it is dropped after every test; otherwise
// later tests would see translated texts.
class TranslationsTest : public MainWindowTest {
protected:
    void TearDown() override {
        UseCatalogue(std::nullopt);
        MainWindowTest::TearDown();
    }
    void Use(const std::string& language) {
        // The call returns the language it settled on, so a catalogue that can't be used fails
        // here and not as a puzzling text further on. ASSERT needs a function that returns void.
        ASSERT_EQ(UseTranslation(TAPEWISE_LOCALE_DIR, {language}), language);
    }
};

TEST_F(TranslationsTest, EveryTextOfTheTablesIsTranslatedWithItsShortcutAndPlaceholders) {
    for (const std::string& language : Languages()) {
        // The catalogue is read directly and not put into use, so the lookups below don't depend
        // on the language the program is showing.
        const auto catalogue = TCatalogue::Load(std::string(TAPEWISE_LOCALE_DIR) + language +
                                                "/LC_MESSAGES/tapewise.mo");
        ASSERT_TRUE(catalogue) << language;
        for (const TUserText& text : UserTexts()) {
            const std::string* shown = catalogue->Find(text.English, text.Context);
            if (!shown) {
                // Recorded without ending the test, so one run lists every missing text.
                ADD_FAILURE() << language << " lacks " << text.Where << ": " << text.English;
                continue;
            }
            EXPECT_EQ(Shortcut(*shown), Shortcut(text.English)) << language << ": " << *shown;
            EXPECT_EQ(Placeholders(*shown), Placeholders(text.English))
                << language << ": " << *shown;
            // Only the presence of a mnemonic is compared; a translation is free to choose another
            // letter.
            EXPECT_EQ(Mnemonic(*shown).empty(), Mnemonic(text.English).empty())
                << language << ": " << *shown;
        }
    }
}

TEST_F(TranslationsTest, EachMenuAndTheMainWindowWithItsMenuBarKeepMnemonicsOfTheirOwn) {
    for (const std::string& language : Languages()) {
        Use(language);
        ExpectUniqueMnemonics(Translated(MainMenu()), language + " menu bar");
        // The main window's buttons, with the default legends its tax keys show, share Alt
        // with the menu bar.
        std::vector<TMenuItem> controls;
        // Each popup is reduced to its caption, with no items under it, because only the captions
        // in the bar compete with the window's own controls.
        for (const TMenuItem& popup : Translated(MainMenu()))
            controls.push_back({TMenuItem::Command, 0, popup.Text, {}});
        for (const TControlTemplate& c : Translated(TapewiseTemplate()).Controls) {
            // The three tax keys have consecutive numbers, as have their legends, so idTaxA + 1 is
            // checked with the string strTaxLegendA + 1 in place of the template's text.
            const bool taxKey = c.Id >= idTaxA && c.Id < idTaxA + 3;
            const std::string text = taxKey ? LoadString(strTaxLegendA + c.Id - idTaxA) : c.Text;
            controls.push_back({TMenuItem::Command, c.Id, text, {}});
        }
        ExpectUniqueMnemonics(controls, language + " main window");
    }
}

TEST_F(TranslationsTest, DefaultLegendsFollowTheLanguageAndAreKeptInEnglish) {
    // Three cases in one file: A has no entry, B holds a legend of the user's own, and C holds the
    // English default spelled out. It is written once, so the second language starts from what the
    // first run saved.
    WriteFileText(SettingsFile(), "[Options]\nTaxBLegend=Porto 5%\nTaxCLegend=Tax &C 20%\n");
    for (const std::string& language : Languages()) {
        Use(language);
        Start();
        EXPECT_EQ(Win().Text(idTaxA), LoadString(strTaxLegendA)) << language;
        // Guards the check above, which would also pass if the legend had never been translated.
        EXPECT_NE(Win().Text(idTaxA), LoadEnglishString(strTaxLegendA)) << language;
        EXPECT_EQ(Win().Text(idTaxA + 1), "Porto 5%") << language;
        // A stored legend equal to the English default counts as the default and is shown
        // translated, unlike B.
        EXPECT_EQ(Win().Text(idTaxA + 2), LoadString(strTaxLegendC)) << language;
        // The close has to come before the file is read below, because the expected TaxALegend
        // line was not in the file this test wrote.
        Win().RequestClose();
        Main.reset();
        ResetWindowGlobals();
        // Set again after the reset, before the settings file is looked up and before the next
        // language starts the window.
        AppOptions.ProgramDir = ProgramFolder();
        const std::string written = ReadFileText(SettingsFile());
        EXPECT_THAT(written, HasSubstr("TaxALegend=&Vat 17.5%\n")) << language;
        EXPECT_THAT(written, HasSubstr("TaxBLegend=Porto 5%\n")) << language;
        EXPECT_THAT(written, HasSubstr("TaxCLegend=Tax &C 20%\n")) << language;
    }
}

// What the words mean to a bookkeeper: the default name of a printed tape is a calculation, not
// an invoice; the paper mode that numbers the lines is called as the screen readers call its
// button; Cancel reads as on the desktop's own buttons wherever the word fits the button.
TEST_F(TranslationsTest, TermsReadAsTheLanguageSaysThem) {
    struct TCase {
        const char* Language;
        const char* PrintDocument;
        const char* Cancel;
    };
    for (const TCase& c : {TCase{"de", "Tapewise-Berechnung", "Abbrechen"},
                           TCase{"fr", "Calcul Tapewise", "Annuler"}}) {
        Use(c.Language);
        EXPECT_EQ(LoadString(strPrintDocument), c.PrintDocument);
        // Kept in a variable because the item found below is a pointer into this menu, which must
        // outlive it.
        const TMenuTemplate menu = Translated(MainMenu());
        const TMenuItem* lineNumbers = FindMenuItem(menu, cmEntryCount, nullptr);
        ASSERT_TRUE(lineNumbers);
        std::string shown = lineNumbers->Text.substr(0, lineNumbers->Text.find('\t'));
        // The button's accessible name has neither shortcut nor mnemonic, so the tab part and
        // every ampersand are removed before the two are compared.
        shown.erase(std::remove(shown.begin(), shown.end(), '&'), shown.end());
        EXPECT_EQ(shown, Translated(TapewiseTemplate()).AccessibleName(idEntryCountButton));
        EXPECT_EQ(Translated(TaxRateTemplate()).Find(daCancel)->Text, c.Cancel);
    }
}

} // namespace

// Messages made of pieces read as one sentence of the language, with its quotation marks and no
// doubled space; counts take the language's plural forms; dialog titles end without a colon.
TEST_F(TranslationsTest, MessagesReadAsSentencesOfTheLanguage) {
    struct TCase {
        const char* Language;
        const char* NotFound;
        const char* NotFoundAfterSelection;
        const char* TaxRate;
        const char* TaxButton;
        const char* OneLine;
        const char* TwoLines;
    };
    for (const TCase& c :
         {TCase{"de", "Eintrag mit dem Wert „5“ nicht gefunden",
                "Eintrag mit dem Wert „5“ zwischen der Auswahl und dem Ende des Rechenstreifens "
                "nicht gefunden.",
                "Steuersatz „a“", "Name der Steuertaste „b“", "mit 1 Zeile wieder",
                "mit 2 Zeilen wieder"},
          TCase{"fr", "Ligne de valeur «\u00a05\u00a0» introuvable",
                "Ligne de valeur «\u00a05\u00a0» introuvable entre la sélection et la fin de "
                "la bande.",
                "Taux de taxe «\u00a0a\u00a0»", "Nom de la touche de taxe «\u00a0b\u00a0»",
                "bande de 1 ligne ?", "bande de 2 lignes ?"}}) {
        // The catalogue must be in use before any text is loaded: the same calls give English
        // without it, as the end of this test shows.
        Use(c.Language);
        EXPECT_EQ(LoadSentence(snNotFound, "5"), c.NotFound);
        EXPECT_EQ(LoadSentence(snNotFoundAfterSelection, "5"), c.NotFoundAfterSelection);
        EXPECT_EQ(LoadSentence(snTaxRateCaption, "a"), c.TaxRate);
        EXPECT_EQ(LoadSentence(snTaxButtonCaption, "b"), c.TaxButton);
        // One and two lie on either side of the change from singular to plural. Only the counted
        // words are compared, not the whole message.
        EXPECT_THAT(LoadCountString(strRestoreRunningTape, 1), HasSubstr(c.OneLine));
        EXPECT_THAT(LoadCountString(strRestoreRunningTape, 2), HasSubstr(c.TwoLines));
        for (const TDialogTemplate* tmpl :
             {&AboutTemplate(), &TaxRateTemplate(), &TaxButtonTemplate(), &EntryTemplate(),
              &NotesTemplate(), &FindTemplate(), &MacroTemplate(), &MacroSelectTemplate(),
              &QueryTemplate()}) {
            const std::string caption = Translated(*tmpl).Caption;
            EXPECT_FALSE(caption.ends_with(":") || caption.ends_with(":-"))
                << c.Language << " " << tmpl->Name << ": " << caption;
        }
    }
    // Back to English for the last checks, which show that the plural is chosen without a
    // catalogue too.
    UseCatalogue(std::nullopt);
    EXPECT_EQ(LoadCountString(strRestoreRunningTape, 1),
              "Tapewise did not close normally last time. Restore its tally roll of 1 line?");
    EXPECT_EQ(LoadCountString(strRestoreRunningTape, 3),
              "Tapewise did not close normally last time. Restore its tally roll of 3 lines?");
}

// Screen readers read the controls' names in the user's language too.
TEST_F(TranslationsTest, ScreenReadersHearTheControlsNamedInTheLanguage) {
    struct TCase {
        const char* Language;
        const char* Tape;
        const char* Rate;
    };
    for (const TCase& c :
         {TCase{"de", "Streifen", "Steuersatz"}, TCase{"fr", "Bande", "Taux de taxe"}}) {
        Use(c.Language);
        EXPECT_EQ(Translated(TapewiseTemplate()).AccessibleName(idRollList), c.Tape);
        EXPECT_EQ(Translated(TaxRateTemplate()).AccessibleName(idTaxEdit), c.Rate);
    }
    UseCatalogue(std::nullopt);
    // Without a catalogue, Translated hands back the English name.
    EXPECT_EQ(Translated(TapewiseTemplate()).AccessibleName(idRollList), "Tape");
}
