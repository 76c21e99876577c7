// The render command: the converter's load, gotnewdst and export build, without windows.
#include "pokuimg/cli/render_command.h"

#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/input_picture.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/core/filestore.h"
#include "pokuimg/core/render.h"
#include "pokuimg/io/picture_file.h"
#include "pokuimg/io/picture_memory.h"

#include <algorithm>
#include <thread>

namespace poku::cli {
namespace {

// One thread per processor, at most 8: the render is bound by memory long before that.
int renderThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(std::min(n, 8u));
}

} // namespace

int RenderCommand::run(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    SettingsFlags settings;
    std::string input, previewPath, imagePath;
    bool mlcOrder = false, flags = true;
    const auto usage = [&](const std::string& message) {
        err << message << '\n' << usageText();
        return kUsage;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (flags && a == "--") {
            flags = false;
            continue;
        }
        if (flags && a.size() > 1 && a[0] == '-') {
            switch (settings.take(args, i)) {
            case SettingsFlags::Take::Taken:
                continue;
            case SettingsFlags::Take::Usage:
                return usage("pokuimg-cli: " + settings.usageError());
            case SettingsFlags::Take::NotMine:
                break;
            }
            if (a == "--preview" || a == "--image") {
                if (i + 1 >= args.size()) return usage("pokuimg-cli: " + a + " needs a file name");
                (a == "--preview" ? previewPath : imagePath) = args[++i];
            } else if (a == "--mlc-order") {
                mlcOrder = true;
            } else {
                return usage("pokuimg-cli: unknown flag '" + a + "'");
            }
            continue;
        }
        if (!input.empty()) return usage("pokuimg-cli: render takes one INPUT picture");
        input = a;
    }
    if (input.empty()) return usage("pokuimg-cli: render needs an INPUT picture");

    InputPicture in;
    if (!loadInputPicture(input, settings, err, in)) return kRefused;
    ConverterState& state = in.state;
    Picture* source = &in.source;
    const RenderGrid* grid = &in.grid;
    state.settings.buildimage = 1;
    state.settings.mlcorder = mlcOrder ? 1 : 0;

    // As after loading a new source: the preview starts white, and pixels right of or below the
    // tile grid keep that colour. When the grid covers the whole picture every pixel gets a
    // colour of its own, and the source, not needed afterwards, is rendered in place.
    const bool covered =
        source->width % grid->tilecols == 0 && source->height % grid->tilerows == 0;
    Picture white;
    if (!covered) white = io::allocatePicture(source->width, source->height, 0xFFFFFF);
    Picture& preview = covered ? *source : white;
    const Status rendered = render(state.settings, state.modes, state.gamma, *source, preview,
                                   grid->tilecols, grid->tilerows, renderThreads());
    if (!rendered) {
        err << rendered.message << '\n';
        return kRefused;
    }
    if (!previewPath.empty()) {
        const Status saved = io::savePictureFile(previewPath, preview);
        if (!saved) {
            err << saved.message << '\n';
            return kRefused;
        }
    }
    if (!imagePath.empty()) {
        const Status saved = saveFileAtomic(imagePath, state.settings.imagebuff);
        if (!saved) {
            err << saved.message << '\n';
            return kRefused;
        }
    }
    return kDone;
}

} // namespace poku::cli
