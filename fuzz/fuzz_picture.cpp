// Fuzz target: picture file contents through our loading path (the direct bitmap reader, Qt's
// readers, the checks and limits) into a Picture.
#include "pokuimg/io/picture_file.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = {name, nullptr};
    static auto app = std::make_unique<QGuiApplication>(argc, argv);
    auto picture = poku::io::decodePicture(data, size);
    if (picture) {
        const auto& p = *picture;
        if (p.width < 1 || p.height < 1 || p.pixels.size() != static_cast<size_t>(p.width) * p.height)
            __builtin_trap();
    }
    return 0;
}
