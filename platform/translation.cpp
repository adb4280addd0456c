/*
 * Turns the program's English texts into the user's language with compiled gettext catalogues.
 * WantedLanguages and LocaleDirFor supply the names and the folder that UseTranslation tries in
 * order; TCatalogue::Load and Parse turn the first readable file into maps, and UseCatalogue puts
 * them in the one shared state. Tr, TrIn, TrPlural and both Translated functions look texts up in
 * that state, so they give English until a catalogue is set. Whatever goes wrong on the way, be it
 * a missing file, damaged bytes or an unreadable plural rule, ends in a fallback and not in an
 * error for the caller.
 */
#include "platform/translation.h"

#include "platform/safe_file.h"

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr std::uint32_t MoMagic = 0x950412de;
// Stands between context and English text in a catalogue's keys; Find joins them the same way.
constexpr char ContextEnd = '\4';

// Reads the 32-bit word at offset in the file's byte order; false past the end.
bool Word(std::string_view bytes, std::size_t offset, bool swapped, std::uint32_t& out) {
    // The offset is compared first because the subtraction is unsigned: past the end it would wrap
    // to a huge number and pass the second test.
    if (offset > bytes.size() || bytes.size() - offset < 4) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    // Putting the word together byte by byte gives the same value on any processor and needs no
    // alignment; swapped means the highest byte comes first in the file.
    out = swapped ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                     std::uint32_t{p[2]} << 8 | p[3])
                  : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                     std::uint32_t{p[1]} << 8 | p[0]);
    return true;
}

// The text the table entry at entry describes: its length and offset, and the NUL after it.
bool Text(std::string_view bytes, std::size_t entry, bool swapped, std::string_view& out) {
    std::uint32_t length = 0, offset = 0;
    if (!Word(bytes, entry, swapped, length) || !Word(bytes, entry + 4, swapped, offset))
        return false;
    // The length does not count the closing NUL, so one byte more must be there: a text of 5 bytes
    // at offset 100 needs 106 bytes, and with 105 the test 5 <= 5 refuses it.
    if (offset > bytes.size() || bytes.size() - offset <= length) return false;
    if (bytes[offset + length] != '\0') return false;
    // A view into bytes, not a copy: it is good only as long as the caller's buffer. It may hold
    // NULs inside, which is how Parse recognises a plural.
    out = bytes.substr(offset, length);
    return true;
}

// Language is empty whenever Catalogue is; UseCatalogue, the one place that writes them, keeps the
// two in step.
struct TState {
    std::optional<TCatalogue> Catalogue;
    std::string Language;
};

// Created on the first call, so it does not depend on the order in which static objects are set
// up. There is no lock around its contents.
TState& State() {
    static TState state;
    return state;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "ll_CC.codeset@modifier" and its shorter forms, best first.
void AddForms(std::string_view name, std::vector<std::string>& out) {
    std::string_view modifier;
    // The modifier is cut off first because it stands last, after the codeset; it keeps its "@" so
    // that it can be put back behind a shorter name.
    if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
        modifier = name.substr(at);
        name = name.substr(0, at);
    }
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    // Without a "_" this is the whole name, and the test below then keeps "de" from being added
    // twice.
    const std::string_view language = name.substr(0, name.find('_'));
    std::vector<std::string> forms;
    if (!modifier.empty()) forms.push_back(std::string(name) + std::string(modifier));
    forms.emplace_back(name);
    if (language != name) {
        if (!modifier.empty()) forms.push_back(std::string(language) + std::string(modifier));
        forms.emplace_back(language);
    }
    for (auto& form : forms)
        if (!form.empty()) out.push_back(std::move(form));
}

// A separator must follow "en", so that a longer language code that merely begins with these
// letters is not taken for English.
bool IsEnglish(std::string_view name) {
    return name == "C" || name == "POSIX" || name == "en" || name.starts_with("en_") ||
           name.starts_with("en.") || name.starts_with("en@");
}

} // namespace

std::optional<TCatalogue> TCatalogue::Parse(std::string_view bytes) {
    std::uint32_t magic = 0;
    if (!Word(bytes, 0, false, magic)) return std::nullopt;
    // Words are first read lowest byte first. If that does not give the magic number, the file
    // must give it the other way round, or it is no catalogue.
    const bool swapped = magic != MoMagic;
    if (swapped && (!Word(bytes, 0, true, magic) || magic != MoMagic)) return std::nullopt;
    std::uint32_t revision = 0, count = 0, originals = 0, translations = 0;
    if (!Word(bytes, 4, swapped, revision) || !Word(bytes, 8, swapped, count) ||
        !Word(bytes, 12, swapped, originals) || !Word(bytes, 16, swapped, translations))
        return std::nullopt;
    if (revision >> 16 > 1) return std::nullopt; // a major revision we do not know
    // Each table entry takes 8 bytes: a count the bytes cannot hold is refused before any
    // allocation.
    if (count > bytes.size() / 8) return std::nullopt;
    TCatalogue catalogue;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view english, translated;
        if (!Text(bytes, originals + std::size_t{8} * i, swapped, english) ||
            !Text(bytes, translations + std::size_t{8} * i, swapped, translated))
            return std::nullopt;
        if (english.empty()) {
            // The header: the plural rule is its "Plural-Forms: nplurals=2; plural=...;".
            const std::size_t at = translated.find("plural=", translated.find("Plural-Forms:"));
            // "plural=" cannot match inside "nplurals=2", where an "s" comes before the "=". When
            // the header has no "Plural-Forms:", the inner search gives npos and the outer one,
            // starting there, finds nothing.
            if (translated.find("Plural-Forms:") != std::string_view::npos &&
                at != std::string_view::npos) {
                // Skips the 7 characters of "plural=": "nplurals=2; plural=(n > 1);" leaves "(n >
                // 1)". Without a ";" or line end the rule runs to the end of the header.
                const std::string_view rule = translated.substr(at + 7);
                catalogue.PluralRule = std::string(rule.substr(0, rule.find_first_of(";\n")));
            }
            continue;
        }
        // A text with a plural: the English singular, NUL, the plural; its translations, one
        // for each of the language's forms, NUL-separated.
        const bool plural = english.find('\0') != std::string_view::npos;
        english = english.substr(0, english.find('\0'));
        if (plural) {
            std::vector<std::string> forms;
            for (std::string_view rest = translated;;) {
                const std::size_t end = rest.find('\0');
                forms.emplace_back(rest.substr(0, end));
                if (end == std::string_view::npos) break;
                rest.remove_prefix(end + 1);
            }
            // Stored even if some forms are empty, as their position is the form's number;
            // FindPlural turns the empty ones down.
            catalogue.Plurals.emplace(std::string(english), std::move(forms));
        }
        // A text with a plural goes on into Texts too, under its singular and with its first form,
        // so Find knows it as well. For a plain text this changes nothing.
        translated = translated.substr(0, translated.find('\0'));
        if (english.empty() || translated.empty()) continue;
        // The strings are copies, so the catalogue outlives the bytes it was read from. Of two
        // entries with the same key the first stays.
        catalogue.Texts.emplace(std::string(english), std::string(translated));
    }
    return catalogue;
}

std::optional<TCatalogue> TCatalogue::Load(const std::string& path) {
    const TFileBytes file = ReadFileBytes(path);
    if (file.Status != rsRead) return std::nullopt;
    return Parse(file.Bytes);
}

// The pointer leads into the catalogue itself and is void once that is replaced or destroyed; TrIn
// copies the text at once. With a context only the entry of that context matches, not the plain
// one.
const std::string* TCatalogue::Find(std::string_view english, std::string_view context) const {
    std::string key;
    if (!context.empty()) {
        key.assign(context);
        key += ContextEnd;
    }
    key += english;
    const auto found = Texts.find(key);
    return found == Texts.end() ? nullptr : &found->second;
}

const std::string* TCatalogue::FindPlural(std::string_view english, unsigned long n) const {
    const auto found = Plurals.find(english);
    if (found == Plurals.end()) return nullptr;
    const unsigned long form = PluralForm(PluralRule, n);
    // The rule comes from the file and may name a form the entry does not have, or has left empty;
    // TrPlural then falls back to English.
    if (form >= found->second.size() || found->second[form].empty()) return nullptr;
    return &found->second[form];
}

namespace {

// A gettext plural rule: C's expressions of n with integers, ! * / % + - < > <= >= == != && ||
// ?: and parentheses.
class TPluralRule {
public:
    TPluralRule(std::string_view text, unsigned long n) : Text(text), N(n) {}
    // Evaluates while reading, by recursive descent: each method handles one level of precedence
    // and calls the next tighter one, from Conditional down to Primary. Errors only clear Good, so
    // value counts only when this gives true. Text left over, as in "n != 1 x", is an error too.
    // At is not set back, so an object serves for one evaluation.
    bool Evaluate(unsigned long& value) {
        value = Conditional();
        Skip();
        return Good && At == Text.size();
    }

private:
    void Skip() {
        while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\t'))
            ++At;
    }
    bool Take(std::string_view token) {
        Skip();
        if (Text.substr(At, token.size()) != token) return false;
        // "<" is not the start of "<=", nor "!" of "!=".
        if (token.size() == 1 && At + 1 < Text.size() && Text[At + 1] == '=' &&
            std::string_view("<>!=").find(token[0]) != std::string_view::npos)
            return false;
        At += token.size();
        return true;
    }
    unsigned long Conditional() {
        const unsigned long test = Or();
        if (!Take("?")) return test;
        // Both branches are read whatever the test gave, since At must pass over them. The
        // recursion groups to the right: "n==1 ? 0 : n%10>=2 ? 1 : 2" for 22 fails the first test,
        // then 22 % 10 = 2 passes the second and gives 1.
        const unsigned long yes = Conditional();
        if (!Take(":")) Good = false;
        const unsigned long no = Conditional();
        return test ? yes : no;
    }
    unsigned long Or() {
        unsigned long value = And();
        while (Take("||")) {
            // Read into a variable first: written as value || And(), a true left side would skip
            // the call and leave the operand unread. And does the same.
            const unsigned long right = And();
            value = value || right;
        }
        return value;
    }
    unsigned long And() {
        unsigned long value = Equality();
        while (Take("&&")) {
            const unsigned long right = Equality();
            value = value && right;
        }
        return value;
    }
    unsigned long Equality() {
        unsigned long value = Relation();
        for (;;) {
            if (Take("=="))
                value = value == Relation();
            else if (Take("!="))
                value = value != Relation();
            else
                return value;
        }
    }
    unsigned long Relation() {
        unsigned long value = Sum();
        for (;;) {
            if (Take("<="))
                value = value <= Sum();
            else if (Take(">="))
                value = value >= Sum();
            else if (Take("<"))
                value = value < Sum();
            else if (Take(">"))
                value = value > Sum();
            else
                return value;
        }
    }
    unsigned long Sum() {
        unsigned long value = Product();
        for (;;) {
            if (Take("+"))
                value += Product();
            else if (Take("-"))
                value -= Product();
            else
                return value;
        }
    }
    unsigned long Product() {
        unsigned long value = Unary();
        for (;;) {
            if (Take("*")) {
                value *= Unary();
            } else if (Take("/") || Take("%")) {
                // Whichever of the two was taken, At now stands just behind it.
                const bool remainder = Text[At - 1] == '%';
                const unsigned long right = Unary();
                // Division by zero would end the program, so it makes the rule unreadable instead.
                if (right == 0) {
                    Good = false;
                    return 0;
                }
                value = remainder ? value % right : value / right;
            } else {
                return value;
            }
        }
    }
    unsigned long Unary() {
        if (Take("!")) return !Unary();
        return Primary();
    }
    unsigned long Primary() {
        Skip();
        // Each open parenthesis keeps one more call of Primary under way. Once Good is false no
        // further parenthesis is entered and the calls unwind.
        if (++Depth > 64) Good = false; // nested beyond any real rule
        unsigned long value = 0;
        if (!Good || At >= Text.size()) {
            Good = false;
        } else if (Text[At] == 'n') {
            ++At;
            value = N;
        } else if (Text[At] >= '0' && Text[At] <= '9') {
            while (At < Text.size() && Text[At] >= '0' && Text[At] <= '9')
                value = value * 10 + static_cast<unsigned long>(Text[At++] - '0');
        } else if (Take("(")) {
            value = Conditional();
            if (!Take(")")) Good = false;
        } else {
            Good = false;
        }
        --Depth;
        return value;
    }

    std::string_view Text;
    unsigned long N;
    std::size_t At = 0;
    int Depth = 0;
    bool Good = true;
};

} // namespace

unsigned long PluralForm(std::string_view rule, unsigned long n) {
    unsigned long form = 0;
    // English's forms: 0 for a count of 1, and 1 for any other, 0 included. An empty rule ends
    // here too.
    if (!TPluralRule(rule, n).Evaluate(form)) return n != 1 ? 1 : 0;
    return form;
}

std::vector<std::string> WantedLanguages(const std::function<const char*(const char*)>& getEnv) {
    // A variable that is unset and one that is empty read alike, so an empty LC_ALL passes the
    // choice on to LC_MESSAGES.
    const auto env = [&](const char* name) -> std::string_view {
        const char* value = getEnv ? getEnv(name) : std::getenv(name);
        return value ? value : "";
    };
    std::string_view locale = env("LC_ALL");
    if (locale.empty()) locale = env("LC_MESSAGES");
    if (locale.empty()) locale = env("LANG");
    // The "C" locale's texts are the program's own, whatever LANGUAGE says (as gettext has it).
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    // Such a locale gives English even when LANGUAGE is set, whereas a bad entry within LANGUAGE
    // is merely passed over below.
    if (locale.starts_with('.') || locale.find('/') != std::string_view::npos) return {};
    std::string_view list = env("LANGUAGE");
    if (list.empty()) list = locale;
    std::vector<std::string> wanted;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        // The last entry must empty the list explicitly: npos + 1 is 0, so substr would give the
        // same list again and the loop would not end.
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        // A name is a folder of the locale directory, never a path out of it.
        if (entry.empty() || entry.starts_with('.') || entry.find('/') != std::string_view::npos)
            continue;
        // What follows English is not looked at: "de:en:fr" gives only "de".
        if (IsEnglish(entry)) break;
        AddForms(entry, wanted);
    }
    return wanted;
}

// The paths are joined without a separator: programDir must end in "/", and so does the result, as
// UseTranslation needs. The second folder is not checked; if it is absent, no catalogue loads and
// the texts stay English.
std::string LocaleDirFor(const std::string& programDir) {
    if (IsFolder(programDir + "locale")) return programDir + "locale/";
    return programDir + "../../share/locale/";
}

std::string UseTranslation(const std::string& localeDir,
                           const std::vector<std::string>& languages) {
    for (const std::string& language : languages) {
        std::optional<TCatalogue> catalogue =
            TCatalogue::Load(localeDir + language + "/LC_MESSAGES/tapewise.mo");
        // A catalogue that is missing or damaged does not end the search; the next, less exact
        // form gets its turn.
        if (!catalogue) continue;
        UseCatalogue(std::move(catalogue), language);
        return language;
    }
    UseCatalogue(std::nullopt);
    return {};
}

void UseCatalogue(std::optional<TCatalogue> catalogue, std::string language) {
    State().Catalogue = std::move(catalogue);
    // Looks at the catalogue just stored, so a name passed without a catalogue is dropped.
    State().Language = State().Catalogue ? std::move(language) : std::string();
}

const std::string& CurrentLanguage() {
    return State().Language;
}

std::string Tr(std::string_view english) {
    return TrIn({}, english);
}

// A text missing under its context gives the English, not the translation it may have without
// context; Translated handles that case itself.
std::string TrIn(std::string_view context, std::string_view english) {
    if (const auto& catalogue = State().Catalogue)
        if (const std::string* found = catalogue->Find(english, context)) return *found;
    return std::string(english);
}

// n only chooses the form; a placeholder in the text comes back unfilled.
std::string TrPlural(std::string_view english, std::string_view englishPlural, unsigned long n) {
    if (const auto& catalogue = State().Catalogue)
        if (const std::string* found = catalogue->FindPlural(english, n)) return *found;
    return std::string(n == 1 ? english : englishPlural);
}

namespace {

// An empty text counts as a legend too and is not looked up. Only the letters a to z decide: "M+"
// is a legend, "Ok" is not.
bool IsKeyLegend(std::string_view text) {
    for (const char c : text)
        if (c >= 'a' && c <= 'z') return false;
    return true;
}

void TranslateItems(std::vector<TMenuItem>& items) {
    for (TMenuItem& item : items) {
        if (!IsKeyLegend(item.Text)) item.Text = Tr(item.Text);
        // Submenus are translated even when the item above them is a legend.
        TranslateItems(item.Items);
    }
}

} // namespace

bool IsNarrowButton(const TControlTemplate& control) {
    return (control.Id == 1 || control.Id == 2) &&
           (control.Kind == TControlKind::PushButton ||
            control.Kind == TControlKind::DefaultButton) &&
           control.Width < UsualButtonWidth;
}

// Works on a copy of its own. It must be given the English template, as the English texts are the
// keys: one already translated would not be found.
TDialogTemplate Translated(TDialogTemplate tmpl) {
    if (!IsKeyLegend(tmpl.Caption)) tmpl.Caption = Tr(tmpl.Caption);
    const auto& catalogue = State().Catalogue;
    for (TControlTemplate& control : tmpl.Controls) {
        if (control.Kind == TControlKind::Icon || IsKeyLegend(control.Text)) continue;
        // Asks the catalogue directly because TrIn would hide a miss behind the English text; on a
        // miss the button takes its usual translation from Tr.
        const std::string* narrow = catalogue && IsNarrowButton(control)
                                        ? catalogue->Find(control.Text, NarrowButtonContext)
                                        : nullptr;
        control.Text = narrow ? *narrow : Tr(control.Text);
    }
    for (auto& [control, name] : tmpl.AccessibleNames)
        if (!IsKeyLegend(name)) name = Tr(name);
    return tmpl;
}

TMenuTemplate Translated(TMenuTemplate menu) {
    TranslateItems(menu);
    return menu;
}
