// Fuzz target: the existing file that a binary export appends to. Whatever the old file holds,
// the result is either a refusal or a consistent file: one more record, every old data byte
// still where its moved record says, the new record pointing at the new data at the end.
#include "pokuimg/export/timg.h"
#include "pokuimg/export/writers.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    poku::ExportJob job;
    job.outformat = 0;
    job.writeheader = true;
    job.appendfile = true;
    job.file.content.assign(data, data + size);
    job.datablock = {1, 2, 3, 4, 5};
    job.datasize = 5;
    const poku::Bytes old = job.file.content;
    if (old.empty()) return 0; // a new file, not an append
    poku::Status st = poku::writebinary(job);
    if (!st) {
        if (job.file.content != old) __builtin_trap(); // a refusal leaves the content alone
        return 0;
    }
    const poku::Bytes& out = job.file.content;
    const size_t n = static_cast<size_t>(old[6] | old[7] << 8);
    if (out.size() != old.size() + poku::kTimgSize + 5) __builtin_trap();
    if (static_cast<size_t>(out[6] | out[7] << 8) != n + 1) __builtin_trap();
    const size_t oldEnd = poku::kImgFileHeaderSize + poku::kTimgSize * n;
    const size_t newEnd = oldEnd + poku::kTimgSize;
    if (std::memcmp(out.data() + newEnd, old.data() + oldEnd, old.size() - oldEnd) != 0) __builtin_trap();
    for (size_t i = 0; i < n; ++i) {
        poku::timg was = poku::readtimg(old.data() + poku::kImgFileHeaderSize + poku::kTimgSize * i);
        poku::timg now = poku::readtimg(out.data() + poku::kImgFileHeaderSize + poku::kTimgSize * i);
        if (now.imagebuff != static_cast<uint32_t>(was.imagebuff + poku::kTimgSize)) __builtin_trap();
        if (was.imagebuff >= oldEnd && was.imagebuff < old.size() && out[now.imagebuff] != old[was.imagebuff])
            __builtin_trap();
    }
    poku::timg added = poku::readtimg(out.data() + poku::kImgFileHeaderSize + poku::kTimgSize * n);
    if (added.imagebuff != out.size() - 5 || std::memcmp(out.data() + added.imagebuff, job.datablock.data(), 5))
        __builtin_trap();
    return 0;
}
