#include <cstdio>

int main() {
    std::fprintf(stderr, "tapewise: the window is not built yet\n");
    return 1;
}
