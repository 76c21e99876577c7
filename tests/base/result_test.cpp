// Error values: a failure known only by its text finds the code of a shared text, and a code
// gives back the text the programs show for it.
#include "base/result.h"

#include <gtest/gtest.h>

namespace poku {
namespace {

TEST(Result, CodesAndSharedTextsMapBothWays) {
    const struct {
        std::string text;
        ErrorCode code;
    } cases[] = {
        {"Unable to write file!", ErrorCode::WriteFailed},
        {"Unable to read file!", ErrorCode::ReadFailed},
        {"Invalid file format!", ErrorCode::InvalidFormat},
        {"Invalid buffer sequence!", ErrorCode::Refused},
        {"", ErrorCode::Refused},
    };
    for (const auto& c : cases) {
        const Status status = Status::failure(c.text);
        EXPECT_FALSE(status) << c.text;
        EXPECT_EQ(status.code, c.code) << c.text;
        EXPECT_EQ(status.message, c.text);
        const Result<int> result = Result<int>::failure(c.text);
        EXPECT_EQ(result.code, c.code) << c.text;
        EXPECT_EQ(result.status().message, c.text);
    }
    // Codes without a text of their own read as the failures callers show for them.
    EXPECT_EQ(Status::failure(ErrorCode::NotFound).message, "Unable to read file!");
    EXPECT_EQ(Status::failure(ErrorCode::TooLarge).message, "Unable to read file!");
    EXPECT_EQ(Status::failure(ErrorCode::Truncated).message, "Invalid file format!");
    EXPECT_EQ(Result<int>::failure(ErrorCode::WriteFailed).message, "Unable to write file!");

    EXPECT_TRUE(Status::success());
    EXPECT_EQ(Status::success().code, ErrorCode::None);
    const Result<int> value = Result<int>::of(7);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 7);
    EXPECT_TRUE(value.status());
}

} // namespace
} // namespace poku
