// The render command: the converter's load, gotnewdst and export build, without windows.
#include "pokuimg/cli/render_command.h"

#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/core/filestore.h"
#include "pokuimg/core/render.h"
#include "pokuimg/io/picture_file.h"
#include "pokuimg/io/picture_memory.h"

#include <QtGlobal>

namespace poku::cli {
namespace {

// Qt's decoders report their troubles (for example "libpng error") as Qt messages; the command
// reports a refused picture with the loader's own message instead.
void quietQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

class QuietQtMessages {
  public:
    QuietQtMessages() : previous_(qInstallMessageHandler(quietQtMessage)) {}
    ~QuietQtMessages() { qInstallMessageHandler(previous_); }
    QuietQtMessages(const QuietQtMessages&) = delete;
    QuietQtMessages& operator=(const QuietQtMessages&) = delete;

  private:
    QtMessageHandler previous_;
};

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
                return usage(settings.usageError());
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

    Result<Picture> source = [&] {
        QuietQtMessages quiet;
        return io::loadPictureFile(input);
    }();
    if (!source) {
        err << source.message << '\n';
        return kRefused;
    }

    ConverterState state;
    Result<RenderGrid> grid = settings.apply(state, source->width, source->height);
    if (!grid) {
        err << grid.message << '\n';
        return kRefused;
    }
    state.settings.buildimage = 1;
    state.settings.mlcorder = mlcOrder ? 1 : 0;

    // As after loading a new source: the preview starts white.
    Picture preview = io::allocatePicture(source->width, source->height, 0xFFFFFF);
    const Status rendered = render(state.settings, state.modes, state.gamma, *source, preview,
                                   grid->tilecols, grid->tilerows);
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
