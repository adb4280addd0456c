// Texts in the user's language: compiled gettext catalogues (.mo) and the choice of language.
//
// English is the program's own language: a text without a translation, or a run without a
// catalogue for the user's language, shows the English text unchanged. Only what the user sees
// is translated; files, the settings file, the clipboard and the keystroke language never are.
#pragma once

#include "platform/resources.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The translations of one compiled catalogue, looked up by English text (and context).
class TCatalogue {
public:
    // Reads a .mo file's bytes, either byte order; nothing when they are not a whole catalogue
    // (a table or a text outside the bytes, a text not ended by its NUL). The header entry
    // (empty English text) and entries with an empty translation are left out.
    static std::optional<TCatalogue> Parse(std::string_view bytes);
    // Reads the file at path (a regular file of at most a few megabytes).
    static std::optional<TCatalogue> Load(const std::string& path);

    // The translation of english, or nullptr. A context tells apart texts that read the same in
    // English and not in every language.
    const std::string* Find(std::string_view english, std::string_view context = {}) const;
    // The translation of a text with a plural for a count of n, by the catalogue's rule
    // (its Plural-Forms header: "plural=(n != 1)", "plural=(n > 1)"); nullptr without one.
    const std::string* FindPlural(std::string_view english, unsigned long n) const;
    std::size_t Size() const { return Texts.size(); }

private:
    std::map<std::string, std::string, std::less<>> Texts; // "context\4english" or "english"
    std::map<std::string, std::vector<std::string>, std::less<>> Plurals; // by the singular
    std::string PluralRule = "n != 1";
};

// Which plural form a count takes by a gettext rule ("n != 1", "n==1 ? 0 : n%10>=2 ? 1 : 2");
// a rule that cannot be read gives English's.
unsigned long PluralForm(std::string_view rule, unsigned long n);

// The languages the environment asks for, best first, as gettext reads them: LANGUAGE (a list
// separated by ":") unless the locale is "C" or "POSIX", else the locale, which is LC_ALL,
// else LC_MESSAGES, else LANG. Each entry is followed by its shorter forms ("de_AT.UTF-8@euro"
// gives "de_AT@euro", "de_AT", "de@euro", "de"). English ends the list: it needs no catalogue.
// A name that would lead out of the locale folder ("../x", "/tmp/x") is passed over.
// Empty when the program's own English is wanted.
std::vector<std::string>
WantedLanguages(const std::function<const char*(const char*)>& getEnv = nullptr);

// The folder of the catalogues for a program in programDir ("/" at its end): "locale/" beside
// it in the build tree, else the installed "share/locale/" of its prefix (the program lies in
// <prefix>/lib/tapewise/).
std::string LocaleDirFor(const std::string& programDir);

// Makes the catalogue of the first wanted language found in localeDir
// (LANG/LC_MESSAGES/tapewise.mo) the one Tr reads; English when none is. Gives that language
// ("de", "fr_CA"), empty for English.
std::string UseTranslation(const std::string& localeDir, const std::vector<std::string>& languages);

// Sets the catalogue Tr reads, with the name of its language; nothing gives English again.
void UseCatalogue(std::optional<TCatalogue> catalogue, std::string language = {});

// The language of the catalogue in use ("" for English).
const std::string& CurrentLanguage();

// The user's text for english: its translation in the catalogue in use, else english itself.
// A menu text's shortcut (after "\t") is part of the text looked up.
std::string Tr(std::string_view english);
std::string TrIn(std::string_view context, std::string_view english);
// The user's text for a count of n: the catalogue's form for n, else english for 1 and
// englishPlural for any other count.
std::string TrPlural(std::string_view english, std::string_view englishPlural, unsigned long n);

// Marks a text for the catalogues where it is written; Tr translates it where it is shown.
constexpr const char* TrNoop(const char* english) {
    return english;
}

// A dialog's Ok or Cancel button (ids 1 and 2) narrower than the usual 40 dialog units takes
// its caption's translation of this context where the catalogue has one: a language may need
// a shorter word there.
constexpr const char* NarrowButtonContext = "narrow button";
constexpr int UsualButtonWidth = 40;
bool IsNarrowButton(const TControlTemplate& control);

// A template with its caption and control texts in the user's language; texts without a
// lower-case letter ("7", "CE", "M+") are the legends of keys and stay as they are.
TDialogTemplate Translated(TDialogTemplate tmpl);
TMenuTemplate Translated(TMenuTemplate menu);
