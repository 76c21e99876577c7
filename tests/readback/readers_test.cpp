// The readers of binary image files and CAT files: what they make of each record's mode and
// geometry, and a clear refusal for every file whose counts, offsets or sizes do not agree.
#include "pokuimg/export/image_header.h"
#include "pokuimg/export/rle.h"
#include "pokuimg/readback/stored_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace poku::readback {
namespace {

// A binary image file of one record: "BW 1/1" with background, one 8 x 2 tile (2 layers of 2
// bytes), and the given data block.
ImageHeader bwRecord() {
    // The sizes build on each other: 8 pixels make a line of 1 byte, 2 lines a layer of 2, 2
    // layers a tile of 4, and the single tile a set of 4, which is also the size of the data
    // block. That block starts at 26, behind 8 bytes of file header and one directory record of
    // 18.
    return ImageHeader{0x08, kFlagBackground, 8, 2, 1, 1, 2, 4, 4, 4, 26};
}

// The records are written as given, so each must already carry the offset that fits its data
// block; 26 is right only for a directory of one record. The count goes in front as two bytes, the
// low one first.
Bytes imageFile(const std::vector<ImageHeader>& records, const Bytes& data) {
    Bytes out(kImgMagic, kImgMagic + 6);
    out.push_back(static_cast<uint8_t>(records.size()));
    out.push_back(static_cast<uint8_t>(records.size() >> 8));
    for (const ImageHeader& r : records)
        appendImageHeader(out, r);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The pixels are all zero, so the expected mode text can come only from the mode byte, the flags
// and the number of layers.
TEST(ImageFileReader, ModeAndGeometryFromTheHeader) {
    struct Case {
        uint8_t imageMode, flags;
        int planes;
        std::string mode;
    };
    // Tiles of 8 x 1 pixels; the data block is sized for each case's layer count.
    const Case cases[] = {
        {0x32, kFlagBackground, 4, "7 Colors 3/3"},
        {0x08, kFlagBackground, 2, "BW 1/1"},
        {0x11, 0, 2, "Grey 1/2"},
        {0xF3, 0, 4, "RGB CFX"},
        {0xF2, kFlagBackground, 4, "RGB CFX"},
        {0x03, 0, 4, "Grey CFX"},
        {0x2A, 0, 3, "User sequence (6 colours)"},    // no built-in has 6
        {0x33, 0, 4, "User sequence (7 colours)"},    // the built-in of 7 has 3 layers
        {0x29, 0, 2, "none (6 colours in 2 layers)"}, // 2 layers show at most 4
        {0x35, 0, 6, "User sequence (7 or 39 colours; the file cannot tell)"}, // 6 layers
        {0x05, kFlagBackground, 7, "User sequence (33 colours)"},              // code of Grey CFX
        {0xF8, 0, 1, "none (32 colours in 1 layer)"},
    };
    for (const Case& c : cases) {
        // A layer of an 8 x 1 tile is one byte, so the layer count serves as tile size, set size
        // and block size at once.
        const uint16_t size = static_cast<uint16_t>(c.planes);
        const ImageHeader rec{c.imageMode, c.flags, 8, 1, 1, 1, 1, size, size, size, 26};
        const Result<StoredFile> f = readStoredFile(imageFile({rec}, Bytes(size, 0)));
        ASSERT_TRUE(f) << c.mode << ": " << f.message;
        const StoredRecord& r = f->records[0];
        EXPECT_EQ(modeText(r), c.mode);
        EXPECT_EQ(r.planes, c.planes) << c.mode;
        EXPECT_EQ(r.imageBytes, size);
    }
    // Sprite mode 2 (four copies, margin 6) in "Columns": tiles 10 pixels wide in 16 columns.
    const ImageHeader rec{0x08, 0x02 | kFlagColumns, 16, 3, 2, 2, 6, 6, 12, 48, 26};
    // The stored width 16 is 10 pixels plus the margin of 6, in lines of 2 bytes. 3 lines make a
    // layer of 6, one layer a tile of 6, 2 tiles a set of 12, and 4 sprite copies the 48 bytes of
    // the block.
    const Result<StoredFile> f = readStoredFile(imageFile({rec}, Bytes(48, 0)));
    ASSERT_TRUE(f) << f.message;
    const StoredRecord& r = f->records[0];
    EXPECT_EQ(r.tileWidth, 10);
    EXPECT_EQ(r.margin, 6);
    EXPECT_EQ(r.sprites, 4);
    EXPECT_FALSE(r.rows);
    EXPECT_EQ(r.planes, 1);
}

TEST(ImageFileReader, FontAnimationAndRleBlocks) {
    // The image (4 bytes), a font block of 2 codes from 'A', an animation block of 2 entries.
    const Bytes data = {1, 2, 3, 4, 2, 'A', 0, 0, 4, 0, 9, 9, 9, 9};
    ImageHeader rec = bwRecord();
    rec.flags |= kFlagFont | kFlagAnim;
    // The block size covers the image and both blocks behind it, 4 + 4 + 6 = 14 bytes, while tile
    // and set size keep describing the 4 image bytes alone.
    rec.imageSize = static_cast<uint16_t>(data.size());
    Result<StoredFile> f = readStoredFile(imageFile({rec}, data));
    ASSERT_TRUE(f) << f.message;
    ASSERT_TRUE(f->records[0].font);
    EXPECT_EQ(f->records[0].font->count, 2);
    EXPECT_EQ(f->records[0].font->first, 'A');
    EXPECT_EQ(f->records[0].animBytes, 4);
    EXPECT_EQ(*recordImage(*f, 0), (Bytes{1, 2, 3, 4}));

    // The same block compressed: 30 zero bytes of image behind a font block.
    Bytes big(30, 0);
    big.insert(big.end(), {1, 'B', 0});
    const auto block = compressRle(big);
    ASSERT_TRUE(block);
    // Only the block size is the compressed one; layer, tile and set size stay at the 30 bytes of
    // the expanded image, without the font block's 3.
    const ImageHeader rle{0x08, 0x00 | kFlagFont | kFlagRle,          8, 30, 1, 1, 30, 30,
                          30,   static_cast<uint16_t>(block->size()), 26};
    f = readStoredFile(imageFile({rle}, *block));
    ASSERT_TRUE(f) << f.message;
    EXPECT_TRUE(f->records[0].rle);
    EXPECT_EQ(f->records[0].storedBytes, block->size());
    // The image comes back expanded and without the font block that was compressed along with it.
    EXPECT_EQ(*recordImage(*f, 0), Bytes(30, 0));
}

TEST(ImageFileReader, RefusesWhatDoesNotAgree) {
    const Bytes good = imageFile({bwRecord()}, {1, 2, 3, 4});
    // The cases below start from copies of this file, so it has to be accepted first; otherwise a
    // refusal could come from something other than the damage.
    ASSERT_TRUE(readStoredFile(good));
    struct Case {
        std::string what;
        std::function<void(Bytes&)> spoil;
        std::string message; // a part of the refusal
    };
    // Makes a change that overwrites one byte of the first directory record. The 8 skips the magic
    // and the count, so `at` counts from the start of the record. Two-byte fields begin with their
    // low byte: field(12, 5) turns the block size 4 into 5.
    const auto field = [](size_t at, uint8_t v) { return [at, v](Bytes& b) { b[8 + at] = v; }; };
    // The good file has 30 bytes, and 3 records would need 8 + 3 x 18 = 62. A block of 4 bytes at
    // 27, or of 5 at 26, would end at 31. The case with bytes beyond the image also adds a byte to
    // the file, so that its block of 5 fits and only the comparison with the image's 4 bytes can
    // refuse it.
    const Case cases[] = {
        {"cut in the header", [](Bytes& b) { b.resize(7); }, "ends inside its header"},
        {"no image", [](Bytes& b) { b[6] = 0; }, "holds no image"},
        {"directory past the end", [](Bytes& b) { b[6] = 3; },
         "directory of 3 records needs 62 bytes, the file has 30"},
        {"count 65535", [](Bytes& b) { b[6] = b[7] = 0xFF; }, "65535 records"},
        {"sprite mode", field(1, 0x15), "record 1: sprite mode 5"},
        {"no pixel beside the margin", [](Bytes& b) { b[8 + 1] = 0x11, b[8 + 2] = 4; },
         "tile width 4 leaves no pixel"},
        {"zero height", field(3, 0), "tile height 0"},
        {"zero tiles", field(4, 0), "0 tiles"},
        {"line size", field(5, 2), "line size 2 does not fit tiles 8 pixels wide"},
        {"layer size", field(6, 3), "layer size 3 is not 2 lines of 1 bytes"},
        {"tile size", field(8, 6), "tile size 6 is not 2 layers of 2 bytes"},
        {"sprite set size", field(10, 8), "sprite set size 8 is not 1 tiles of 4 bytes"},
        {"block in the directory", field(14, 20), "lies inside the directory"},
        {"block past the end", field(14, 27), "passes the end of the file"},
        {"block too long", field(12, 5), "passes the end of the file"},
        {"block too short", field(12, 3), "less than the image's 4"},
        {"bytes beyond the image", [](Bytes& b) { b[8 + 12] = 5, b.push_back(0); }, "take 4"},
        {"font block missing", [](Bytes& b) { b[8 + 1] |= kFlagFont; },
         "too few for the font block"},
        {"animation block missing", [](Bytes& b) { b[8 + 1] |= kFlagAnim; },
         "too few for the animation block"},
        {"RLE length word", [](Bytes& b) { b[8 + 1] |= kFlagRle; },
         "does not hold the stream its length word announces"},
        {"RLE cut inside an element",
         [](Bytes& b) {
             b[8 + 1] |= kFlagRle;
             // The block's 4 bytes now read as a length word of 2 and a stream of 2, which agree,
             // so the reader gets as far as the element itself.
             b[26] = 2, b[27] = 0, b[28] = 0x03, b[29] = 7; // a literal of 4 bytes, 1 given
         },
         "ends inside an element"},
        {"RLE of the wrong size",
         [](Bytes& b) {
             b[8 + 1] |= kFlagRle;
             b[26] = 2, b[27] = 0, b[28] = 0x41, b[29] = 0; // 4 zero bytes would fit; 4 + 1 do not
             // This replaces the 0x41 just written: one zero byte more makes 5, where 2 layers of
             // 2 bytes need 4.
             b[28] = 0x42;
         },
         "RLE block expands to 5 bytes"},
        {"a text file", [](Bytes& b) { b = text("hello\n"); }, "neither a binary image file"},
        {"a bare data block",
         [](Bytes& b) {
             b = Bytes{1, 2, 3, 4};
         },
         "a file written without a header cannot be described"},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        c.spoil(b);
        const Result<StoredFile> f = readStoredFile(b);
        EXPECT_FALSE(f) << c.what;
        // A refusal alone is not enough: the message must name the expected cause, or another
        // check might have stopped the file.
        EXPECT_NE(f.message.find(c.message), std::string::npos) << c.what << ": " << f.message;
    }
}

// CAT text with CR LF line ends.
std::string crlf(const std::vector<std::string>& lines) {
    // The last line gets its CR LF too, so texts made here can be joined end to end into one file
    // of several records.
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

// The header and the closing lines are fixed and complete, so an empty `body` gives a program that
// lacks nothing but its bitmaps.
std::string mlc(const std::vector<std::string>& body) {
    std::vector<std::string> lines = {"%Header Record", "Format:MCS1",  "Type Number:1",
                                      "File Name:X",    "Option Name:", "Communication SW:0",
                                      "Capacity:99",    "Data Type:PG", "%Data Record",
                                      "Password:",      "BaseN:0"};
    lines.insert(lines.end(), body.begin(), body.end());
    lines.insert(lines.end(), {"\\@00", "%End"});
    return crlf(lines);
}

// `sheets` and `lines` change only the data: the header goes on announcing 64 rows of 128 pixels.
// A test can therefore ask for 63 lines, or no sheet, and get a file that contradicts itself.
std::string picture(const std::string& sw, int sheets, int lines) {
    std::vector<std::string> l = {"%Header Record", "Format:IMG",       "Communication SW:" + sw,
                                  "Data Type:PC",   "Height:64",        "Width:128",
                                  "Data Name:P",    "Group Name:",      "Start Position:DR",
                                  "Direction:U",    "Byte Direction:W", "Bit Weight:F",
                                  "Colors:4",       "Sheets:1",         "Option1:",
                                  "Option2:",       "Option3:",         "Option4:",
                                  "%Data Record"};
    for (int s = 0; s < sheets; ++s) {
        l.push_back("Sheet:1");
        l.push_back("Color:" + std::to_string(s + 1));
        // 32 hex digits are 16 bytes, the 128 pixels of one row. Sheets alternate between all 0
        // and all F, so neighbouring ones differ.
        for (int k = 0; k < lines; ++k)
            l.push_back(std::string(32, s % 2 ? 'F' : '0'));
    }
    l.push_back("%End");
    return crlf(l);
}

const std::string kLine8 = "0123456789ABCDEF"; // 8 bytes: one plane of an 8 x 8 bitmap

TEST(CatReader, RecordsOfBothKinds) {
    // BW repeats its first plane; two different planes leave Grey and 4 Colors open; a picture
    // with "Communication SW:1" is BW, with four sheets one of the CFX modes.
    const std::string text = mlc({"#BITM [A B 8", kLine8, kLine8, "FFFFFFFFFFFFFFFF", "#BITM [C 8",
                                  kLine8, kLine8, "0000000000000000"}) +
                             mlc({"#BITM [A 8", kLine8, "FEDCBA9876543210", kLine8}) +
                             picture("1", 2, 64) + picture("0", 4, 64);
    // The string `text` hides the helper function of that name here, so the bytes are built
    // directly.
    const Result<StoredFile> f = readStoredFile(Bytes(text.begin(), text.end()));
    ASSERT_TRUE(f) << f.message;
    // Each program or picture gives one record; the two bitmaps of the first program become its
    // tiles.
    ASSERT_EQ(f->records.size(), 4u);
    const StoredRecord& bw = f->records[0];
    EXPECT_EQ(bw.kind, StoredKind::CatMlc);
    EXPECT_EQ(modeText(bw), "BW 1/1");
    EXPECT_EQ(bw.tiles, 2);
    EXPECT_EQ(bw.planes, 3);
    // The two BW layers start at plane 1, since plane 0 only repeats it.
    EXPECT_EQ(layerPlanes(bw, kItemBw).first, 1);
    EXPECT_EQ(layerPlanes(bw, kItemBw).layers, 2);
    EXPECT_EQ(bw.tileWidth, 8);
    EXPECT_EQ(bw.linesize, 1);
    EXPECT_EQ(bw.storedBytes, 48u);
    EXPECT_EQ(modeText(f->records[1]), "Grey 1/2 or 4 Colors 3/2 (the file cannot tell)");
    EXPECT_EQ(modeText(f->records[2]), "BW 1/1");
    EXPECT_EQ(f->records[2].kind, StoredKind::CatPicture);
    EXPECT_EQ(f->records[2].layersize, 1024);
    EXPECT_EQ(f->records[2].linesize, 16);
    EXPECT_FALSE(f->records[2].rows);
    EXPECT_EQ(modeText(f->records[3]), "RGB CFX or Grey CFX (the file cannot tell)");
    const Result<Bytes> image = recordImage(*f, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), 48u);
    EXPECT_EQ((*image)[0], 0x01);
    // Planes follow one another within a tile: bytes 0 to 15 are the two equal planes of 8, and
    // byte 16 opens the third, the line of F digits.
    EXPECT_EQ((*image)[16], 0xFF);
}

TEST(CatReader, RefusesWhatDoesNotAgree) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The sizes in the messages follow from the digits: kLine8 gives 8 bytes, too few for the 16
    // lines of size code 6, and 63 rows of 16 bytes give 1008. The "Color:3" case builds the same
    // text twice, once to find the position and once to change it.
    const Case cases[] = {
        {"%Header Record\r\nFormat:MCS1\r\n", "no \"%Data Record\" line follows"},
        {"%Header Record\r\nFormat:MCS1\r\n%Data Record\r\n\\@00\r\n", "no \"%End\" line"},
        {"%Header Record\r\nFormat:TXT\r\n%Data Record\r\n%End\r\n", "neither an MLC program"},
        {mlc({}), "holds no \"#BITM\" bitmap"},
        {mlc({"#BITM [A 9", kLine8}), "size code is \"9\""},
        {mlc({"#BITM [A 8"}), "a bitmap without data lines"},
        {mlc({"#BITM [A 8", "0123456789ABCDE"}), "other than hex digits"},
        {mlc({"#BITM [A 8", "0123456789ABCDEG"}), "other than hex digits"},
        {mlc({"#BITM [A 8", kLine8, "00"}), "a data line of 1 bytes where the first holds 8"},
        {mlc({"#BITM [A 8", kLine8, kLine8, "#BITM [B 8", kLine8}),
         "a bitmap of 1 data lines where the first has 2"},
        {mlc({"#BITM [A 8", kLine8, "#BITM [B 6", kLine8}), "a bitmap of 16 pixels"},
        {mlc({"#BITM [A 6", kLine8}), "do not hold 16 lines"},
        {mlc({"#BITM [A 8", "0123456789AB"}), "do not hold 8 lines"},
        {mlc({"#BITM [A 8", "0123\\@00"}), "ends inside a data line"},
        {crlf({"%Header Record", "Format:MCS1", "%Data Record", "#BITM [A 8", kLine8, "%End"}),
         "no \"\\@00\" end line"},
        {picture("0", 0, 0), "holds no sheet"},
        {crlf({"%Header Record", "Format:IMG", "%Data Record", "Sheet:1", "Color:1", "%End"}),
         "gives no picture size"},
        {picture("0", 2, 64).replace(picture("0", 2, 64).find("Color:2"), 7, "Color:3"),
         "\"Color:2\" line is missing"},
        {picture("0", 1, 63), "sheets of 1008 bytes do not hold 64 rows"},
        {picture("0", 1, 0), "a sheet without data lines"},
        {picture("0", 1, 64) + "junk\r\n", "\"junk\" where a \"%Header Record\" line belongs"},
    };
    for (const Case& c : cases) {
        const Result<StoredFile> f = readStoredFile(text(c.text));
        EXPECT_FALSE(f) << c.message;
        EXPECT_NE(f.message.find(c.message), std::string::npos) << c.message << ": " << f.message;
    }
    // Sheets of different lengths, and lines of 30 digits in a sheet.
    std::string uneven = picture("0", 2, 64);
    // 34 characters are the 32 digits and their CR LF, so the second sheet loses its last row
    // whole and keeps 63.
    uneven.erase(uneven.rfind(std::string(32, 'F')), 34);
    EXPECT_NE(
        readStoredFile(text(uneven)).message.find("a sheet of 63 lines where the first has 64"),
        std::string::npos);
    std::string narrow = picture("0", 1, 64);
    // The first data row keeps 30 digits, still an even number that makes whole bytes, so only its
    // width is wrong.
    narrow.erase(narrow.find("0000"), 2);
    EXPECT_NE(readStoredFile(text(narrow)).message.find("other than 32 hex digits"),
              std::string::npos);
}

} // namespace
} // namespace poku::readback
