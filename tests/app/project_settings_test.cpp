// The window's settings as a project: they survive the file, every value the window can hold is
// written with the flags' texts, bad values are refused by key, and applying them to a document
// either sets all of them or, refused, none.
#include "pokuimg/app/project_settings.h"

#include "pokuimg/core/gamma.h"

#include <gtest/gtest.h>

namespace poku::app {
namespace {

// Settings far from the start values in every part.
WindowSettings variedSettings() {
    WindowSettings s;
    s.settings.colorMode = ColorMode::GreyCfx;
    // Grey CFX does not use the scheme, so this 9 is there to be lost: the file has no place for
    // it.
    s.settings.scheme = 9;
    s.settings.cfxPalette = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    s.settings.dithering = Dithering::SevenSteps;
    s.settings.background = false;
    // Red is in the lowest byte here, so the flag's RRGGBB text is 996633, with the bytes in
    // reverse order. The palette colours above are written in the order they have.
    s.settings.bkColor = 0x00336699;
    // The third value is the middle of the contrast, the one filter here that may go past 255.
    s.settings.filters = {-12, 40, 300, 255, -255, 7};
    s.settings.sprites = SpriteCount::Four;
    s.settings.layout = BufferLayout::Columns;
    s.settings.stabilize = true;
    s.transparentAsBackground = false;
    s.grid = {2, 4};
    GammaTable g;
    applyGammaPreset(g, GammaPreset::Root);
    swapGammaDirection(g);
    // The direction is stored as a yes or no derived from the swapped table, so it has to be read
    // after the swap.
    s.gamma = ProjectGamma{g.curve, g.curveDirection == 0, true, false};
    // The same choice is held in the gamma and in the conversion settings, and the two must agree
    // for the settings to compare equal after a round trip.
    s.settings.gammaGenerate = true;
    s.sequence = ProjectSequence{{"$0800", "$0000", "$F800"}, 0};
    s.linkFont = true;
    // Code 65 shows tile 0 and code 66 tile 3. Both exist in the 2 x 4 grid, whose eight tiles are
    // numbered from 0, so the table can be applied as well as written.
    s.fontTable[65] = 0;
    s.fontTable[66] = 3;
    s.linkAnim = true;
    s.animProgram = "0,10\n1,5\n";
    s.outputFormat = OutputFormat::CatMlc;
    s.writeHeader = false;
    s.appendFile = false;
    s.rle = true;
    // The first tile has no name of its own, and its empty entry keeps "Two" in the second place.
    s.names = ExportNames{"Scene", "ITEM", {"", "Two"}};
    return s;
}

// Takes the settings the whole way: to a project, to text, back to a project and to settings
// again. The optional list receives the keys that reading passed over.
WindowSettings throughFile(const WindowSettings& s, std::vector<std::string>* ignored = nullptr) {
    const Result<Project> read = parseProject(projectText(projectOf(s, "p.json")));
    EXPECT_TRUE(read) << read.message;
    Result<WindowSettings> back = settingsOfProject(*read, "p.json", ignored);
    EXPECT_TRUE(back) << back.message;
    // A refused project holds no settings to return, so the start values stand in after the
    // failure has been recorded.
    return back ? *back : WindowSettings();
}

TEST(ProjectSettings, StartAndVariedSettingsSurviveTheFile) {
    EXPECT_EQ(throughFile(WindowSettings()), WindowSettings());
    WindowSettings varied = variedSettings();
    // The scheme of an RGB or CFX mode is no value of its own: it comes back as the start's.
    WindowSettings expected = varied;
    expected.settings.scheme = WindowSettings().settings.scheme;
    EXPECT_EQ(throughFile(varied), expected);
}

TEST(ProjectSettings, WritesTheFlagsValueTexts) {
    WindowSettings s = variedSettings();
    s.input = "pictures/scene.png";
    // The ".." cancels the folder before it, so the project lies beside "pictures" and the stored
    // input keeps that folder in its path.
    const Project p = projectOf(s, "pictures/../p.json");
    // Looks a flag up by its key. A missing one gives a null value, which differs from all the
    // values expected below, so the check fails instead of reading past the list.
    const auto value = [&](const std::string& key) -> json::Value {
        for (const auto& [k, v] : p.flags)
            if (k == key) return v;
        return json::Value();
    };
    EXPECT_EQ(p.input, std::optional<std::string>("pictures/scene.png"));
    EXPECT_EQ(value("colors"), json::Value("grey-cfx"));
    EXPECT_EQ(value("dither"), json::Value(7));
    EXPECT_EQ(value("tiles"), json::Value("2x4"));
    EXPECT_EQ(value("sprites"), json::Value("4"));
    EXPECT_EQ(value("bkcolor"), json::Value("996633"));
    EXPECT_EQ(value("contrast-mid"), json::Value(300));
    EXPECT_EQ(value("palette"), json::Value("user:102030,405060,708090,A0B0C0"));
    EXPECT_EQ(value("alpha"), json::Value("ignore"));
    EXPECT_EQ(value(kOutputFormatKey), json::Value("cat-mlc"));
    EXPECT_EQ(value("header"), json::Value(false));
    EXPECT_EQ(value("font"), json::Value("65:0,66:3"));
    EXPECT_EQ(value("tile-names"), json::Value(",Two"));
    EXPECT_EQ(p.anim, std::optional<std::string>("0,10\n1,5\n"));
    // The start palette and an unlinked font and program.
    const Project start = projectOf(WindowSettings(), "p.json");
    EXPECT_EQ(start.flags[0], (json::Value::Member{"colors", "7"}));
    // An unlinked font must leave out its key altogether, and the start palette is written by name
    // instead of as four colours.
    for (const auto& [k, v] : start.flags) {
        EXPECT_NE(k, "font");
        if (k == "palette") {
            EXPECT_EQ(v, json::Value("virtual"));
        }
    }
    EXPECT_FALSE(start.anim);
}

TEST(ProjectSettings, ReadsTheCommandLinesOtherForms) {
    Project p;
    // These are forms the writer does not choose itself: item texts, a tile size in place of a
    // grid, a preset name for the gamma and a sequence split into two keys. The last two keys are
    // not settings and must be reported, not refused.
    p.flags = {{"colors", "BW 1/1"},    {"dither", "3 Steps"}, {"tile-size", "8x4"},
               {"gamma", "linear"},     {"gamma-view", true},  {"sequence-lines", "$0800,$F800"},
               {"sequence-mode", "bw"}, {"quiet", true},       {"sparkle", 3}};
    std::vector<std::string> ignored;
    const Result<WindowSettings> s = settingsOfProject(p, "p.json", &ignored);
    ASSERT_TRUE(s) << s.message;
    EXPECT_EQ(s->settings.colorMode, ColorMode::Emulated);
    // The scheme is compared through its item text, so the test does not depend on the number the
    // scheme has.
    EXPECT_EQ(itemText(ColorModeItem{ColorMode::Emulated, s->settings.scheme}), "BW 1/1");
    EXPECT_EQ(s->settings.dithering, Dithering::ThreeSteps);
    // The tile size is kept as given, because settings alone have no picture to turn 8 x 4 pixels
    // into a number of tiles.
    EXPECT_EQ(s->tileSize, (std::optional<std::pair<int, int>>{{8, 4}}));
    EXPECT_EQ(s->gamma.curve, presetCurve(GammaPreset::Linear));
    EXPECT_TRUE(s->gamma.view);
    EXPECT_EQ(s->sequence, (ProjectSequence{{"$0800", "$F800"}, 0}));
    EXPECT_EQ(ignored, (std::vector<std::string>{"quiet", "sparkle"}));
}

TEST(ProjectSettings, RefusesABadValueByItsKey) {
    struct Case {
        const char* key;
        json::Value value;
        const char* message;
    };
    // The messages are compared as beginnings, so the last two rows fix just the key. Codes 0 and
    // 255 are each within the range, yet the pair together is refused.
    const Case cases[] = {
        {"colors", "9 Colours",
         "colors: --colors must be a colour-mode item or one of rgb rgb-cfx grey-cfx bw grey 4 5 "
         "7 8 9 11 13 user, not '9 Colours'"},
        {"dither", 2, "dither: --dither must be 0, 1, 3, 7, 15 or a dithering item, not '2'"},
        {"tiles", "0x2", "tiles: --tiles must be COLSxROWS, not '0x2'"},
        {"bk", "yes", "bk: must be true or false"},
        {"bkcolor", "12345",
         "bkcolor: --bkcolor must be RRGGBB (six hexadecimal digits), not "
         "'12345'"},
        {"brightness", 300, "brightness: --brightness must be from -255 to 255"},
        {"palette", "user:000000",
         "palette: --palette must be user: and four RRGGBB colours, not "
         "'user:000000'"},
        {kOutputFormatKey, "gif",
         "output-format: --format must be img, pas, c, asm, cat-mlc or cat-picture, not 'gif'"},
        {"font", "65", "font: --font needs CODE:TILE pairs with codes 0 to 255, not '65'"},
        {"font", "0:1,255:2", "font: "},
        {"anim", "no/such/program.txt", "anim: "},
    };
    for (const Case& c : cases) {
        Project p;
        // The project holds this flag and no other, so the refusal can come from nothing else.
        p.flags = {{c.key, c.value}};
        const Result<WindowSettings> s = settingsOfProject(p, "p.json");
        ASSERT_FALSE(s) << c.key;
        EXPECT_EQ(s.message.rfind(std::string("Invalid project file! ") + c.message, 0), 0u)
            << s.message;
    }
}

Picture picture(int w, int h) {
    Picture p(w, h, 0x00808080);
    for (int x = 0; x < w; ++x)
        p.at(x, 0) = 0x00FFFFFF;
    return p;
}

TEST(ProjectSettings, AppliesEverythingOrNothing) {
    ConversionDocument doc;
    ASSERT_TRUE(doc.loadSource(picture(16, 8)));
    // A copy taken before anything is applied, to show that applying the start values changes
    // nothing.
    const ConversionDocument fresh = doc;
    // The start values leave a fresh document as it is.
    ASSERT_TRUE(applySettings(doc, WindowSettings()));
    EXPECT_EQ(doc.state().settings, fresh.state().settings);
    EXPECT_EQ(doc.modes().userSequence, fresh.modes().userSequence);
    EXPECT_EQ(doc.gamma(), fresh.gamma());

    const WindowSettings varied = variedSettings();
    ASSERT_TRUE(applySettings(doc, varied));
    // The copy starts out as the varied settings, and readDocument overwrites the parts a document
    // holds. Parts it has no place for match already, so the comparison speaks for the document's
    // share.
    WindowSettings read = varied;
    readDocument(doc, read);
    EXPECT_EQ(read, varied);
    EXPECT_EQ(doc.tileGrid(), (TileCounts{2, 4}));
    EXPECT_EQ(doc.fontLink().fontCount, 2);
    // The program has two lines of two numbers, which gives a size of 4.
    EXPECT_EQ(doc.animLink().animSize, 4);

    struct Case {
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(WindowSettings&);
        const char* message;
    };
    // 16 pixels divide neither into 3 tiles nor into tiles 5 wide. The font case names tile 1, but
    // the start grid of 1 x 1 has tile 0 alone.
    const Case cases[] = {
        {[](WindowSettings& s) {
             s.grid = {3, 1};
         },
         "Invalid project file! tiles: 3x1 tiles do not divide the 16 x 8 picture"},
        {[](WindowSettings& s) {
             s.tileSize = std::pair{5, 8};
         },
         "Invalid project file! tile-size: tiles of 5x8 do not divide the 16 x 8 picture"},
        {[](WindowSettings& s) { s.fontTable[70] = 1; },
         "Invalid project file! font: --font tile 1 is not in the grid of 1 tiles"},
        {[](WindowSettings& s) { s.animProgram = "9,10"; }, "Invalid project file! anim: "},
        {[](WindowSettings& s) { s.sequence.lines = {"nonsense"}; },
         "Invalid project file! sequence: "},
    };
    for (const Case& c : cases) {
        WindowSettings bad = WindowSettings();
        // Both links are switched on so that the font and the program are applied at all and their
        // bad values are reached.
        bad.linkFont = bad.linkAnim = true;
        c.change(bad);
        // The document still carries the varied settings, while the bad ones are start values
        // apart from one change. If some were applied before the refusal, the comparisons below
        // would show it.
        ConversionDocument before = doc;
        const Status refused = applySettings(doc, bad);
        ASSERT_FALSE(refused) << c.message;
        EXPECT_EQ(refused.message.rfind(c.message, 0), 0u) << refused.message;
        EXPECT_EQ(doc.state().settings, before.state().settings);
        EXPECT_EQ(doc.tileGrid(), before.tileGrid());
    }
}

// An export's names: the kept ones are offered, the answers kept, the writer's defaults not.
class AnswerPrompts : public ExportPrompts {
  public:
    std::vector<std::pair<std::string, std::string>> asked; // caption, offered
    // Taken from the front, one for each question. A test has to supply as many as there will be
    // prompts, since front() on an empty vector is undefined.
    std::vector<std::optional<std::string>> answers;
    bool confirmWarnings(const WarningList&) override { return true; }
    std::optional<std::string> saveName(const std::string&) override { return "out"; }
    bool confirmOverwrite(const WarningList&) override { return true; }
    std::optional<std::string> askName(const std::string& caption,
                                       const std::string& offered) override {
        asked.emplace_back(caption, offered);
        // The answer is copied before the erase, which would otherwise leave nothing valid to
        // return.
        std::optional<std::string> a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void message(const std::string&) override {}
};

TEST(ProjectSettings, NamingPromptsOfferAndKeepTheNames) {
    ExportNames names;
    AnswerPrompts inner;
    NamingPrompts prompts(inner, names);
    // The second and fourth answers equal the defaults passed to promptedName, so they are
    // returned to the caller but not kept as names.
    inner.answers = {"Scene", "MyImage", "Tile2", "MLCIMG1"};
    EXPECT_EQ(promptedName(prompts, "Image name", "MyImage"), "Scene");
    EXPECT_EQ(promptedName(prompts, "Tile #1 name", "MyImage"), "MyImage");
    EXPECT_EQ(promptedName(prompts, "Tile #2 name", "MyImage"), "Tile2");
    EXPECT_EQ(promptedName(prompts, "CAT item name", "MLCIMG1"), "MLCIMG1");
    // The item name stays unset, and the empty first entry holds the place of tile 1, so that
    // "Tile2" remains the second tile's name.
    EXPECT_EQ(names, (ExportNames{"Scene", std::nullopt, {"", "Tile2"}}));
    // Offered next time; a cancelled prompt takes what it offered.
    inner.answers = {std::nullopt, std::nullopt};
    EXPECT_EQ(promptedName(prompts, "Image name", "MyImage"), "Scene");
    EXPECT_EQ(promptedName(prompts, "Tile #2 name", "MyImage"), "Tile2");
    // The first four questions took places 0 to 3, so the second round starts at 4. It offers the
    // kept "Scene" in place of the default "MyImage".
    EXPECT_EQ(inner.asked[4], (std::pair<std::string, std::string>{"Image name", "Scene"}));
    EXPECT_EQ(inner.asked[5], (std::pair<std::string, std::string>{"Tile #2 name", "Tile2"}));
}

} // namespace
} // namespace poku::app
