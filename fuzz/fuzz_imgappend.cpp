// Fuzz target: the existing file that a binary export appends to. Whatever the old file holds,
// the result is either a refusal or a consistent file: one more record, every old data byte
// still where its moved record says, the new record pointing at the new data at the end.
#include "pokuimg/export/image_header.h"
#include "pokuimg/export/writers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    poku::ExportJob job;
    job.format = poku::OutputFormat::OkuImage;
    job.writeHeader = true;
    job.appendFile = true;
    job.file.content.assign(data, data + size);
    job.dataBlock = {1, 2, 3, 4, 5};
    job.dataSize = 5;
    const poku::Bytes old = job.file.content;
    if (old.empty()) return 0; // a new file, not an append
    poku::Status st = poku::writeBinaryImage(job);
    if (!st) {
        if (job.file.content != old) __builtin_trap(); // a refusal leaves the content alone
        return 0;
    }
    const poku::Bytes& out = job.file.content;
    const size_t n = static_cast<size_t>(old[6] | old[7] << 8);
    if (out.size() != old.size() + poku::kImageHeaderSize + 5) __builtin_trap();
    if (static_cast<size_t>(out[6] | out[7] << 8) != n + 1) __builtin_trap();
    const size_t oldEnd = poku::kImgFileHeaderSize + poku::kImageHeaderSize * n;
    const size_t newEnd = oldEnd + poku::kImageHeaderSize;
    if (std::memcmp(out.data() + newEnd, old.data() + oldEnd, old.size() - oldEnd) != 0)
        __builtin_trap();
    for (size_t i = 0; i < n; ++i) {
        poku::ImageHeader was = poku::readImageHeader(old.data() + poku::kImgFileHeaderSize +
                                                      poku::kImageHeaderSize * i);
        poku::ImageHeader now = poku::readImageHeader(out.data() + poku::kImgFileHeaderSize +
                                                      poku::kImageHeaderSize * i);
        if (now.dataOffset != static_cast<uint32_t>(was.dataOffset + poku::kImageHeaderSize))
            __builtin_trap();
        if (was.dataOffset >= oldEnd && was.dataOffset < old.size() &&
            out[now.dataOffset] != old[was.dataOffset])
            __builtin_trap();
    }
    poku::ImageHeader added =
        poku::readImageHeader(out.data() + poku::kImgFileHeaderSize + poku::kImageHeaderSize * n);
    if (added.dataOffset != out.size() - 5 ||
        std::memcmp(out.data() + added.dataOffset, job.dataBlock.data(), 5))
        __builtin_trap();
    return 0;
}
