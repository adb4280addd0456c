#include "app/tally_app.h"

#include <cstdio>

int RunTapewise(TPlatform&) {
    std::fprintf(stderr, "tapewise: the main window is not built yet\n");
    return 1;
}
