/*
 * Converts an emulation descriptor to its file form and back to editor lines. Both directions
 * share one layout: the 8-byte magic, four bytes for steps, layers, colours and mode, then the
 * sequence words, the layer pairs and two mask blocks. Reading fetches a bounded prefix and passes
 * it to the decoder, which keeps just the sequence and mode.
 */
#include "pokuimg/core/cmu.h"

#include "base/byte_order.h"
#include "base/file_read.h"
#include "pokuimg/core/sequence.h"

#include <cstring>

namespace poku {
namespace {

constexpr char kMagic[8] = {'Z', 'R', 'c', 'e', 'm', 'u', '1', '0'};
// The largest file a header can announce: 255 entries, 255 layers, 255 colours.
constexpr uint64_t kMaxCmuSize = 12 + 2 * 255 + 4 * 255 + 2 * 255;

} // namespace

// The three counts bound the loops unchecked, so they must fit the descriptor's arrays: 64 steps,
// 8 layers, 64 colours.
Bytes encodeCmu(const EmulationDescriptor& d) {
    Bytes out(kMagic, kMagic + 8);
    out.push_back(d.steps);
    out.push_back(d.layerCount);
    out.push_back(d.colorCount);
    out.push_back(d.mode);
    for (int i = 0; i < d.steps; ++i)
        appendLe16(out, d.sequence[i]);
    for (int i = 0; i < d.layerCount; ++i) {
        appendLe16(out, d.layerTable[i].value);
        appendLe16(out, d.layerTable[i].offset);
    }
    for (int i = 0; i < d.colorCount; ++i)
        out.push_back(d.colorMask[i]);
    for (int i = 0; i < d.colorCount; ++i)
        out.push_back(d.altMask[i]);
    return out;
}

Status writeCmu(const std::string& path, const EmulationDescriptor& d) {
    return saveFileAtomic(path, encodeCmu(d));
}

Result<CmuContent> decodeCmu(const Bytes& file) {
    if (file.size() < 12 || std::memcmp(file.data(), kMagic, 8) != 0)
        return Result<CmuContent>::failure(ErrorCode::InvalidFormat);
    const size_t steps = file[8], layers = file[9], colors = file[10];
    // A header with 3 steps, 3 layers and 7 colours needs 12 + 6 + 12 + 14 = 44 bytes. A shorter
    // file fails; extra bytes are ignored.
    if (file.size() < 12 + 2 * steps + 4 * layers + 2 * colors)
        return Result<CmuContent>::failure(ErrorCode::ReadFailed);
    CmuContent content;
    content.mode = file[11] >= 1 ? 1 : 0;
    // Only 64 entries have room; a file that announces more keeps its first 64.
    const size_t kept = steps < kMaxSequence ? steps : kMaxSequence;
    for (size_t i = 0; i < kept; ++i)
        content.lines.push_back(hexWord(readLe16(file.data() + 12 + 2 * i)));
    return Result<CmuContent>::of(std::move(content));
}

Result<CmuContent> readCmu(const std::string& path) {
    // Anything past the largest announceable content is never looked at.
    const Result<Bytes> in = readFilePrefix(path, kMaxCmuSize);
    // A file that is not found is reported like one with a wrong magic.
    if (!in)
        return Result<CmuContent>::failure(in.code == ErrorCode::NotFound ? ErrorCode::InvalidFormat
                                                                          : ErrorCode::ReadFailed);
    return decodeCmu(*in);
}

} // namespace poku
