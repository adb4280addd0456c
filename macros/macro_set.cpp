/*
 * Turns macro texts into optional fields and display labels; the list label is built from the menu
 * label, so both share one cut and one line-break rule.
 */
#include "macros/macro_set.h"

#include "platform/profile.h"

std::optional<std::string> TextOrAbsent(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

std::string ListedMenuText(std::string_view menuText) {
    const std::string shown = ShownMenuText(menuText);
    std::string listed;
    listed.reserve(shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != '&') {
            listed += shown[i];
        } else if (i + 1 < shown.size() && shown[i + 1] == '&') {
            listed += '&';
            // Steps past the pair's second "&", so "&&&F" gives "&F"; a lone "&" adds nothing,
            // even at the end.
            ++i;
        }
    }
    return listed;
}

std::string ShownMenuText(std::string_view menuText) {
    const std::string_view cut = CutToCharacters(menuText, MenuTextLength);
    std::string shown;
    shown.reserve(cut.size());
    for (std::size_t i = 0; i < cut.size(); ++i) {
        const char c = cut[i];
        // The LF adds the space; a CR left last by the cut becomes a space itself.
        if (c == '\r' && i + 1 < cut.size() && cut[i + 1] == '\n') continue; // CR LF: one space
        shown += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
    }
    return shown;
}
