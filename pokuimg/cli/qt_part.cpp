// The Qt part's functions, and its entry point: pokuimgQtPart in the module; in a program that
// links it (the library's users name pokuimgLinkedQtPart to the linker), it links itself in at
// start.
#include "pokuimg/cli/qt_part.h"

#include "pokuimg/cli/font_command.h"
#include "pokuimg/io/font_sheet.h"
#include "pokuimg/io/frame_sheet.h"
#include "pokuimg/io/qt_picture_decoder.h"

#include <QtGlobal>

namespace poku::cli {
namespace {

// Qt's decoders report their troubles (for example "libpng error") as Qt messages; a refused
// picture is reported with the loader's own message instead.
void quietQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

Result<Picture> decodeQuietly(const uint8_t* data, size_t size) {
    const QtMessageHandler previous = qInstallMessageHandler(quietQtMessage);
    Result<Picture> picture = io::decodeWithQt(data, size);
    qInstallMessageHandler(previous);
    return picture;
}

Result<io::FrameSheet> loadFramesQuietly(const std::string& path) {
    const QtMessageHandler previous = qInstallMessageHandler(quietQtMessage);
    Result<io::FrameSheet> sheet = io::loadFrameSheet(path);
    qInstallMessageHandler(previous);
    return sheet;
}

Result<io::FontSheet> renderFont(const io::FontSheetRequest& request) {
    ensureFontRendering();
    return io::renderFontSheet(request);
}

int runFont(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return FontCommand().run(args, out, err);
}

constexpr QtPart kPart = {&decodeQuietly, &runFont, &loadFramesQuietly, &renderFont};

} // namespace
} // namespace poku::cli

extern "C" __attribute__((visibility("default"))) const poku::cli::QtPart* pokuimgQtPart() {
    return &poku::cli::kPart;
}

#ifdef POKU_QT_PART_LINKED
extern "C" const int pokuimgLinkedQtPart = 1;
namespace {
[[maybe_unused]] const bool linkedIn = (poku::cli::linkQtPart(pokuimgQtPart()), true);
}
#endif
