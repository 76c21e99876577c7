// Writing out the hand-made test bitmaps.
#include "tests/support/hand_made_bmp.h"

namespace poku::test {

Bytes handMade(const HandMadeBmp& b) {
    constexpr uint32_t kSide = 2;
    const uint32_t headersEnd = static_cast<uint32_t>(14 + b.infoSize + b.afterHeader.size());
    Bytes out = {'B', 'M'};
    appendLe32(out, headersEnd + static_cast<uint32_t>(b.rows.size())); // file size
    appendLe32(out, 0);                                                 // reserved
    appendLe32(out, b.offset.value_or(headersEnd));
    Bytes info;
    appendLe32(info, b.infoSize);
    if (b.infoSize == 12) {
        appendLe16(info, kSide);
        appendLe16(info, kSide);
        appendLe16(info, 1); // planes
        appendLe16(info, b.bits);
    } else {
        appendLe32(info, kSide);
        appendLe32(info, b.topDown ? static_cast<uint32_t>(-int32_t{kSide}) : kSide);
        appendLe16(info, 1);
        appendLe16(info, b.bits);
        appendLe32(info, b.compression);
        appendLe32(info, static_cast<uint32_t>(b.rows.size()));
        appendLe32(info, 2835); // pixels per metre
        appendLe32(info, 2835);
        appendLe32(info, b.colours);
        appendLe32(info, 0); // important colours
        // The fields past these (OS/2 units, rendering and colour encoding; Windows masks,
        // colour space and profile) stay zero.
        info.resize(b.infoSize, 0);
    }
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), b.afterHeader.begin(), b.afterHeader.end());
    out.insert(out.end(), b.rows.begin(), b.rows.end());
    out.resize(out.size() - b.cut);
    return out;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

} // namespace poku::test
