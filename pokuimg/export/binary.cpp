// `writebinary`: the binary image file "OKUM20" with its directory of `timg` records, or the bare
// data block when no header is written.
#include "pokuimg/export/writers.h"

#include <algorithm>
#include <cstring>

namespace poku {
namespace {

void appendData(Bytes& out, const ExportJob& job) {
    size_t n = std::min(job.datablock.size(), static_cast<size_t>(std::max(job.datasize, 0)));
    out.insert(out.end(), job.datablock.begin(), job.datablock.begin() + static_cast<ptrdiff_t>(n));
}

void appendFileHeader(Bytes& out, uint16_t count) {
    out.insert(out.end(), kImgMagic, kImgMagic + 6);
    out.push_back(static_cast<uint8_t>(count & 0xFF));
    out.push_back(static_cast<uint8_t>(count >> 8));
}

} // namespace

Status writebinary(ExportJob& job) {
    Bytes& old = job.file.content;
    if (!job.writeheader) {
        appendData(old, job);
        return Status::success();
    }
    Bytes out;
    if (old.empty()) {
        timg rec = job.header;
        rec.imagebuff = kImgFileHeaderSize + kTimgSize;
        appendFileHeader(out, 1);
        appendtimg(out, rec);
        appendData(out, job);
        old = std::move(out);
        return Status::success();
    }

    // Appending: the directory grows by one record, so every old data block moves 18 bytes on.
    // The count in the file is checked against the file's real size before it is used.
    if (old.size() < kImgFileHeaderSize || std::memcmp(old.data(), kImgMagic, 6) != 0)
        return Status::failure(kInvalidImageFile);
    const size_t n = static_cast<size_t>(old[6] | (old[7] << 8));
    const size_t directoryEnd = kImgFileHeaderSize + kTimgSize * n;
    if (directoryEnd > old.size()) return Status::failure(kInvalidImageFile);
    // A full directory cannot take another record: the 16-bit count would wrap to 0.
    if (n == 0xFFFF) return Status::failure(kUnableToWrite);
    const size_t area = old.size() - directoryEnd;
    const uint64_t newOffset = kImgFileHeaderSize + kTimgSize * (n + 1) + area;
    if (newOffset > UINT32_MAX) return Status::failure(kUnableToWrite);

    out.reserve(old.size() + kTimgSize + job.datablock.size());
    appendFileHeader(out, static_cast<uint16_t>(n + 1));
    for (size_t i = 0; i < n; ++i) {
        timg rec = readtimg(old.data() + kImgFileHeaderSize + kTimgSize * i);
        rec.imagebuff += kTimgSize;
        appendtimg(out, rec);
    }
    timg rec = job.header;
    rec.imagebuff = static_cast<uint32_t>(newOffset);
    appendtimg(out, rec);
    out.insert(out.end(), old.begin() + static_cast<ptrdiff_t>(directoryEnd), old.end());
    appendData(out, job);
    old = std::move(out);
    return Status::success();
}

} // namespace poku
