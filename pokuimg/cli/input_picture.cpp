// Loading the source and applying SETTINGS and SOURCE, for render and convert.
#include "pokuimg/cli/input_picture.h"

#include "pokuimg/anim/frame_program.h"
#include "pokuimg/cli/pipes.h"
#include "pokuimg/cli/qt_part.h"
#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_file.h"

namespace poku::cli {

namespace {

// The source picture the flags name, and what comes with it; `frameCount` is set for --frames.
Result<Picture> loadSource(const std::string& path, const SourceFlags& flags, std::ostream& err,
                           SourceExtras& extras, int& frameCount) {
    if (!flags.frames() && !flags.fromFont()) {
        // Pictures other than the direct bitmaps go to the Qt part, loaded only for them.
        io::setOtherPictureDecoder(&decodeThroughQtPart);
        if (!isPipeName(path)) return io::loadPictureFile(path);
        const Result<Bytes> content = readStandardInput(io::kMaxPictureFileBytes);
        if (!content) return Result<Picture>::failure(io::kLoadFileMessage);
        return io::decodePicture(*content);
    }
    const QtPart* part = qtPart();
    if (flags.frames()) {
        if (part == nullptr) return Result<Picture>::failure(io::kLoadFileMessage);
        Result<io::FrameSheet> sheet = part->loadFrameSheet(path);
        if (!sheet) return Result<Picture>::failure(sheet.message);
        extras.animationLines = frameAnimationLines(sheet->delays);
        frameCount = sheet->frames;
        return Result<Picture>::of(std::move(sheet->sheet));
    }
    if (part == nullptr) return Result<Picture>::failure(kNoQtPart);
    Result<io::FontSheet> sheet = part->renderFontSheet(flags.fontRequest());
    if (!sheet) return Result<Picture>::failure("pokuimg-cli: " + sheet.message);
    for (const std::string& warning : sheet->warnings)
        err << warning << '\n';
    extras.fontCodes = std::move(sheet->codes);
    return Result<Picture>::of(std::move(sheet->sheet));
}

} // namespace

void printRefusal(std::ostream& err, const std::string& file, const std::string& message) {
    // The flags' own refusals name the program and the flag already.
    if (message.rfind("pokuimg-cli: ", 0) == 0)
        err << message << '\n';
    else
        err << "pokuimg-cli: " << file << ": " << message << '\n';
}

bool loadInputPicture(const std::string& path, const SettingsFlags& settings,
                      const SourceFlags& sourceFlags, std::ostream& err,
                      app::ConversionDocument& doc, SourceExtras& extras) {
    int frameCount = 0;
    SourceExtras loaded;
    Result<Picture> source = loadSource(path, sourceFlags, err, loaded, frameCount);
    if (!source) {
        printRefusal(err, path, source.message);
        return false;
    }
    // The settings go to a document that knows the picture's size only, so that a refusal copies
    // no picture; the picture follows, and with it the tile grid once more.
    app::ConversionDocument next;
    (void)next.setSourceSize(source->width, source->height);
    if (const Status applied = settings.apply(next); !applied) {
        err << applied.message << '\n';
        return false;
    }
    // One tile per frame (the flags allow no grid of their own beside --frames).
    const TileCounts grid = frameCount > 0 ? TileCounts{frameCount, 1} : next.tileGrid();
    next.setTransparentAsBackground(sourceFlags.alpha() == SourceFlags::Alpha::Background);
    (void)next.loadSource(std::move(*source));
    (void)next.setTileGrid(grid);
    doc = std::move(next);
    extras = std::move(loaded);
    return true;
}

bool loadInputPicture(const std::string& path, const SettingsFlags& settings, std::ostream& err,
                      app::ConversionDocument& doc) {
    const SourceFlags defaults;
    SourceExtras extras;
    return loadInputPicture(path, settings, defaults, err, doc, extras);
}

} // namespace poku::cli
