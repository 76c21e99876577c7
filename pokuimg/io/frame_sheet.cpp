// Frames through QImageReader, which composes each GIF frame over the ones before it; the whole
// file is read with the loaders' size bound first.
#include "pokuimg/io/frame_sheet.h"

#include "base/file_read.h"
#include "pokuimg/io/limits.h"
#include "pokuimg/io/qimage_convert.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <memory>

namespace poku::io {

namespace {

Result<FrameSheet> refused() {
    return Result<FrameSheet>::failure(kLoadFileMessage);
}

// A reader over the file's bytes (kept alive by the returned buffer), or null.
struct OpenReader {
    QByteArray bytes;
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QImageReader> reader;
};

// The delay (1/100 s) of each frame of a GIF file, walking its blocks; empty when the file ends
// before its trailer or a block is malformed, so that a file cut short is refused whole.
std::vector<int> gifFrameDelays(const QByteArray& bytes) {
    const auto* d = reinterpret_cast<const uint8_t*>(bytes.constData());
    const size_t size = static_cast<size_t>(bytes.size());
    size_t pos = 13;
    if (size < pos) return {};
    if (d[10] & 0x80) pos += size_t{3} << ((d[10] & 7) + 1); // global colour table
    // Sub-blocks up to and including their zero-length terminator.
    auto skipSubBlocks = [&]() {
        while (pos < size && d[pos] != 0)
            pos += size_t{d[pos]} + 1;
        if (pos >= size) return false;
        ++pos;
        return true;
    };
    std::vector<int> delays;
    int pending = 0;
    while (pos < size) {
        const uint8_t block = d[pos++];
        if (block == 0x3B) return delays;
        if (block == 0x21) {
            if (pos + 1 > size) return {};
            const uint8_t label = d[pos++];
            if (label == 0xF9 && pos + 5 <= size && d[pos] >= 4)
                pending = d[pos + 2] | (d[pos + 3] << 8);
            if (!skipSubBlocks()) return {};
        } else if (block == 0x2C) {
            if (pos + 9 > size) return {};
            const uint8_t packed = d[pos + 8];
            pos += 9;
            if (packed & 0x80) pos += size_t{3} << ((packed & 7) + 1); // local colour table
            ++pos;                                                     // LZW minimum code size
            if (pos > size || !skipSubBlocks()) return {};
            delays.push_back(pending);
            pending = 0;
        } else {
            return {};
        }
    }
    return {};
}

bool openBytes(const uint8_t* data, size_t size, OpenReader& open) {
    if (size == 0 || size > kMaxPictureFileBytes || size > static_cast<size_t>(INT32_MAX))
        return false;
    QImageReader::setAllocationLimit(kQtAllocationLimitMiB);
    open.bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    open.buffer = std::make_unique<QBuffer>(&open.bytes);
    if (!open.buffer->open(QIODevice::ReadOnly)) return false;
    open.reader = std::make_unique<QImageReader>(open.buffer.get());
    open.reader->setDecideFormatFromContent(true);
    const QByteArray format = open.reader->format();
    return !format.isEmpty() && format != "ico" && format != "cur" && format != "icns";
}

bool openReader(const std::string& path, OpenReader& open) {
    const Result<Bytes> content = readFileBounded(path, kMaxPictureFileBytes);
    return content && openBytes(content->data(), content->size(), open);
}

Result<FrameSheet> readSheet(OpenReader& open);

} // namespace

int animationFrameCount(const std::string& path) {
    // Read from the file itself, not a copy of it: a reader without animation answers from the
    // file's first bytes, so a large still picture is not read whole only to count one frame.
    QFile file(QString::fromStdString(path));
    if (file.size() <= 0 || static_cast<uint64_t>(file.size()) > kMaxPictureFileBytes ||
        !file.open(QIODevice::ReadOnly))
        return 1;
    QImageReader::setAllocationLimit(kQtAllocationLimitMiB);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty() || format == "ico" || format == "cur" || format == "icns" ||
        !reader.supportsAnimation())
        return 1;
    const int count = reader.imageCount();
    return count > 1 ? count : 1;
}

Result<FrameSheet> loadFrameSheet(const std::string& path) {
    OpenReader open;
    if (!openReader(path, open)) return refused();
    return readSheet(open);
}

Result<FrameSheet> decodeFrameSheet(const uint8_t* data, size_t size) {
    OpenReader open;
    if (!openBytes(data, size, open)) return refused();
    return readSheet(open);
}

namespace {

Result<FrameSheet> readSheet(OpenReader& open) {
    QImageReader& reader = *open.reader;
    const QSize size = reader.size();
    const int announced = reader.supportsAnimation() ? reader.imageCount() : 1;
    if (!size.isValid() || announced < 1) return refused();
    const int64_t w = size.width(), h = size.height();
    if (!pictureSizeAllowed(w * announced, h)) return refused();

    // GIF delays come from the file itself: Qt's reader reports each delay one frame late.
    const bool gif = reader.format() == "gif";
    std::vector<int> gifDelays;
    if (gif) {
        gifDelays = gifFrameDelays(open.bytes);
        if (gifDelays.size() != static_cast<size_t>(announced)) return refused();
    }

    FrameSheet out;
    out.frameWidth = size.width();
    out.frameHeight = size.height();
    out.sheet = Picture(static_cast<int>(w * announced), size.height(), 0);
    for (int frame = 0; frame < announced; ++frame) {
        const QImage image = reader.read();
        if (image.isNull() || image.size() != size) return refused();
        const Picture picture = pictureFromImage(image);
        if (picture.empty()) return refused();
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                out.sheet.at(static_cast<int>(frame * w) + x, y) = picture.at(x, y);
        // The frames' transparent pixels stay transparent in the sheet.
        if (picture.hasTransparency()) {
            if (out.sheet.transparent.empty())
                out.sheet.transparent.assign(out.sheet.pixels.size(), 0);
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x)
                    if (picture.transparentAt(x, y))
                        out.sheet.transparent[static_cast<size_t>(y) * out.sheet.width +
                                              static_cast<size_t>(frame * w + x)] = 1;
        }
        out.delays.push_back(gif ? gifDelays[static_cast<size_t>(frame)]
                                 : std::max(reader.nextImageDelay(), 0) / 10);
    }
    out.frames = announced;
    return Result<FrameSheet>::of(std::move(out));
}

} // namespace

} // namespace poku::io
