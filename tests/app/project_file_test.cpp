// Project files in the application layer: the text is stable (format and version first, keys in
// their order, the curve's numbers exact), reads back to the same project, and every refusal says
// "Invalid project file!" with the key or the place.
#include "pokuimg/app/project_file.h"

#include <gtest/gtest.h>

#include <cmath>

namespace poku::app {
namespace {

// A project with all its optional parts present, so that a part lost in writing or reading shows
// up in the comparison.
Project fullProject() {
    Project p;
    p.input = "pictures/scene.bmp";
    // The values mix texts, whole numbers and a bool, since reading must give back the same JSON
    // type as well as the same value.
    p.flags = {{"colors", "7"},     {"dither", 3},           {"bk", false},        {"tiles", "2x1"},
               {"brightness", -20}, {kOutputFormatKey, "c"}, {"font", "65:0,66:1"}};
    ProjectGamma g;
    // Most square roots have no short decimal form: k = 1 gives 15.9687 and more digits, so a
    // curve written with too few would not read back equal.
    for (size_t k = 0; k < g.curve.size(); ++k)
        g.curve[k] = std::sqrt(static_cast<double>(k) * 255.0);
    g.calcDirection = true;
    g.generate = true;
    p.gamma = g;
    p.sequence = ProjectSequence{{"$0800", "$0000", "$F800"}, 0};
    p.anim = "0,10\n1,10\n";
    return p;
}

TEST(ProjectFile, WritesAStableTextThatReadsBackExactly) {
    const Project p = fullProject();
    const std::string text = projectText(p);
    // Searching backwards from position 0 can match just at the start, which makes this a test of
    // how the text begins.
    EXPECT_EQ(text.rfind("{\n  \"format\": \"pokuimg-project\",\n  \"version\": 1,\n  \"input\": "
                         "\"pictures/scene.bmp\",\n  \"colors\": \"7\",\n  \"dither\": 3,\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\"output-format\": \"c\""), std::string::npos);
    EXPECT_NE(text.find("\"dir\": \"calc\""), std::string::npos);
    const Result<Project> back = parseProject(text);
    ASSERT_TRUE(back) << back.message;
    EXPECT_EQ(*back, p); // every curve value bit for bit
    // Writing the project that was read must give the same text again, so loading and saving does
    // not alter a file.
    EXPECT_EQ(projectText(*back), text);
}

TEST(ProjectFile, RefusalsNameTheKeyAndTheReason) {
    // The object is left open on purpose; each case that uses it adds one bad key and the closing
    // brace.
    const std::string head = R"({"format": "pokuimg-project", "version": 1, )";
    // Pairs of a project text and a part its message must contain. The first text breaks off in
    // its second line, so the message names the place, as there is no key to name.
    const std::pair<std::string, std::string> cases[] = {
        {"{\n  \"format\": ", "line 2"},
        {R"({"version": 1})", "format"},
        {R"({"format": "pokuimg-project", "version": "1"})", "version"},
        {head + R"("red": 300})", "red: must be a whole number from -255 to 255"},
        {head + R"("contrast-mid": "x"})", "contrast-mid"},
        {head + R"("dither": 1.5})", "dither: must be a whole number"},
        {head + R"("colors": [7]})", "colors"},
        {head + R"("gamma": {"curve": [1]}})", "gamma: curve"},
        {head + R"("gamma": {"curve": [], "glow": 1}})", "gamma"},
        {head + R"("sequence": {"lines": ["$08,00"]}})", "sequence: lines"},
        {head + R"("sequence": {"lines": [], "mode": 1}})", "sequence: mode"},
        {head + R"("anim": {"text": "x", "more": 1}})", "anim"},
        {head + R"("input": ""})", "input"},
    };
    for (const auto& [text, names] : cases) {
        const Result<Project> r = parseProject(text);
        ASSERT_FALSE(r) << text;
        // The message has to begin with the fixed sentence, while the key or place may stand
        // anywhere after it.
        EXPECT_EQ(r.message.rfind(kInvalidProject, 0), 0u) << r.message;
        EXPECT_NE(r.message.find(names), std::string::npos) << r.message;
    }
}

TEST(ProjectFile, InputPathsAreRelativeToTheProjectsFolder) {
    EXPECT_EQ(storedInputPath("work/p.json", "work/pics/a.bmp"), "pics/a.bmp");
    // The picture lies above the project's folder, so the stored path climbs with "..", and
    // resolving it below leads back to work/a.bmp.
    EXPECT_EQ(storedInputPath("work/sub/p.json", "work/a.bmp"), "../a.bmp");
    EXPECT_EQ(resolvedInputPath("work/sub/p.json", "../a.bmp"), "work/a.bmp");
    // A project without a folder would give a bare name; the "./" keeps the dash from being the
    // first character of the path.
    EXPECT_EQ(resolvedInputPath("p.json", "-x.bmp"), "./-x.bmp");
    EXPECT_EQ(resolvedInputPath("work/p.json", "/abs/a.bmp"), "/abs/a.bmp");
}

} // namespace
} // namespace poku::app
