// The animation program of an animated picture: frame delays as ticks, long delays split.
#include "pokuimg/anim/frame_program.h"
#include "pokuimg/anim/vam_compiler.h"

#include <gtest/gtest.h>

namespace poku {
namespace {

TEST(FrameProgram, DelaysBecomeTicksAndLongDelaysSplit) {
    struct Case {
        int hundredths, ticks;
    };
    for (const Case c : {Case{0, 5}, Case{1, 5}, Case{2, 1}, Case{3, 2}, Case{10, 5}, Case{11, 6},
                         Case{100, 50}, Case{1000, 500}})
        EXPECT_EQ(frameTicks(c.hundredths), c.ticks) << c.hundredths;
    EXPECT_EQ(frameAnimationLines({10, 1000, 0}),
              (std::vector<std::string>{"0,5", "1,255", "1,245", "2,5"}));
    // The lines compile against a grid of as many tiles as frames.
    const VamCompile compiled = compilevamlines(frameAnimationLines({10, 1000, 0}), 3);
    ASSERT_TRUE(compiled.status) << compiled.status.message;
    EXPECT_EQ(compiled.program.vamcode, (std::vector<uint16_t>{0, 5, 1, 260, 1, 505, 2, 510}));
}

} // namespace
} // namespace poku
