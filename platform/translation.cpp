#include "platform/translation.h"

#include "platform/safe_file.h"

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr std::uint32_t MoMagic = 0x950412de;
constexpr char ContextEnd = '\4';

// Reads the 32-bit word at offset in the file's byte order; false past the end.
bool Word(std::string_view bytes, std::size_t offset, bool swapped, std::uint32_t& out) {
    if (offset > bytes.size() || bytes.size() - offset < 4) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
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
    if (offset > bytes.size() || bytes.size() - offset <= length) return false;
    if (bytes[offset + length] != '\0') return false;
    out = bytes.substr(offset, length);
    return true;
}

struct TState {
    std::optional<TCatalogue> Catalogue;
    std::string Language;
};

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
    if (const std::size_t at = name.find('@'); at != std::string_view::npos) {
        modifier = name.substr(at);
        name = name.substr(0, at);
    }
    if (const std::size_t dot = name.find('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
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

bool IsEnglish(std::string_view name) {
    return name == "C" || name == "POSIX" || name == "en" || name.starts_with("en_") ||
           name.starts_with("en.") || name.starts_with("en@");
}

} // namespace

std::optional<TCatalogue> TCatalogue::Parse(std::string_view bytes) {
    std::uint32_t magic = 0;
    if (!Word(bytes, 0, false, magic)) return std::nullopt;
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
        // Plural forms list their texts NUL-separated: the first of each is the one we use.
        english = english.substr(0, english.find('\0'));
        translated = translated.substr(0, translated.find('\0'));
        if (english.empty() || translated.empty()) continue;
        catalogue.Texts.emplace(std::string(english), std::string(translated));
    }
    return catalogue;
}

std::optional<TCatalogue> TCatalogue::Load(const std::string& path) {
    const TFileBytes file = ReadFileBytes(path);
    if (file.Status != rsRead) return std::nullopt;
    return Parse(file.Bytes);
}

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

std::vector<std::string> WantedLanguages(const std::function<const char*(const char*)>& getEnv) {
    const auto env = [&](const char* name) -> std::string_view {
        const char* value = getEnv ? getEnv(name) : std::getenv(name);
        return value ? value : "";
    };
    std::string_view locale = env("LC_ALL");
    if (locale.empty()) locale = env("LC_MESSAGES");
    if (locale.empty()) locale = env("LANG");
    // The "C" locale's texts are the program's own, whatever LANGUAGE says (as gettext has it).
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    if (locale.starts_with('.') || locale.find('/') != std::string_view::npos) return {};
    std::string_view list = env("LANGUAGE");
    if (list.empty()) list = locale;
    std::vector<std::string> wanted;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        // A name is a folder of the locale directory, never a path out of it.
        if (entry.empty() || entry.starts_with('.') || entry.find('/') != std::string_view::npos)
            continue;
        if (IsEnglish(entry)) break;
        AddForms(entry, wanted);
    }
    return wanted;
}

std::string LocaleDirFor(const std::string& programDir) {
    if (IsFolder(programDir + "locale")) return programDir + "locale/";
    return programDir + "../../share/locale/";
}

std::string UseTranslation(const std::string& localeDir,
                           const std::vector<std::string>& languages) {
    for (const std::string& language : languages) {
        std::optional<TCatalogue> catalogue =
            TCatalogue::Load(localeDir + language + "/LC_MESSAGES/tapewise.mo");
        if (!catalogue) continue;
        UseCatalogue(std::move(catalogue), language);
        return language;
    }
    UseCatalogue(std::nullopt);
    return {};
}

void UseCatalogue(std::optional<TCatalogue> catalogue, std::string language) {
    State().Catalogue = std::move(catalogue);
    State().Language = State().Catalogue ? std::move(language) : std::string();
}

const std::string& CurrentLanguage() {
    return State().Language;
}

std::string Tr(std::string_view english) {
    return TrIn({}, english);
}

std::string TrIn(std::string_view context, std::string_view english) {
    if (const auto& catalogue = State().Catalogue)
        if (const std::string* found = catalogue->Find(english, context)) return *found;
    return std::string(english);
}

namespace {

bool IsKeyLegend(std::string_view text) {
    for (const char c : text)
        if (c >= 'a' && c <= 'z') return false;
    return true;
}

void TranslateItems(std::vector<TMenuItem>& items) {
    for (TMenuItem& item : items) {
        if (!IsKeyLegend(item.Text)) item.Text = Tr(item.Text);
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

TDialogTemplate Translated(TDialogTemplate tmpl) {
    if (!IsKeyLegend(tmpl.Caption)) tmpl.Caption = Tr(tmpl.Caption);
    const auto& catalogue = State().Catalogue;
    for (TControlTemplate& control : tmpl.Controls) {
        if (control.Kind == TControlKind::Icon || IsKeyLegend(control.Text)) continue;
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
