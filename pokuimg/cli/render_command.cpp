// The render command: the converter's load, new source and export build, without windows. For
// the common case (an uncompressed 24- or 32-bit bitmap in, a bitmap or PNG preview out) the
// picture is read, rendered and written a band of rows at a time, so that the preview is on its
// way to the disk while later bands are still read.
#include "pokuimg/cli/render_command.h"

#include "base/atomic_file.h"
#include "base/large_pages.h"
#include "pokuimg/cli/band_build.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/convert_batch.h"
#include "pokuimg/cli/input_picture.h"
#include "pokuimg/cli/pipes.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/core/render.h"
#include "pokuimg/io/bmp_writer.h"
#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_file.h"
#include "pokuimg/io/png_writer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace poku::cli {
namespace {

// `message`, a save's failure, with the reason when the folder is missing.
std::string writeFailure(const std::string& path, const std::string& message) {
    if (const auto folder = missingFolderOf(path)) return message + " (no folder " + *folder + ")";
    return message;
}

// The image bytes saved to `path` (none: not asked for; "-": standard output).
int saveImage(const std::string& path, const Bytes& image, std::ostream& out, std::ostream& err) {
    if (path.empty()) return kDone;
    if (isPipeName(path)) {
        if (writeAll(out, image.data(), image.size())) return kDone;
        printRefusal(err, "standard output", kUnableToWrite);
        return kRefused;
    }
    if (const Status saved = saveFileAtomic(path, image); !saved) {
        printRefusal(err, path, writeFailure(path, saved.message));
        return kRefused;
    }
    return kDone;
}

// Whether `path` names a file savePictureFile writes as it says: a BMP or PNG name, or a name
// without extension (written as BMP).
bool previewNameWritable(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0) return true;
    std::string ext = base.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".bmp" || ext == ".png";
}

// Pixels per band of the streamed render (1 MiB of preview): small enough that the first band
// reaches the file at once, large enough to keep write calls few.
constexpr size_t kBandPixels = size_t{1} << 18;
constexpr size_t kLargePage = size_t{2} << 20;

// The streamed render of a bitmap: workers take bands in order, each reads its rows into a free
// slot, renders them in place and encodes them there; the calling thread hands the slots to the
// streamed save in band order. A bitmap preview goes bottom band first, its rows stored
// bottom-up as in the file; a PNG preview top band first, each band deflated by its worker. A
// slot is reused once its band is written, so at most two bands per worker are in memory.
class BandStream {
  public:
    enum class Outcome { Saved, Failed, NotEncoded };

    // `png` null: a bitmap preview.
    BandStream(const io::DirectBmpFile& file, BandRender& render, int threads, io::PngEncoder* png)
        : file_(file), render_(render), png_(png), width_(file.width()), height_(file.height()) {
        const size_t w = static_cast<size_t>(width_);
        bandRows_ = static_cast<int>(std::clamp<size_t>(kBandPixels / w, 1, height_));
        bands_ = (height_ + bandRows_ - 1) / bandRows_;
        threads_ = std::clamp(threads, 1, bands_);
        const int slots = std::min(bands_, 2 * threads_);
        slots_.resize(static_cast<size_t>(slots));
        // One block for every slot and every worker's stored rows, on large pages where there
        // are: fresh memory is touched once, and its page faults are what small pictures wait
        // for most.
        const size_t slotWords = static_cast<size_t>(bandRows_) * w;
        scratchBytes_ = (static_cast<size_t>(bandRows_) * file.rowBytes() + 63) / 64 * 64;
        const size_t used = 4 * slotWords * slots + scratchBytes_ * threads_;
        const size_t blockBytes = (used + kLargePage - 1) / kLargePage * kLargePage;
        block_.reset(static_cast<uint32_t*>(std::aligned_alloc(kLargePage, blockBytes)));
        if (!block_) throw std::bad_alloc();
        adviseLargePages(block_.get(), blockBytes);
        for (int k = 0; k < slots; ++k) {
            slots_[static_cast<size_t>(k)].band = k;
            // Not cleared: every band writes all of its rows before they are written out.
            slots_[static_cast<size_t>(k)].pixels = block_.get() + slotWords * k;
        }
        scratch_ = reinterpret_cast<uint8_t*>(block_.get() + slotWords * slots);
    }

    // Streams the preview of `input` to `path`. Failed after printing the failure on `err`;
    // NotEncoded, with nothing printed, when a band could not be encoded as PNG.
    Outcome save(const std::string& input, const std::string& path, std::ostream& err) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads_; ++t) {
            try {
                workers.emplace_back([this, t] { work(scratch_ + scratchBytes_ * t); });
            } catch (const std::system_error&) {
                break; // fewer workers; without any the saving thread renders each band itself
            }
        }
        const Status saved = saveFileAtomicStreamed(path, [&](const SaveSink& sink) {
            if (png_) {
                const Bytes head = png_->head();
                if (!sink(head.data(), head.size())) return false;
            } else {
                const auto head = io::bmp32Header(width_, height_);
                if (!sink(head.data(), head.size())) return false;
            }
            for (int k = 0; k < bands_; ++k) {
                Slot& slot = slotOf(k);
                if (workers.empty()) {
                    if (!produce(k, slot, scratch_)) return false;
                } else {
                    std::unique_lock lock(mutex_);
                    filled_.wait(lock, [&] { return stopped_ || (slot.band == k && slot.ready); });
                    if (stopped_) return false;
                }
                bool written;
                if (png_) {
                    written = sink(slot.png.chunk.data(), slot.png.chunk.size());
                    png_->addBand(slot.png);
                } else {
                    written = sink(reinterpret_cast<const uint8_t*>(slot.pixels),
                                   4 * static_cast<size_t>(rowsOf(k)) * width_);
                }
                std::lock_guard lock(mutex_);
                if (!written) {
                    stop(nullptr);
                    return false;
                }
                slot.ready = false;
                slot.band = k + static_cast<int>(slots_.size());
                freed_.notify_all();
            }
            if (png_) {
                const Bytes tail = png_->tail();
                if (!sink(tail.data(), tail.size())) return false;
            }
            return true;
        });
        {
            std::lock_guard lock(mutex_);
            stop(nullptr); // workers waiting for a slot that is never freed end as well
        }
        for (std::thread& worker : workers)
            worker.join();
        if (failure_ == kNotEncoded) return Outcome::NotEncoded;
        if (failure_ != nullptr) {
            printRefusal(err, input, failure_);
            return Outcome::Failed;
        }
        if (!saved) {
            printRefusal(err, path, writeFailure(path, saved.message));
            return Outcome::Failed;
        }
        return Outcome::Saved;
    }

  private:
    static constexpr const char* kNotEncoded = "not encoded";

    struct Slot {
        uint32_t* pixels = nullptr; // the band's rows, in the file's order
        io::PngBand png;            // a PNG preview's encoded band
        int band = 0;               // the band the slot holds or waits for
        bool ready = false;
    };
    Slot& slotOf(int band) { return slots_[static_cast<size_t>(band) % slots_.size()]; }
    // The first picture row of a band and its number of rows.
    int topOf(int band) const {
        return png_ ? band * bandRows_ : std::max(height_ - (band + 1) * bandRows_, 0);
    }
    int rowsOf(int band) const { return std::min(bandRows_, height_ - band * bandRows_); }

    // Ends the stream, with the message of the first failure that is not the save's own.
    void stop(const char* message) {
        if (!stopped_) failure_ = message;
        stopped_ = true;
        filled_.notify_all();
        freed_.notify_all();
    }

    // `scratch`: this worker's stored rows.
    void work(uint8_t* scratch) {
        for (;;) {
            const int k = next_.fetch_add(1);
            if (k >= bands_) return;
            Slot& slot = slotOf(k);
            {
                std::unique_lock lock(mutex_);
                freed_.wait(lock, [&] { return stopped_ || slot.band == k; });
                if (stopped_) return;
            }
            if (!produce(k, slot, scratch)) return;
        }
    }

    // Band `band` filled and marked ready, or the stream stopped with the reason.
    bool produce(int band, Slot& slot, uint8_t* scratch) {
        const char* failed = nullptr;
        try {
            failed = fill(band, slot, scratch);
        } catch (const std::bad_alloc&) {
            failed = kImageTooLarge;
        }
        std::lock_guard lock(mutex_);
        if (failed != nullptr) {
            stop(failed);
            return false;
        }
        slot.ready = true;
        filled_.notify_all();
        return true;
    }

    // Band `band` read, rendered and encoded in `slot`; the failure's message otherwise.
    const char* fill(int band, Slot& slot, uint8_t* scratch) {
        const int rows = rowsOf(band), top = topOf(band), bottom = top + rows;
        const size_t w = static_cast<size_t>(width_);
        if (png_) {
            uint32_t* pixels = slot.pixels;
            const auto stride = static_cast<ptrdiff_t>(w);
            if (!file_.readRows(top, rows, pixels, stride, scratch)) return io::kLoadFileMessage;
            render_.renderRows(pixels, pixels, stride, top, bottom);
            if (!png_->encodeRows(pixels, stride, rows, band == bands_ - 1, slot.png))
                return kNotEncoded;
            return nullptr;
        }
        // Picture row `top` is the slot's last row.
        uint32_t* topRow = slot.pixels + static_cast<size_t>(rows - 1) * w;
        const ptrdiff_t stride = -static_cast<ptrdiff_t>(w);
        if (!file_.readRows(top, rows, topRow, stride, scratch)) return io::kLoadFileMessage;
        render_.renderRows(topRow, topRow, stride, top, bottom);
        io::toBmp32Pixels(slot.pixels, static_cast<size_t>(rows) * w);
        return nullptr;
    }

    const io::DirectBmpFile& file_;
    BandRender& render_;
    io::PngEncoder* png_;
    const int width_, height_;
    int bandRows_ = 1, bands_ = 1, threads_ = 1;
    struct Free {
        void operator()(uint32_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint32_t, Free> block_;
    uint8_t* scratch_ = nullptr; // the workers' stored rows, scratchBytes_ each
    size_t scratchBytes_ = 0;
    std::vector<Slot> slots_;
    std::atomic<int> next_{0};
    std::mutex mutex_;
    std::condition_variable filled_, freed_;
    bool stopped_ = false;          // guarded by mutex_, as failure_
    const char* failure_ = nullptr; // a load or render failure, reported instead of the save's
};

// The outcome of a render that built no DestinationImage (`output` null): refused when the image
// could not have been built, as the render with it would have been after the same checks.
Status unbuilt(Status rendered, const Geometry& geometry, const ImageOutput* output) {
    if (rendered && output == nullptr && !geometry.buildable()) return geometry.status;
    return rendered;
}

// The render command for a bitmap the loader decodes straight from the file and a bitmap or PNG
// preview; nothing when the usual path must decide.
std::optional<int> renderStreamed(const std::string& input, const SettingsFlags& settings,
                                  const std::string& previewPath, const std::string& imagePath,
                                  bool mlcOrder, std::ostream& out, std::ostream& err) {
    if (isPipeName(previewPath) || isPipeName(input)) return std::nullopt;
    const bool preview = !previewPath.empty(), png = preview && io::pngFileName(previewPath);
    const io::DirectBmpFile file(input);
    if (!file.ok()) return std::nullopt;
    if (preview && (png ? !io::PngEncoder::encodable(file.width(), file.height())
                        : !io::bmp32Encodable(file.width(), file.height())))
        return std::nullopt;
    app::ConversionDocument doc;
    (void)doc.setSourceSize(file.width(), file.height());
    if (const Status applied = settings.apply(doc); !applied) {
        err << applied.message << '\n'; // naming the program and the flag already
        return kRefused;
    }
    Bytes image;
    const ImageOutput build{doc.geometry(), mlcOrder, image};
    // A preview alone builds no DestinationImage, but is refused as the build would be.
    const ImageOutput* output = imagePath.empty() ? nullptr : &build;
    const auto prepare = [&](BandRender& render, const ImageOutput* into) {
        return unbuilt(render.prepare(doc.settings(), doc.modes(), doc.gamma(), file.width(),
                                      file.height(), doc.tileGrid(), into),
                       doc.geometry(), into);
    };
    BandRender render;
    if (!preview) {
        // Only DestinationImage: the rows are rendered on every core and dropped.
        Status built = prepare(render, &build);
        if (built) built = renderFileBands(file, render, renderThreads());
        if (!built) {
            printRefusal(err, input, built.message);
            return kRefused;
        }
    }
    // A PNG preview takes the render's palette; should a pixel ever fall outside it, the preview
    // is made again as RGB.
    for (bool palette = png; preview; palette = false) {
        const Status prepared = prepare(render, output);
        if (!prepared) {
            printRefusal(err, input, prepared.message);
            return kRefused;
        }
        std::optional<io::PngEncoder> encoder;
        if (png)
            encoder.emplace(file.width(), file.height(),
                            palette ? render.previewColours() : std::vector<uint32_t>{});
        BandStream stream(file, render, renderThreads(), encoder ? &*encoder : nullptr);
        const BandStream::Outcome outcome = stream.save(input, previewPath, err);
        if (outcome == BandStream::Outcome::Saved) break;
        if (outcome == BandStream::Outcome::Failed) return kRefused;
        if (!palette) {
            printRefusal(err, previewPath, kUnableToWrite);
            return kRefused;
        }
    }
    return saveImage(imagePath, image, out, err);
}

} // namespace

cmdline::FlagGroup RenderCommand::flags() {
    using cmdline::Flag;
    return {"render    converts INPUT once, as the main window's Destination view shows it.",
            24,
            {Flag::text("--preview", "OUT.bmp|OUT.png",
                        "the destination picture (BMP: 32 bits per pixel)", previewPath_)
                 .missing("needs a file name")
                 .exactOnly()
                 .gap(3),
             Flag::text("--image", "OUT.bin", "the layered one-bit image bytes, without header",
                        imagePath_)
                 .missing("needs a file name")
                 .exactOnly(),
             Flag::toggle("--mlc-order", "those bytes in the order of the CAT/MLC export", [this] {
                 mlcOrder_ = true;
             }).exactOnly()}};
}

int RenderCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto usage = [&err](const std::string& message) { return usageError(err, message); };
    cmdline::Syntax syntax;
    syntax.positional = cmdline::onePositional(input_, "render takes one INPUT picture");
    const cmdline::FlagGroup ownFlags = flags(), settingsFlags = settings_.flags(),
                             sourceFlags = source_.flags();
    const cmdline::Parsed parsed =
        cmdline::parseArguments(args, 0, {&settingsFlags, &sourceFlags, &ownFlags}, syntax);
    if (parsed.error) return usage(parsed.error->text);
    if (const auto wrong = source_.check("render", !input_.empty(), false, false, settings_))
        return usage(wrong->text);
    if (isPipeName(previewPath_) && isPipeName(imagePath_))
        return usage("render writes one of --preview and --image to standard output, not both");
    if (!isPipeName(previewPath_) && !previewNameWritable(previewPath_))
        return usage("--preview writes .bmp or .png files, not '" + previewPath_ + "'");
    // A bitmap read straight from its file has no transparent pixels: --alpha changes nothing
    // there.
    if (!source_.frames() && !source_.fromFont())
        if (const std::optional<int> streamed =
                renderStreamed(input_, settings_, previewPath_, imagePath_, mlcOrder_, out, err))
            return *streamed;

    app::ConversionDocument doc;
    SourceExtras extras;
    if (!loadInputPicture(input_, settings_, source_, err, doc, extras)) return kRefused;
    // SETTINGS only accept a tile grid that divides the picture, so every pixel gets a colour of
    // its own and the source, not needed afterwards, is rendered in place.
    Bytes image;
    if (const Status rendered = doc.renderInPlace(image, mlcOrder_, renderThreads()); !rendered) {
        printRefusal(err, input_.empty() ? source_.fontRequest().font : input_, rendered.message);
        return kRefused;
    }
    const Picture preview = doc.releaseSource();
    if (isPipeName(previewPath_)) {
        // A PNG, written as it is encoded.
        const bool written = io::writePng(
            preview, [&out](const uint8_t* data, size_t size) { return writeAll(out, data, size); },
            renderThreads());
        if (!written) {
            printRefusal(err, "standard output", kUnableToWrite);
            return kRefused;
        }
    } else if (!previewPath_.empty()) {
        const Status saved = io::savePictureFile(previewPath_, preview);
        if (!saved) {
            printRefusal(err, previewPath_, writeFailure(previewPath_, saved.message));
            return kRefused;
        }
    }
    return saveImage(imagePath_, image, out, err);
}

} // namespace poku::cli
