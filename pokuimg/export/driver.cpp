// The export driver. Nothing is written until the writer has composed the whole
// new file; the file is then saved in one atomic step, so a refusal or failure at any point
// leaves every file as it was.
#include "pokuimg/export/driver.h"

#include "base/file_read.h"

#include "pokuimg/core/render.h"
#include "pokuimg/export/rle.h"
#include "pokuimg/export/writers.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace poku {
namespace {

// Runs one export from its first checks to the kept output. It refuses a missing picture, a
// missing format or RGB mode before asking anything, then settles warnings, file name and
// overwriting, builds the image, packs the data block and hands an ExportJob to the format's
// writer. The overload that takes a Picture only wraps it in a render callback and calls the
// ExportPicture overload, which does the work. Old content must be in job.file.content before the
// writer runs. The result then goes to the store if there is one, else to saveFileAtomic.
enum class Target { Missing, ReadWrite, Unusable };

// Whether the chosen name is an existing file that can be read and written, a name that can be
// created, or neither (a folder, a file without access, a folder that does not exist).
Target probeTarget(const std::string& path) {
    if (path.empty()) return Target::Unusable;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        // Read access is required even when the file will only be replaced, so a write-only file
        // counts as unusable.
        if (S_ISREG(st.st_mode) && access(path.c_str(), R_OK | W_OK) == 0) return Target::ReadWrite;
        return Target::Unusable;
    }
    // Only ENOENT can mean a name that is free to create; other errors, such as a parent that is
    // not a folder, end here.
    if (errno != ENOENT) return Target::Unusable;
    const auto slash = path.rfind('/');
    // For example, "out.img" gives ".", "/out.img" gives "/" and "a/b/out.img" gives "a/b".
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    // stat also reports ENOENT when the folder itself is missing, so the folder has to be checked
    // before the name counts as creatable.
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Target::Unusable;
    return Target::Missing;
}

} // namespace

std::string exportFilter(OutputFormat format) {
    switch (format) {
    case OutputFormat::OkuImage:
        return "OKU Image (*.img)|*.IMG";
    case OutputFormat::PascalSource:
        return "Pascal source (*.pas)|*.PAS";
    case OutputFormat::CSource:
        return "C source (*.c)|*.C";
    case OutputFormat::AsmSource:
        return "Assembler source (*.asm)|*.ASM";
    // Both CAT formats share the filter returned after the switch.
    case OutputFormat::CatMlc:
    case OutputFormat::CatPicture:
        break;
    }
    return "Casio file (*.cat)|*.CAT";
}

ExportResult exportImage(const ConverterState& state, const Picture& source, TileCounts grid,
                         const ExportControls& controls, ExportPrompts& prompts, Picture* preview,
                         ExportFileStore* store) {
    ExportPicture picture;
    if (!source.empty()) {
        picture.width = source.width;
        picture.height = source.height;
    }
    // Captures by reference, so it must run before this function returns; the call below does
    // that.
    picture.render = [&](const ImageOutput& image) {
        Picture scratch;
        // The build needs a preview of the source's size to render into; without a matching one, a
        // temporary picture takes its place.
        if (!preview || preview->width != source.width || preview->height != source.height) {
            scratch = Picture(source.width, source.height, 0x00FFFFFF);
            preview = &scratch;
        }
        return render(state.settings, state.modes, state.gamma, source, grid, *preview, &image);
    };
    return exportImage(state, picture, grid, controls, prompts, store);
}

ExportResult exportImage(const ConverterState& state, const ExportPicture& picture, TileCounts grid,
                         const ExportControls& controls, ExportPrompts& prompts,
                         ExportFileStore* store) {
    const ConversionSettings& s = state.settings;
    ExportResult result;
    // Returns result as it stands, so a refusal after computeGeometry still carries the new
    // geometry.
    const auto refused = [&](const std::string& text) {
        prompts.message(text);
        result.outcome = ExportOutcome::Refused;
        return result;
    };
    const auto ended = [&](ExportOutcome outcome) {
        result.outcome = outcome;
        return result;
    };
    if (picture.width <= 0 || picture.height <= 0) return refused(kNoImageLoaded);
    // Must come before job.format is set, which dereferences this optional.
    if (!controls.outputFormat) return refused(kSelectFormat);
    if (s.colorMode == ColorMode::Rgb) return refused(kCantExportRgb);

    ExportJob job;
    job.format = *controls.outputFormat;
    job.writeHeader = controls.writeHeader;
    job.appendFile = controls.appendFile;
    // A length of 0 stands for "no block": exportDataBlock and the header flags both test for
    // lengths above 0, so a checked link with empty data adds nothing.
    job.animLength = controls.linkAnim ? state.anim.animSize : 0;
    job.fontLength = controls.linkFont ? state.font.fontCount : 0;

    const WarningList warnings = exportWarnings(s, state.modes, state.geometry, job.format,
                                                controls, job.fontLength, job.animLength);
    job.warningCount = static_cast<uint16_t>(warnings.warningCount);
    if (warnings.warningCount > 0 && !prompts.confirmWarnings(warnings))
        return ended(ExportOutcome::WarningsAborted);

    const auto name = prompts.saveName(exportFilter(job.format));
    if (!name) return ended(ExportOutcome::Cancelled);
    job.file.path = *name;

    const std::optional<ExportFileStore::Kind> stored =
        store ? store->probe(job.file.path) : std::nullopt;
    // The cast relies on Target and ExportFileStore::Kind listing Missing, ReadWrite and Unusable
    // in the same order; change both together.
    const Target target = stored ? static_cast<Target>(*stored) : probeTarget(job.file.path);
    bool readLater = false;
    switch (target) {
    case Target::ReadWrite:
        // Content held by the store is not fetched here; readLater tells store->write to supply it
        // when the writer's turn comes.
        if (job.appendFile && stored) {
            readLater = true;
        } else if (job.appendFile) {
            // Also reached with a store whose probe gave nothing: the disk file is read now and
            // passed to store->write as the content to extend.
            Result<Bytes> old = readFileBounded(job.file.path, kMaxAppendBytes);
            if (!old) return refused(kUnableToWrite);
            job.file.content = std::move(*old);
        } else {
            WarningList overwrite;
            addWarning(overwrite, kOverwriteWarning);
            // Replaces the count taken from exportWarnings. The old content is not loaded on this
            // path, so the writer starts from an empty file.
            job.warningCount = static_cast<uint16_t>(overwrite.warningCount);
            if (!prompts.confirmOverwrite(overwrite))
                return ended(ExportOutcome::OverwriteDeclined);
        }
        break;
    case Target::Missing:
        break;
    case Target::Unusable:
        return refused(kUnableToWrite);
    }

    // The export build of DestinationImage (with the MLC bit order for CAT/MLC).
    result.geometry = computeGeometry(s, state.modes, picture.width, picture.height, grid);
    const Geometry& g = *result.geometry;
    Bytes image;
    const ImageOutput build{g, job.format == OutputFormat::CatMlc, image};
    const Status built = picture.render(build);
    if (!built) return refused(built.message);

    // Everything but the writer is done before the old content is needed.
    job.dataBlock = exportDataBlock(image, state.font, state.anim, job.fontLength, job.animLength);
    bool compressed = false;
    // Compression covers the font and animation blocks too, as they are already in the data block.
    // When compressRle finds no gain, the raw block stays and kFlagRle stays clear.
    if (controls.rle) {
        if (auto rle = compressRle(job.dataBlock)) {
            job.dataBlock = std::move(*rle);
            compressed = true;
        }
    }
    // Taken after compression, so that dataSize and the header describe the bytes as stored.
    job.dataSize = static_cast<int32_t>(job.dataBlock.size());
    job.header = exportHeader(s, state.modes, g, job.fontLength > 0, job.animLength > 0, compressed,
                              job.dataSize);
    job.colorMode = s.colorMode;
    job.colorCount = colorCount(s, state.modes);
    job.layers = g.layers;
    job.layerSize = static_cast<int32_t>(g.layerSize);

    // Reads job when called, not when defined, so the store path can put the old content into
    // job.file.content first.
    const auto writeJob = [&]() -> Status {
        switch (job.format) {
        case OutputFormat::OkuImage:
            return writeBinaryImage(job);
        case OutputFormat::PascalSource:
            return writeSource(job, SourceLanguage::Pascal, prompts);
        case OutputFormat::CSource:
            return writeSource(job, SourceLanguage::C, prompts);
        case OutputFormat::AsmSource:
            return writeSource(job, SourceLanguage::Assembler, prompts);
        case OutputFormat::CatMlc:
            return writeMlc(job, prompts);
        case OutputFormat::CatPicture:
            break;
        }
        return writeCatPicture(job, prompts);
    };
    if (store) {
        // The content travels by move: into the store, back into job for the writer, then out
        // again through the callback's parameter.
        const Status kept = store->write(job.file.path, readLater, std::move(job.file.content),
                                         [&](Bytes& content) {
                                             job.file.content = std::move(content);
                                             const Status written = writeJob();
                                             content = std::move(job.file.content);
                                             return written;
                                         });
        if (!kept) return refused(kept.message);
        return ended(ExportOutcome::Written);
    }
    // Saving is reached only after the writer succeeds, so a failed writer leaves the disk
    // untouched.
    if (const Status written = writeJob(); !written) return refused(written.message);
    if (const Status saved = saveFileAtomic(job.file.path, job.file.content); !saved)
        return refused(saved.message);
    return ended(ExportOutcome::Written);
}

} // namespace poku
