// Every text of the program's tables a user may see, for the translators' catalogue template.
#pragma once

#include <string>
#include <vector>

struct TUserText {
    std::string English;
    std::string Where;        // "menu", "dialog ENTRY", "string 27": a hint for the translator
    std::string Context = {}; // set where the text may be worded otherwise (msgctxt)
    std::string Plural = {};  // set for a text with a count: English is then the singular
};

// The texts of the menu, of every window and dialog template and of the string table, in that
// order, each once (with the first place it is found). The legends of keys ("7", "CE") are
// left out: they are never translated.
std::vector<TUserText> UserTexts();

// The texts as a gettext catalogue template (.pot), without the header entry.
std::string CatalogueTemplate(const std::vector<TUserText>& texts);
