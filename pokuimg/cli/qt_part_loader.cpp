// Finds the Qt part: the module's name beside the program (the build folder) and in the library
// folder the installation puts it in, relative to the program, so that an installed tree can be
// moved as a whole.
#include "pokuimg/cli/qt_part.h"

#include "pokuimg/io/limits.h"

#include <dlfcn.h>
#include <mutex>
#include <unistd.h>

#ifndef POKU_QT_PART_DIR
#define POKU_QT_PART_DIR "../lib/pokuimg"
#endif

namespace poku::cli {
namespace {

constexpr const char* kModuleName = "pokuimg-cli-qt.so";

const QtPart* linked = nullptr;

// The folder of the running program, with a trailing slash; empty when it cannot be told.
std::string programFolder() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
    path.resize(static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

const QtPart* loadModule() {
    const std::string folder = programFolder();
    if (folder.empty()) return nullptr;
    for (const std::string& candidate :
         {folder + kModuleName, folder + POKU_QT_PART_DIR + "/" + kModuleName}) {
        // Kept loaded for the rest of the process: Qt cannot be unloaded.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) continue;
        using Entry = const QtPart* (*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(module, "pokuimgQtPart"));
        if (entry != nullptr) return entry();
    }
    return nullptr;
}

} // namespace

void linkQtPart(const QtPart* part) {
    linked = part;
}

const QtPart* qtPart() {
    if (linked != nullptr) return linked;
    static const QtPart* const loaded = loadModule();
    return loaded;
}

Result<Picture> decodeThroughQtPart(const uint8_t* data, size_t size) {
    const QtPart* part = qtPart();
    if (part == nullptr) return Result<Picture>::failure(io::kLoadFileMessage);
    return part->decodePicture(data, size);
}

} // namespace poku::cli
