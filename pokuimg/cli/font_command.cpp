// The font command: its flags read by their table, the sheet through io::renderFontSheet, the
// sheet file and the table.
#include "pokuimg/cli/font_command.h"

#include "base/atomic_file.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/font_flags.h"
#include "pokuimg/core/char_ranges.h"
#include "pokuimg/io/font_sheet.h"
#include "pokuimg/io/picture_file.h"

#include <QGuiApplication>

#include <optional>

namespace poku::cli {

void ensureFontRendering() {
    if (QGuiApplication::instance() != nullptr) return;
    // Qt's own notes (such as a missing runtime folder) are no concern of a batch run.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Fonts need the application object; the offscreen platform needs no display.
    static int argc = 3;
    static char name[] = "pokuimg-cli", platformFlag[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, platformFlag, platform, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

int FontCommand::run(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    auto usage = [&](const std::string& line) {
        err << "pokuimg-cli: " << line << '\n' << usageText();
        return kUsage;
    };
    // The font is counted once every flag is read; "--" is a flag like any other here.
    std::vector<std::string> positional;
    cmdline::Syntax syntax;
    syntax.dashDashEndsFlags = false;
    syntax.positional = [&positional](const std::string& arg) {
        positional.push_back(arg);
        return cmdline::kTaken;
    };
    const cmdline::FlagGroup table = fontFlags(arguments_);
    const cmdline::Parsed parsed = cmdline::parseArguments(args, 0, {&table}, syntax);
    if (parsed.error) return usage(parsed.error->text);
    if (positional.size() != 1) return usage("font takes one FONTFILE or FAMILY");
    if (!arguments_.haveSize) return usage("font needs --size PX");
    if (!arguments_.haveTiles) return usage("font needs --tile-size WxH");
    if (arguments_.chars.empty()) return usage("font needs --chars RANGES");
    if (arguments_.sheetPath.empty()) return usage("font needs -o SHEET.png|SHEET.bmp");
    Result<std::vector<uint8_t>> codes = parseCharRanges(arguments_.chars);
    if (!codes) return usage(codes.message);
    arguments_.request.font = positional[0];
    arguments_.request.codes = *codes;

    ensureFontRendering();
    Result<io::FontSheet> sheet = io::renderFontSheet(arguments_.request);
    if (!sheet) {
        err << "pokuimg-cli: " << sheet.message << '\n';
        return kRefused;
    }
    for (const std::string& warning : sheet->warnings)
        err << warning << '\n';
    if (Status saved = io::savePictureFile(arguments_.sheetPath, sheet->sheet); !saved) {
        err << saved.message << '\n';
        return kRefused;
    }
    if (!arguments_.tablePath.empty()) {
        if (Status saved =
                saveFileAtomic(arguments_.tablePath, charAssignmentText(sheet->codes) + "\n");
            !saved) {
            err << saved.message << '\n';
            return kRefused;
        }
    }
    return kDone;
}

} // namespace poku::cli
