// Bitmap composition for the I/O tests, and the QGuiApplication the clipboard tests need.
#include "io_support.h"

#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <fstream>
#include <memory>
#include <random>

#include <iomanip>

namespace poku {
// Lives in the namespace of Picture so that googletest finds it by argument-dependent lookup when
// a comparison fails. It prints the size and at most 64 pixels, which keeps messages for large
// pictures readable.
void PrintTo(const Picture& picture, std::ostream* os) {
    *os << picture.width << "x" << picture.height << " {" << std::hex;
    // The width set by setw lasts for one output only, so it is set again for each pixel, after
    // the separator.
    for (size_t i = 0; i < picture.pixels.size() && i < 64; ++i)
        *os << (i ? " " : "") << std::setw(6) << std::setfill('0') << picture.pixels[i];
    *os << std::dec << (picture.pixels.size() > 64 ? " ...}" : "}");
}
} // namespace poku

namespace poku::test {
namespace {

// Writes everything before the pixels. With a 40-byte header the pixels start at 14 + 40 = 54, or
// at 66 when 12 bytes of masks follow it; a longer header has the masks inside its own size, so
// nothing is added.
Bytes headers(const BmpLayout& layout, uint32_t pixelBytes) {
    const bool withMasks = layout.masks && layout.infoSize == 40;
    const uint32_t offset = 14 + layout.infoSize + (withMasks ? 12 : 0);
    Bytes b;
    b.push_back('B');
    b.push_back('M');
    appendLe32(b, offset + pixelBytes);
    appendLe32(b, 0);
    appendLe32(b, offset);
    appendLe32(b, layout.infoSize);
    appendLe32(b, static_cast<uint32_t>(layout.width));
    // A negative height, which marks top-down rows, is stored as two's complement: -29 becomes
    // 0xFFFFFFE3.
    appendLe32(b, static_cast<uint32_t>(layout.height));
    appendLe16(b, 1);
    appendLe16(b, layout.bitCount);
    appendLe32(b, layout.compression);
    appendLe32(b, pixelBytes);
    appendLe32(b, 2835);
    appendLe32(b, 2835);
    appendLe32(b, 0);
    appendLe32(b, 0);
    // Longer headers get the mask values whether or not layout.masks is set, because the fields
    // exist there anyway.
    if (layout.infoSize > 40 || withMasks) {
        appendLe32(b, layout.redMask);
        appendLe32(b, layout.greenMask);
        appendLe32(b, layout.blueMask);
    }
    // In longer headers the masks are the header's first fields after the 40 bytes; after a
    // 40-byte header they follow it.
    while (b.size() < 14 + layout.infoSize + (withMasks ? 12 : 0))
        b.push_back(0);
    return b;
}

// The QGuiApplication of the test binary (offscreen platform), for the clipboard.
class GuiEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // QGuiApplication keeps references to argc and argv, so they must outlive it; static
        // storage ensures that.
        static int argc = 1;
        static char name[] = "io_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QGuiApplication> app_;
};

// The initialiser registers the environment before main runs the tests. Googletest takes ownership
// and deletes it, so nothing here may.
[[maybe_unused]] const auto* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

// The loops follow the picture's size, and only the sign of layout.height matters here, so the
// layout must state the same dimensions for the header to match the rows.
Bytes composeBmp(const BmpLayout& layout, const Picture& picture) {
    const int bytesPerPixel = layout.bitCount / 8;
    // Rows are rounded up to a multiple of 4 bytes: 37 pixels at 24 bits take 111 bytes and are
    // stored in 112.
    const size_t stride = (static_cast<size_t>(picture.width) * bytesPerPixel + 3) / 4 * 4;
    Bytes b = headers(layout, static_cast<uint32_t>(stride * picture.height));
    for (int i = 0; i < picture.height; ++i) {
        const int y = layout.height < 0 ? i : picture.height - 1 - i;
        const size_t start = b.size();
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t c = picture.at(x, y);
            if (layout.bitCount == 16) {
                const uint32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, bl = c & 0xFF;
                // Packs to 5-6-5, so 0xFF8040 becomes 31, 32 and 8, or 0xFC08. The low bits are
                // lost, and reading back cannot restore them exactly.
                appendLe16(b, ((r >> 3) << 11) | ((g >> 2) << 5) | (bl >> 3));
            } else {
                b.push_back(static_cast<uint8_t>(c));
                b.push_back(static_cast<uint8_t>(c >> 8));
                b.push_back(static_cast<uint8_t>(c >> 16));
                if (layout.bitCount == 32) b.push_back(0x80); // alpha, to be ignored
            }
        }
        while (b.size() - start < stride)
            b.push_back(0);
    }
    return b;
}

// The size fields count no pixel bytes, while width and height still declare the rows.
Bytes bmpHeaderOnly(const BmpLayout& layout) {
    return headers(layout, 0);
}

// At 24 bits its 9-byte rows need 3 bytes of padding, so padding is exercised too.
Picture samplePicture() {
    Picture p(3, 2);
    p.at(0, 0) = 0x000000;
    p.at(1, 0) = 0xFFFFFF;
    p.at(2, 0) = 0xFF0000;
    p.at(0, 1) = 0x00FF00;
    p.at(1, 1) = 0x0000FF;
    p.at(2, 1) = 0xFFFF00;
    return p;
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    // Binary mode prevents newline translation from altering the bytes. The stream closes on
    // return, so the file can be read straight afterwards.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

} // namespace poku::test
