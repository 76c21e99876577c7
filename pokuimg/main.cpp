// pokuimg: the converter's main window.
#include <cstdio>

int main() {
    std::fprintf(stderr, "pokuimg: the main window is not built yet; use pokuimg-cli.\n");
    return 1;
}
