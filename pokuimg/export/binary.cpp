// `writeBinaryImage`: the binary image file "OKUM20" with its directory of `ImageHeader` records,
// or the bare data block when no header is written.
#include "pokuimg/export/writers.h"

#include "base/byte_order.h"

#include <algorithm>
#include <cstring>

namespace poku {
namespace {

void appendData(Bytes& out, const ExportJob& job) {
    size_t n = std::min(job.dataBlock.size(), static_cast<size_t>(std::max(job.dataSize, 0)));
    out.insert(out.end(), job.dataBlock.begin(), job.dataBlock.begin() + static_cast<ptrdiff_t>(n));
}

void appendFileHeader(Bytes& out, uint16_t count) {
    out.insert(out.end(), kImgMagic, kImgMagic + 6);
    appendLe16(out, count);
}

} // namespace

Status writeBinaryImage(ExportJob& job) {
    Bytes& old = job.file.content;
    if (!job.writeHeader) {
        appendData(old, job);
        return Status::success();
    }
    if (old.empty()) {
        Bytes out;
        ImageHeader rec = job.header;
        rec.dataOffset = kImgFileHeaderSize + kImageHeaderSize;
        appendFileHeader(out, 1);
        appendImageHeader(out, rec);
        appendData(out, job);
        old = std::move(out);
        return Status::success();
    }

    // Appending: the directory grows by one record, so every old data block moves 18 bytes on.
    // The count in the file is checked against the file's real size before it is used.
    if (old.size() < kImgFileHeaderSize || std::memcmp(old.data(), kImgMagic, 6) != 0)
        return Status::failure(kInvalidImageFile);
    const size_t n = readLe16(old.data() + 6);
    const size_t directoryEnd = kImgFileHeaderSize + kImageHeaderSize * n;
    if (directoryEnd > old.size()) return Status::failure(kInvalidImageFile);
    // A full directory cannot take another record: the 16-bit count would wrap to 0.
    if (n == 0xFFFF) return Status::failure(kUnableToWrite);
    const size_t area = old.size() - directoryEnd;
    const uint64_t newOffset = kImgFileHeaderSize + kImageHeaderSize * (n + 1) + area;
    if (newOffset > UINT32_MAX) return Status::failure(kUnableToWrite);

    // In place, so that appending to a file held in memory costs no copy of it: the old records'
    // offsets move on, the new record goes in at the directory's end, the data block after all.
    // Everything that can fail (the memory) comes before the first change.
    ImageHeader rec = job.header;
    rec.dataOffset = static_cast<uint32_t>(newOffset);
    Bytes record;
    record.reserve(kImageHeaderSize);
    appendImageHeader(record, rec);
    const size_t dataSize =
        std::min(job.dataBlock.size(), static_cast<size_t>(std::max(job.dataSize, 0)));
    const size_t needed = old.size() + kImageHeaderSize + dataSize;
    if (needed > old.capacity()) old.reserve(std::max(needed, 2 * old.capacity()));
    writeLe16(old.data() + 6, static_cast<uint32_t>(n + 1));
    for (size_t i = 0; i < n; ++i) {
        uint8_t* offset = old.data() + kImgFileHeaderSize + kImageHeaderSize * i + 14;
        writeLe32(offset, readLe32(offset) + static_cast<uint32_t>(kImageHeaderSize));
    }
    old.insert(old.begin() + static_cast<ptrdiff_t>(directoryEnd), record.begin(), record.end());
    appendData(old, job);
    return Status::success();
}

} // namespace poku
