// `Button5Click` without a window. Nothing is written until the writer has composed the whole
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

enum class Target { Missing, ReadWrite, Unusable };

// Whether the chosen name is an existing file that can be read and written, a name that can be
// created, or neither (a folder, a file without access, a folder that does not exist).
Target probeTarget(const std::string& path) {
    if (path.empty()) return Target::Unusable;
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode) && access(path.c_str(), R_OK | W_OK) == 0) return Target::ReadWrite;
        return Target::Unusable;
    }
    if (errno != ENOENT) return Target::Unusable;
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Target::Unusable;
    return Target::Missing;
}

ExportOutcome refuse(ExportPrompts& prompts, const std::string& text) {
    prompts.message(text);
    return ExportOutcome::Refused;
}

} // namespace

std::string exportfilter(int outformat) {
    switch (outformat) {
    case 0:
        return "OKU Image (*.img)|*.IMG";
    case 1:
        return "Pascal source (*.pas)|*.PAS";
    case 2:
        return "C source (*.c)|*.C";
    case 3:
        return "Assembler source (*.asm)|*.ASM";
    default:
        return "Casio file (*.cat)|*.CAT";
    }
}

ExportOutcome Button5Click(ConverterState& state, const Picture& source, int tilecols, int tilerows,
                           const ExportControls& controls, ExportPrompts& prompts,
                           Picture* preview) {
    ConversionSettings& s = state.settings;
    if (source.empty()) return refuse(prompts, kNoImageLoaded);

    ExportJob job;
    job.outformat = itemindex(outputFormatItems(), controls.outputFormat);
    s.mlcorder = job.outformat == 4 ? 1 : 0;
    if (job.outformat == -1) return refuse(prompts, kSelectFormat);
    if (s.colormode == 0) return refuse(prompts, kCantExportRgb);

    job.writeheader = controls.writeheader;
    job.appendfile = controls.appendfile;
    job.animlength = controls.linkanim ? state.anim.animsize : 0;
    job.fontlength = controls.linkfont ? state.font.fontcount : 0;

    const WarningList warnings =
        exportwarnings(s, job.outformat, controls, job.fontlength, job.animlength);
    job.warningcount = static_cast<uint16_t>(warnings.warningcount);
    if (warnings.warningcount > 0 && !prompts.confirmWarnings(warnings))
        return ExportOutcome::WarningsAborted;

    const auto name = prompts.saveName(exportfilter(job.outformat));
    if (!name) return ExportOutcome::Cancelled;
    job.file.path = *name;

    switch (probeTarget(job.file.path)) {
    case Target::ReadWrite:
        if (job.appendfile) {
            Result<Bytes> old = readFileBounded(job.file.path, kMaxAppendBytes);
            if (!old) return refuse(prompts, kUnableToWrite);
            job.file.content = std::move(*old);
        } else {
            WarningList overwrite;
            addwarning(overwrite, kOverwriteWarning);
            job.warningcount = static_cast<uint16_t>(overwrite.warningcount);
            if (!prompts.confirmOverwrite(overwrite)) return ExportOutcome::OverwriteDeclined;
        }
        break;
    case Target::Missing:
        break;
    case Target::Unusable:
        return refuse(prompts, kUnableToWrite);
    }

    // The export build of DestinationImage (with the MLC bit order for CAT/MLC).
    calcsize(s, state.modes, source.width, source.height, tilecols, tilerows, controls.geometry);
    Picture scratch;
    if (!preview || preview->width != source.width || preview->height != source.height) {
        scratch = Picture(source.width, source.height, 0x00FFFFFF);
        preview = &scratch;
    }
    s.buildimage = 1;
    const Status built = render(s, state.modes, state.gamma, source, *preview, tilecols, tilerows);
    s.buildimage = 0;
    if (!built) return refuse(prompts, built.message);

    job.datablock = exportdatablock(s, state, job.fontlength, job.animlength);
    bool compressed = false;
    if (controls.rle) {
        if (auto rle = rlecompress(job.datablock)) {
            job.datablock = std::move(*rle);
            compressed = true;
        }
    }
    job.datasize = static_cast<int32_t>(job.datablock.size());
    job.header = exportheader(s, job.fontlength > 0, job.animlength > 0, compressed, job.datasize);
    job.colormode = s.colormode;
    job.layers = s.layers;
    job.layersize = s.layersize;

    Status written;
    switch (job.outformat) {
    case 0:
        written = writebinary(job);
        break;
    case 1:
    case 2:
    case 3:
        written = writesource(job, job.outformat - 1, prompts);
        break;
    case 4:
        written = writemlc(job, prompts);
        break;
    default:
        written = writepicture(job, prompts);
        break;
    }
    if (!written) return refuse(prompts, written.message);
    const Status saved = saveFileAtomic(job.file.path, job.file.content);
    if (!saved) return refuse(prompts, saved.message);
    return ExportOutcome::Written;
}

} // namespace poku
