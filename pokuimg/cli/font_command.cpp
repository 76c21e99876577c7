// The font command: flags, the sheet through io::renderFontSheet, the sheet file and the table.
#include "pokuimg/cli/font_command.h"

#include "pokuimg/cli/cli.h"
#include "pokuimg/core/char_ranges.h"
#include "base/atomic_file.h"
#include "pokuimg/io/font_sheet.h"
#include "pokuimg/io/picture_file.h"

#include <QGuiApplication>

#include <charconv>
#include <optional>

namespace poku::cli {

namespace {

std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

bool tileSize(const std::string& text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const auto a = wholeNumber(text.substr(0, x)), b = wholeNumber(text.substr(x + 1));
    if (!a || !b) return false;
    w = *a;
    h = *b;
    return true;
}

} // namespace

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
    io::FontSheetRequest request;
    std::string sheetPath, tablePath, chars;
    bool haveSize = false, haveTiles = false;
    std::vector<std::string> positional;
    auto usage = [&](const std::string& line) {
        err << "pokuimg-cli: " << line << '\n' << usageText();
        return kUsage;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i], value;
        bool inlineValue = false;
        if (flag.rfind("--", 0) == 0) {
            const size_t eq = flag.find('=');
            if (eq != std::string::npos) {
                value = flag.substr(eq + 1);
                flag = flag.substr(0, eq);
                inlineValue = true;
            }
        }
        const bool takesValue = flag == "--size" || flag == "--tile-size" || flag == "--chars" ||
                                flag == "--baseline" || flag == "-o" || flag == "--table";
        if (takesValue && !inlineValue) {
            if (i + 1 >= args.size()) return usage(flag + " needs a value");
            value = args[++i];
        }
        if (flag == "--size") {
            const auto px = wholeNumber(value);
            if (!px) return usage("--size takes a whole number of pixels, not '" + value + "'");
            request.pixelSize = *px;
            haveSize = true;
        } else if (flag == "--tile-size") {
            if (!tileSize(value, request.tileWidth, request.tileHeight))
                return usage("--tile-size takes WxH, not '" + value + "'");
            haveTiles = true;
        } else if (flag == "--chars") {
            chars = value;
        } else if (flag == "--baseline") {
            const auto row = wholeNumber(value);
            if (!row) return usage("--baseline takes a row number, not '" + value + "'");
            request.baseline = *row;
        } else if (flag == "-o") {
            sheetPath = value;
        } else if (flag == "--table") {
            tablePath = value;
        } else if (flag == "--bold" && !inlineValue) {
            request.bold = true;
        } else if (flag == "--no-antialias" && !inlineValue) {
            request.antialias = false;
        } else if (flag.size() > 1 && flag[0] == '-') {
            return usage("unknown flag '" + args[i] + "'");
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 1) return usage("font takes one FONTFILE or FAMILY");
    if (!haveSize) return usage("font needs --size PX");
    if (!haveTiles) return usage("font needs --tile-size WxH");
    if (chars.empty()) return usage("font needs --chars RANGES");
    if (sheetPath.empty()) return usage("font needs -o SHEET.png|SHEET.bmp");
    Result<std::vector<uint8_t>> codes = parseCharRanges(chars);
    if (!codes) return usage(codes.message);
    request.font = positional[0];
    request.codes = *codes;

    ensureFontRendering();
    Result<io::FontSheet> sheet = io::renderFontSheet(request);
    if (!sheet) {
        err << "pokuimg-cli: " << sheet.message << '\n';
        return kRefused;
    }
    for (const std::string& warning : sheet->warnings)
        err << warning << '\n';
    if (Status saved = io::savePictureFile(sheetPath, sheet->sheet); !saved) {
        err << saved.message << '\n';
        return kRefused;
    }
    if (!tablePath.empty()) {
        if (Status saved = saveFileAtomic(tablePath, charAssignmentText(sheet->codes) + "\n");
            !saved) {
            err << saved.message << '\n';
            return kRefused;
        }
    }
    return kDone;
}

} // namespace poku::cli
