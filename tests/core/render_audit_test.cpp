// Rendering through the user scheme: before any replacement it renders exactly as "7 Colors 3/3";
// a replaced user scheme renders as the scheme it was made from and leaves the built-ins alone.
#include "pokuimg/core/render.h"
#include "pokuimg/core/sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace poku {
namespace {

struct Output {
    Picture preview;
    std::vector<uint8_t> image;
    bool operator==(const Output&) const = default;
};

// A ramp of greys with the background colour in one corner, rendered with the colour list item
// `colorIndex`, "3 Steps" dithering, "Create 2/8", stabilisation and "Create BK".
Output renderItem(const EmulationModes& modes, int colorIndex) {
    Picture src(24, 6);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            src.at(x, y) = static_cast<uint32_t>((x * 11 + y * 7) & 255) * 0x010101u;
    src.at(0, 0) = 0x28EC09; // bkcolor 0x0009EC28 in scan order
    GammaTable gamma;
    ConversionSettings s;
    const auto item = colorModeItemAt(colorIndex);
    EXPECT_TRUE(item);
    applyColorModeItem(s, *item);
    s.dithering = Dithering::ThreeSteps;
    s.sprites = SpriteCount::Two;
    s.stabilize = true;
    const Geometry g = computeGeometry(s, modes, src.width, src.height, {2, 1});
    Output out{Picture(src.width, src.height, 0xFFFFFF), {}};
    const ImageOutput image{g, false, out.image};
    const Status st = render(s, modes, gamma, src, {2, 1}, out.preview, &image);
    EXPECT_TRUE(st.ok) << st.message;
    return out;
}

constexpr int kSevenColours = 7, kFiveColours = 6, kUserSequence = 12;

TEST(RenderUserSequence, BeforeAnyReplacementItIsSevenColours) {
    const EmulationModes modes;
    const Output seven = renderItem(modes, kSevenColours);
    EXPECT_FALSE(seven.image.empty());
    EXPECT_EQ(renderItem(modes, kUserSequence), seven);
}

TEST(RenderUserSequence, AReplacedSchemeRendersAsItsSourceAndLeavesTheBuiltinsAlone) {
    EmulationModes modes;
    const Output seven = renderItem(modes, kSevenColours);
    // The sequence of "5 Colors 2/3", processed as the sequence window does before "OK".
    const SequenceRun run = processSequence({"$0800", "$F800"}, 1);
    ASSERT_TRUE(run.ok() && run.analysis.continuum);
    modes.userSequence = run.analysis.descriptor();
    EXPECT_EQ(renderItem(modes, kSevenColours), seven);
    EXPECT_EQ(renderItem(modes, kUserSequence), renderItem(modes, kFiveColours));
}

} // namespace
} // namespace poku
