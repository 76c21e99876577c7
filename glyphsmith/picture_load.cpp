// Picture decoding through QImageReader, reading only the top-left corner the bitmap uses.
#include "glyphsmith/picture_load.h"

#include "base/bmp_runs.h"
#include "glyphsmith/model/bmp_check.h"
#include "glyphsmith/model/picture_map.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>

namespace glyphsmith {

namespace {

// A code stream read from the file's current position in blocks, so that following a long
// stream takes few reads.
class FileCodeSource : public poku::BmpCodeSource {
  public:
    explicit FileCodeSource(QFile& file) : file_(file) {}
    bool read(uint8_t* out, size_t count) override {
        for (; count > 0; --count, ++out) {
            if (!fill()) return false;
            *out = static_cast<uint8_t>(block_[pos_++]);
        }
        return true;
    }
    bool skip(size_t count) override {
        while (count > 0) {
            if (!fill()) return false;
            const size_t step = std::min(count, static_cast<size_t>(block_.size()) - pos_);
            pos_ += step;
            count -= step;
        }
        return true;
    }

  private:
    // Whether a byte is at hand, reading the next block when the last one is used up.
    bool fill() {
        if (pos_ < static_cast<size_t>(block_.size())) return true;
        constexpr qint64 kBlockBytes = 64 * 1024;
        block_ = file_.read(kBlockBytes);
        pos_ = 0;
        return !block_.isEmpty();
    }

    QFile& file_;
    QByteArray block_;
    size_t pos_ = 0;
};

// The BMP reader returns a file that ends early, or whose code stream skips pixels, at full
// size with the missing pixels holding whatever memory held before; such a file is refused
// before it is decoded, as are codings the reader misreads.
bool bmpFileRefused(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return true;
    const QByteArray head = file.read(static_cast<qint64>(kBmpCheckedHeadBytes));
    const std::span bytes(reinterpret_cast<const uint8_t*>(head.constData()),
                          static_cast<size_t>(head.size()));
    const BmpJudgement judged = judgeBmp(bytes, static_cast<uint64_t>(file.size()));
    switch (judged.verdict) {
    case BmpJudgement::Verdict::Read:
        return false;
    case BmpJudgement::Verdict::Refuse:
        return true;
    case BmpJudgement::Verdict::FollowRuns:
        break;
    }
    if (judged.runsStart > static_cast<uint64_t>(file.size()) ||
        !file.seek(static_cast<qint64>(judged.runsStart)))
        return true;
    FileCodeSource stream(file);
    return !poku::bmpRunsCover(stream, judged.width, judged.height, judged.rle4);
}

} // namespace

Bitmap bitmapFromImage(const QImage& image, int size) {
    if (image.isNull()) return Bitmap(size);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    poku::Picture picture;
    picture.width = std::min(argb.width(), size);
    picture.height = std::min(argb.height(), size);
    picture.pixels.reserve(static_cast<size_t>(picture.width * picture.height));
    constexpr int kBackground = 248;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const QRgb p = argb.pixel(x, y);
            const int a = qAlpha(p);
            auto over = [a](int c) { return (c * a + kBackground * (255 - a) + 127) / 255; };
            picture.pixels.push_back(static_cast<uint32_t>(
                (over(qRed(p)) << 16) | (over(qGreen(p)) << 8) | over(qBlue(p))));
        }
    }
    return mapPicture(picture, size);
}

std::optional<Bitmap> loadPictureFile(const QString& fileName, int size) {
    // Only plain files: opening a FIFO would wait for a writer, a device may never end.
    if (!QFileInfo(fileName).isFile()) return std::nullopt;
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    if (reader.format() == "bmp" && bmpFileRefused(fileName)) return std::nullopt;
    // Formats that can decode a part read only the corner that is used; the reader's allocation
    // limit refuses pictures too large to decode.
    const QSize full = reader.size();
    if (full.isValid() && reader.supportsOption(QImageIOHandler::ClipRect))
        reader.setClipRect(
            QRect(0, 0, std::min(full.width(), size), std::min(full.height(), size)));
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return bitmapFromImage(image, size);
}

} // namespace glyphsmith
