// The "#BITM" record text of 8 x 8 and 16 x 16 bitmaps.
#include "glyphsmith/model/record.h"

#include <gtest/gtest.h>

namespace glyphsmith {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find("\r\n", start);
        out.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return out;
        start = end + 2;
    }
}

TEST(RecordTest, WorkedExample) {
    Bitmap bitmap(8);
    bitmap.set(0, 0, Grey::Black);
    bitmap.set(7, 0, Grey::DarkGrey);
    bitmap.set(0, 7, Grey::LightGrey);
    EXPECT_EQ(forgeRecord(bitmap), "#BITM [NAME 8\r\n"
                                   "8000000000000080\r\n"
                                   "8100000000000000\r\n"
                                   "7EFFFFFFFFFFFF7F");
}

TEST(RecordTest, BlankBitmaps) {
    EXPECT_EQ(forgeRecord(Bitmap(8)), "#BITM [NAME 8\r\n" + std::string(16, '0') + "\r\n" +
                                          std::string(16, '0') + "\r\n" + std::string(16, 'F'));
    const auto big = lines(forgeRecord(Bitmap(16)));
    ASSERT_EQ(big.size(), 4u);
    EXPECT_EQ(big[0], "#BITM [NAME 6");
    EXPECT_EQ(big[1], std::string(64, '0'));
    EXPECT_EQ(big[2], std::string(64, '0'));
    EXPECT_EQ(big[3], std::string(64, 'F'));
}

TEST(RecordTest, SixteenWideRowsSplitIntoTwoBytes) {
    Bitmap bitmap(16);
    bitmap.set(8, 0, Grey::Black);       // MSB of the top row's second byte
    bitmap.set(7, 0, Grey::DarkGrey);    // LSB of its first byte
    bitmap.set(15, 15, Grey::LightGrey); // LSB of the last byte
    const auto text = lines(forgeRecord(bitmap));
    ASSERT_EQ(text.size(), 4u);
    EXPECT_EQ(text[1].substr(0, 4), "0080");
    EXPECT_EQ(text[1].substr(60), "0001");
    EXPECT_EQ(text[2].substr(0, 4), "0180");
    EXPECT_EQ(text[3].substr(0, 4), "FE7F");
    EXPECT_EQ(text[3].substr(60), "FFFE");
}

TEST(RecordTest, PlaneBitsOfEachGrey) {
    // One row per grey, its first pixel set: the planes' first column of bits.
    Bitmap bitmap(8);
    bitmap.set(0, 0, Grey::Black);
    bitmap.set(0, 1, Grey::DarkGrey);
    bitmap.set(0, 2, Grey::LightGrey);
    const auto planes = bitPlanes(bitmap);
    const uint8_t expected[3][4] = {{0x80, 0x00, 0x80, 0x00},  // plane 1: Light Grey, Black
                                    {0x80, 0x80, 0x00, 0x00},  // plane 2: Dark Grey, Black
                                    {0x7F, 0x7F, 0x7F, 0xFF}}; // plane 3: White
    for (int p = 0; p < 3; ++p) {
        ASSERT_EQ(planes[p].size(), 8u);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(planes[p][row], expected[p][row]) << p << row;
    }
}

} // namespace
} // namespace glyphsmith
