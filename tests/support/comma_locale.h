// A locale with a decimal comma, for tests of the separator a user sees.
#pragma once

#include <clocale>
#include <locale.h>
#include <optional>
#include <string>

// The name of such a locale, if this machine has one.
inline std::optional<std::string> CommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
        if (locale_t loc = ::newlocale(LC_NUMERIC_MASK, name, locale_t(0))) {
            ::freelocale(loc);
            return name;
        }
    }
    return std::nullopt;
}
