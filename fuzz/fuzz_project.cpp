// Fuzz target: any text through the project file reader; a project it accepts must write and
// read back to the same project.
#include "pokuimg/app/project_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto project = poku::app::parseProject(text);
    if (project) {
        const auto again = poku::app::parseProject(poku::app::projectText(*project));
        if (!again || !(*again == *project)) __builtin_trap();
    }
    return 0;
}
