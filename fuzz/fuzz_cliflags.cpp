// Fuzz target: the command line. Arguments are the input's lines; the first two bytes give a
// picture size. SETTINGS flags are read by their table and applied to a document of that size as
// `render` and `convert` do, and the whole line also goes through the dispatcher for the commands
// that need no picture.
#include "pokuimg/app/conversion_document.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/settings_flags.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int width = 1 + data[0] % 64, height = 1 + data[1] % 64;
    std::vector<std::string> args(1);
    for (size_t i = 2; i < size; ++i) {
        if (data[i] == '\n')
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    // Flags that name files are left out: the fuzzer must not read or write the file system.
    for (const auto& a : args)
        if (a.find("--sequence") == 0 || a.find("--gamma") == 0 || a.find("--save") == 0 ||
            a.find("-o") == 0 || a.find("--preview") == 0 || a.find("--image") == 0 ||
            a.find("--anim") == 0)
            return 0;

    poku::cli::SettingsFlags flags;
    (void)flags.read(args); // what was read before a usage error is applied
    poku::app::ConversionDocument doc;
    (void)doc.setSourceSize(width, height);
    const poku::TileCounts before = doc.tileGrid();
    const poku::Status applied = flags.apply(doc);
    const poku::TileCounts grid = doc.tileGrid();
    if (grid.cols < 1 || grid.rows < 1 || width % grid.cols || height % grid.rows) __builtin_trap();
    if (!applied && grid != before) __builtin_trap(); // a refusal changes nothing

    if (!args.empty() && (args[0] == "sequence" || args[0].rfind("--", 0) == 0)) {
        std::ostringstream out, err;
        (void)poku::cli::runCli(args, out, err);
    }
    return 0;
}
