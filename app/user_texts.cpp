/*
 * Gathers the English texts of the menu, the dialogs and the string table into one list, then
 * writes that list as catalogue entries. Texts go through one filter that drops key legends and
 * repeats, so the order of gathering decides which place is named as the hint. Texts that need a
 * wording of their own carry a context, which makes them separate entries.
 */
#include "app/user_texts.h"

#include "app/menu_table.h"
#include "app/templates.h"
#include "macros/macro_dialogs.h"
#include "platform/strings.h"
#include "platform/translation.h"
#include "roll/entry_editing.h"
#include "roll/find.h"
#include "roll/notes.h"

#include <algorithm>

namespace {

// Only a to z count as lower case, so "CE", "7" and also an empty text are legends. Empty captions
// and menu texts drop out this way.
bool IsKeyLegend(const std::string& text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

void Add(std::vector<TUserText>& texts, const std::string& english, const std::string& where,
         const std::string& context = {}) {
    if (IsKeyLegend(english)) return;
    // The same English under another context is a different entry, as gettext looks texts up by
    // both.
    for (const TUserText& known : texts)
        if (known.English == english && known.Context == context) return;
    texts.push_back({english, where, context});
}

void AddItems(std::vector<TUserText>& texts, const std::vector<TMenuItem>& items) {
    for (const TMenuItem& item : items) {
        Add(texts, item.Text, "menu");
        AddItems(texts, item.Items);
    }
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // The backslash goes in first; the character itself then follows through the last branch
        // below.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out + "\"";
}

// Decides the c-format flag, which lets gettext's tools check that a translation keeps the
// placeholders.
bool HasPlaceholder(const std::string& text) {
    return text.find("%d") != std::string::npos || text.find("%s") != std::string::npos ||
           text.find("%u") != std::string::npos;
}

} // namespace

std::vector<TUserText> UserTexts() {
    std::vector<TUserText> texts;
    AddItems(texts, MainMenu());
    for (const TDialogTemplate* tmpl :
         {&TapewiseTemplate(), &AboutTemplate(), &TaxRateTemplate(), &TaxButtonTemplate(),
          &EntryTemplate(), &NotesTemplate(), &FindTemplate(), &MacroTemplate(),
          &MacroSelectTemplate(), &QueryTemplate()}) {
        const std::string where = "dialog " + tmpl->Name;
        Add(texts, tmpl->Caption, where);
        for (const TControlTemplate& control : tmpl->Controls)
            if (control.Kind != TControlKind::Icon) Add(texts, control.Text, where);
        // These buttons' texts already went in above without a context. The second entry, under
        // NarrowButtonContext, lets a translator give a shorter wording for the narrow button
        // alone.
        for (const TControlTemplate& control : tmpl->Controls)
            if (IsNarrowButton(control))
                Add(texts, control.Text, where + ", a narrow button", NarrowButtonContext);
        // What screen readers call the controls.
        for (const auto& [control, name] : tmpl->AccessibleNames)
            Add(texts, name, where + ", read aloud");
    }
    for (int n = 1; n < 100; ++n) {
        // A piece makes no sense to translate alone; the whole sentences are added after this
        // loop.
        if (IsSentencePiece(n)) continue;
        const std::string singular = LoadEnglishSingular(n);
        if (singular.empty()) {
            Add(texts, LoadEnglishString(n), "string " + std::to_string(n));
        } else {
            Add(texts, singular, "string " + std::to_string(n));
            texts.back().Plural = LoadEnglishString(n);
        }
    }
    // The messages made of pieces of the table, each a sentence of its own.
    const char* pieces[] = {"strings 20, 21", "strings 20, 21, 22", "string 28", "strings 30, 31"};
    // The sentence's value indexes pieces, so that array must follow the order of TSentence.
    for (const TSentence sentence : AllSentences)
        Add(texts, EnglishSentence(sentence), pieces[sentence]);
    return texts;
}

std::string CatalogueTemplate(const std::vector<TUserText>& texts) {
    std::string out;
    for (const TUserText& text : texts) {
        out += "\n#. " + text.Where + "\n";
        if (HasPlaceholder(text.English)) out += "#, c-format\n";
        if (!text.Context.empty()) out += "msgctxt " + Quoted(text.Context) + "\n";
        out += "msgid " + Quoted(text.English) + "\n";
        // An empty msgstr means not yet translated. A text with a count gets two empty forms,
        // msgstr[0] and msgstr[1].
        if (text.Plural.empty())
            out += "msgstr \"\"\n";
        else
            out += "msgid_plural " + Quoted(text.Plural) + "\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n";
    }
    return out;
}
