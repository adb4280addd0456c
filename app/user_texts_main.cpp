// tapewise-texts: the texts of the program's tables as a catalogue template, on standard
// output (po/update puts it together with the texts marked in the sources).
#include "app/user_texts.h"

#include <cstdio>

int main() {
    const std::string pot = CatalogueTemplate(UserTexts());
    return std::fwrite(pot.data(), 1, pot.size(), stdout) == pot.size() ? 0 : 1;
}
