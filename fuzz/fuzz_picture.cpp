// Fuzz target: picture file contents through our loading paths (the direct bitmap readers, Qt's
// readers, the checks and limits) into a Picture. The file path and the in-memory path must agree:
// both refuse, or both give the same picture.
#include "pokuimg/io/picture_file.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = {name, nullptr};
    static auto app = std::make_unique<QGuiApplication>(argc, argv);
    static QTemporaryDir dir;
    const std::string path = dir.filePath("input").toStdString();

    auto fromMemory = poku::io::decodePicture(data, size);
    if (fromMemory) {
        const auto& p = *fromMemory;
        if (p.width < 1 || p.height < 1 ||
            p.pixels.size() != static_cast<size_t>(p.width) * p.height)
            __builtin_trap();
    }
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
        auto fromFile = poku::io::loadPictureFile(path);
        if (static_cast<bool>(fromFile) != static_cast<bool>(fromMemory)) __builtin_trap();
        if (fromFile && !(*fromFile == *fromMemory)) __builtin_trap();
    }
    return 0;
}
