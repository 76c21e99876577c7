// Bounds on what outside input may make the programs allocate: picture sizes, file sizes, counts
// read from files and very long programs. The checks that must not allocate run in a child
// process whose address space may grow only a little beyond what the check legitimately needs.
#include "base/byte_order.h"
#include "fault_support.h"

#include "pokuimg/anim/vam_compiler.h"
#include "pokuimg/anim/vam_file.h"
#include "pokuimg/core/cmu.h"
#include "pokuimg/core/gmc.h"
#include "pokuimg/core/tile_grid.h"
#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_file.h"

namespace poku::faults {
namespace {

constexpr uint64_t kMiB = 1 << 20;

void be32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        b.push_back(static_cast<uint8_t>(v >> s));
}

uint64_t bmpRowBytes(int64_t width, int bits) {
    return static_cast<uint64_t>((width * bits + 31) / 32 * 4);
}

// A bitmap's headers and palette; the pixel rows follow in the file as far as it reaches.
Bytes bmpHeaders(int32_t width, int32_t height, int bits, uint32_t compression = 0) {
    const uint32_t palette = bits <= 8 ? 4u << bits : 0;
    Bytes b = {'B', 'M'};
    appendLe32(b, 0); // file size, not relied upon
    appendLe32(b, 0);
    appendLe32(b, 54 + palette);
    appendLe32(b, 40);
    appendLe32(b, static_cast<uint32_t>(width));
    appendLe32(b, static_cast<uint32_t>(height));
    appendLe16(b, 1);
    appendLe16(b, static_cast<uint32_t>(bits));
    appendLe32(b, compression);
    for (int i = 0; i < 5; ++i)
        appendLe32(b, 0);
    for (uint32_t i = 0; i < palette; ++i)
        b.push_back(i % 4 == 3 ? 0 : 0xFF);
    return b;
}

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

void pngChunk(Bytes& b, const char* type, const Bytes& data) {
    be32(b, static_cast<uint32_t>(data.size()));
    const size_t start = b.size();
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), data.begin(), data.end());
    be32(b, crc32(b.data() + start, b.size() - start));
}

// A PNG whose header announces width x height and that holds no picture data.
Bytes pngAnnouncing(uint32_t width, uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    be32(ihdr, width);
    be32(ihdr, height);
    for (uint8_t v : {8, 2, 0, 0, 0})
        ihdr.push_back(v);
    pngChunk(b, "IHDR", ihdr);
    pngChunk(b, "IEND", {});
    return b;
}

Bytes gifAnnouncing(uint16_t width, uint16_t height) {
    Bytes b = bytesOf("GIF89a");
    appendLe16(b, width);
    appendLe16(b, height);
    for (int v : {0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, int{','}})
        b.push_back(static_cast<uint8_t>(v));
    appendLe32(b, 0);
    appendLe16(b, width);
    appendLe16(b, height);
    for (int v : {0, 2, 2, 0x4C, 0x01, 0, int{';'}})
        b.push_back(static_cast<uint8_t>(v));
    return b;
}

class Bounds : public ScratchFolder {};

TEST_F(Bounds, OversizedPicturesAreRefusedWithoutAllocatingThem) {
    // The pixel rows are there (as a file with holes) wherever the header alone could pass the
    // cut-short check, so only the size bounds stand between the header and the allocation.
    struct Case {
        const char* name;
        Bytes head;
        uint64_t fileSize; // 0: just the head
    };
    const Case cases[] = {
        {"BMP 60000 x 60000, 1 bit", bmpHeaders(60000, 60000, 1),
         62 + bmpRowBytes(60000, 1) * 60000},
        {"BMP 60000 x 60000 top-down, 1 bit", bmpHeaders(60000, -60000, 1),
         62 + bmpRowBytes(60000, 1) * 60000},
        {"BMP 60000 x 60000, RLE8", bmpHeaders(60000, 60000, 8, 1), 0},
        {"BMP 60000 x 60000, 32 bits, headers only", bmpHeaders(60000, 60000, 32), 0},
        {"BMP 8193 x 8192, 1 bit", bmpHeaders(8193, 8192, 1), 62 + bmpRowBytes(8193, 1) * 8192},
        {"BMP 65533 x 1, 24 bits", bmpHeaders(65533, 1, 24), 54 + bmpRowBytes(65533, 24)},
        {"PNG 60000 x 60000", pngAnnouncing(60000, 60000), 0},
        {"PNG 8193 x 8192", pngAnnouncing(8193, 8192), 0},
        {"PNG 1 x 65533", pngAnnouncing(1, 65533), 0},
        {"GIF 60000 x 60000", gifAnnouncing(60000, 60000), 0},
    };
    for (const Case& c : cases) {
        const std::string file = path("big");
        if (c.fileSize > 0)
            writeSparse(file, c.head, c.fileSize);
        else
            writeAll(file, c.head);
        // Reading the file takes its size in memory; decoding it would take gigabytes.
        const uint64_t headroom = 128 * kMiB + (c.fileSize > 0 ? c.fileSize : 0);
        EXPECT_EQ(inChild([&] { return io::loadPictureFile(file).message == io::kLoadFileMessage; },
                          60, headroom),
                  "passed")
            << c.name;
        fs::remove(file);
    }
}

TEST_F(Bounds, HugeFilesAreRefusedOrOnlyPartlyRead) {
    // Files of 1 GiB with holes: whatever reads them may allocate a few megabytes at most.
    Bytes cmu = encodeCmu(EmulationModes::builtin(4));
    Bytes image = bytesOf("OKUM20");
    image.push_back(1);
    image.push_back(0);
    image.resize(8 + 18, 0);
    struct Case {
        const char* name;
        Bytes head;
        std::function<std::string(const std::string&)> read;
        std::string expected;
    };
    const Case cases[] = {
        {"picture", bmpHeaders(8192, 8192, 32),
         [](const std::string& p) { return io::loadPictureFile(p).message; },
         "File not found or invalid format!"},
        {"GMC",
         {},
         [](const std::string& p) { return readGmc(p).message; },
         "Invalid file format!"},
        {"VAM program", bytesOf("0,10\r\n"),
         [](const std::string& p) { return readVamProgram(p).message; }, "Unable to read file!"},
        // Only the part a header can describe is read; the rest is never looked at.
        {"CMU", cmu,
         [](const std::string& p) {
             const auto r = readCmu(p);
             return r ? std::to_string(r->lines.size()) + " lines" : r.message;
         },
         std::to_string(EmulationModes::builtin(4).steps) + " lines"},
        {"export appending an image", image,
         [](const std::string& p) { return exportTo(p, "OKU Image", true).message; },
         "Unable to write file!"},
        {"export appending source", bytesOf("x"),
         [](const std::string& p) { return exportTo(p, "C Source", true).message; },
         "Unable to write file!"},
    };
    for (const Case& c : cases) {
        const std::string file = path("huge");
        writeSparse(file, c.head, 1024 * kMiB);
        EXPECT_EQ(inChild([&] { return c.read(file) == c.expected; }, 60, 64 * kMiB), "passed")
            << c.name;
        EXPECT_EQ(fs::file_size(file), 1024 * kMiB) << c.name;
        fs::remove(file);
    }
    EXPECT_TRUE(entries(dir_).empty());
}

TEST_F(Bounds, CmuCountsAreCheckedAgainstTheFile) {
    auto header = [](uint8_t steps, uint8_t layers, uint8_t colors) {
        Bytes b = bytesOf("ZRcemu10");
        for (uint8_t v : {steps, layers, colors, uint8_t{1}})
            b.push_back(v);
        return b;
    };
    auto padded = [](Bytes b, size_t size) {
        b.resize(size, 0x11);
        return b;
    };
    struct Case {
        const char* name;
        Bytes file;
        std::string expected; // the message, or the number of lines
    };
    const Case cases[] = {
        {"255 steps announced, none there", header(255, 0, 0), "Unable to read file!"},
        {"layers and colours one byte short",
         padded(header(2, 255, 255), 12 + 4 + 4 * 255 + 2 * 255 - 1), "Unable to read file!"},
        {"all counts at 255, all there", padded(header(255, 255, 255), 12 + 2 * 255 + 6 * 255),
         "64 lines"},
        {"header cut short", bytesOf("ZRcemu10\x03"), "Invalid file format!"},
    };
    for (const Case& c : cases) {
        writeAll(path("c.cmu"), c.file);
        const auto r = readCmu(path("c.cmu"));
        EXPECT_EQ(r ? std::to_string(r->lines.size()) + " lines" : r.message, c.expected) << c.name;
    }
}

TEST_F(Bounds, ImageDirectoryCountsAreCheckedBeforeAppending) {
    auto file = [](uint16_t count, size_t records) {
        Bytes b = bytesOf("OKUM20");
        b.push_back(static_cast<uint8_t>(count));
        b.push_back(static_cast<uint8_t>(count >> 8));
        b.resize(8 + 18 * records, 0);
        return b;
    };
    const std::string invalid =
        "You try to append an ivalid OKU Image file. Uncheck \"Write Header\"!";
    struct Case {
        const char* name;
        Bytes old;
        std::string expected;
    };
    const Case cases[] = {
        {"65535 records announced, none there", file(0xFFFF, 0), invalid},
        {"2 records announced, 1 there", file(2, 1), invalid},
        {"a full directory of 65535 records", file(0xFFFF, 0xFFFF), "Unable to write file!"},
        {"no records", file(0, 0), ""},
    };
    for (const Case& c : cases) {
        writeAll(path("d.img"), c.old);
        const Status st = exportTo(path("d.img"), "OKU Image", true);
        EXPECT_EQ(st.message, c.expected) << c.name;
        const Bytes now = readAll(path("d.img"));
        if (c.expected.empty()) {
            ASSERT_GE(now.size(), 8u + 18u) << c.name;
            EXPECT_EQ(now[6], 1) << c.name;
        } else {
            EXPECT_EQ(now, c.old) << c.name;
        }
    }
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"d.img"});
}

TEST_F(Bounds, VeryLongProgramsAreReadAndStopAtTheEntryLimit) {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += std::to_string(i % 7) + ",1\r\n";
    writeAll(path("long.txt"), bytesOf(text));
    const auto lines = readVamProgram(path("long.txt"));
    ASSERT_TRUE(lines) << lines.message;
    ASSERT_EQ(lines->size(), 100000u);
    const VamCompile compiled = compilevamlines(*lines, 7);
    ASSERT_FALSE(compiled.status);
    EXPECT_EQ(compiled.status.message, "Too many tile entries @line 32768");
    EXPECT_EQ(compiled.program.entries(), kMaxVamEntries);
    EXPECT_FALSE(compiled.program.ready());

    // The largest file read is all line breaks; one byte more is refused.
    writeAll(path("breaks.txt"), Bytes(kMaxProgramFileBytes, '\n'));
    const auto breaks = readVamProgram(path("breaks.txt"));
    ASSERT_TRUE(breaks) << breaks.message;
    EXPECT_EQ(breaks->size(), kMaxProgramFileBytes);
    EXPECT_FALSE(compilevamlines(*breaks, 1).program.ready());
    writeAll(path("breaks.txt"), Bytes(kMaxProgramFileBytes + 1, '\n'));
    EXPECT_EQ(readVamProgram(path("breaks.txt")).message, "Unable to read file!");
}

TEST_F(Bounds, TheLargestPicturesZoomOnlyAsFarAsTheViewSizeHolds) {
    // The view's extent is picture x zoom + 3 x tiles + 1 in 16 bits.
    struct Case {
        int width, height, tiles, zoom;
        bool fits;
    };
    const Case cases[] = {
        {8192, 8192, 1, 7, true},    {8192, 8192, 1, 8, false}, {8191, 8191, 1, 8, true},
        {65531, 1, 1, 1, true},      {65532, 1, 1, 1, false},   {30000, 2, 11844, 1, true},
        {30000, 2, 11845, 1, false},
    };
    for (const Case& c : cases) {
        // The loader already refuses a picture too wide for one tile at zoom 1.
        EXPECT_EQ(io::pictureSizeAllowed(c.width, c.height), c.width <= 65531) << c.width;
        const TileGrid g{c.width, c.height, c.tiles, 1, c.zoom};
        EXPECT_EQ(gridFits(g), c.fits) << c.width << " x" << c.zoom << ", " << c.tiles;
        if (c.fits) {
            EXPECT_EQ(viewExtent(c.width, c.zoom, c.tiles), gridExtent(c.width, c.zoom, c.tiles));
        }
    }
}

} // namespace
} // namespace poku::faults
