// The export driver: refusals, the warning and overwrite questions, the file it writes, and
// failed saves that leave every file as it was.
#include "pokuimg/export/driver.h"

#include "pokuimg/core/render.h"

#include "pokuimg/export/rle.h"
#include "pokuimg/export/writers.h"
#include "scripted_prompts.h"
#include "tempdir_support.h"
#include "text_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace poku {
namespace {

using testing::ScriptedPrompts;

// Runs whole exports into a temporary directory with scripted answers. run() does what the main
// window would: it computes the geometry, answers the save dialog, exports and takes over the
// geometry that comes back. imageOf() renders the same picture separately to give the expected
// image bytes. State, controls and prompts live as long as one test, so a second run() sees the
// settings left by the first, and the recorded prompts add up.
class ExportDriver : public testing::TempDir {
  protected:
    ConverterState state;
    ScriptedPrompts prompts;
    ExportControls controls;
    ExportResult last;

    // Selects "BW 1/1". With one layer of one bit per pixel the expected bytes stay short enough
    // to write out by hand.
    void bw(bool background) {
        state.settings.colorMode = ColorMode::Emulated;
        state.settings.scheme = 0;
        state.settings.background = background;
    }
    // The main window keeps the geometry up to date; the checks read it.
    void geometry(const Picture& pic, int cols = 1, int rows = 1) {
        state.geometry =
            computeGeometry(state.settings, state.modes, pic.width, pic.height, {cols, rows});
    }
    ExportOutcome run(const Picture& pic, const std::string& name, int cols = 1, int rows = 1) {
        geometry(pic, cols, rows);
        prompts.saveAnswer = path(name);
        last = exportImage(state, pic, {cols, rows}, controls, prompts);
        // The export returns a geometry only when it got as far as building the image. After a
        // refusal the old one has to stay.
        if (last.geometry) state.geometry = *last.geometry;
        return last.outcome;
    }
    // DestinationImage as a render of `pic` with the state's settings builds it.
    Bytes imageOf(const Picture& pic, int cols = 1, int rows = 1, bool mlc = false) {
        const Geometry g =
            computeGeometry(state.settings, state.modes, pic.width, pic.height, {cols, rows});
        // `out` writes into `bytes` through a reference, so the vector must exist before it and
        // outlive the render. The preview is only a scratch picture.
        Bytes bytes;
        Picture preview(pic.width, pic.height);
        const ImageOutput out{g, mlc, bytes};
        // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns one.
        EXPECT_TRUE(
            render(state.settings, state.modes, state.gamma, pic, {cols, rows}, preview, &out).ok);
        return bytes;
    }
};

// A picture white everywhere except a black pixel at (0, 0).
Picture dotted(int w, int h) {
    // The single black pixel in a corner makes the order of rows and bits visible in the image
    // bytes.
    Picture p(w, h, 0xFFFFFF);
    p.at(0, 0) = 0;
    return p;
}

TEST_F(ExportDriver, RefusalsShowOnlyTheirMessage) {
    struct Case {
        const char* format;
        ColorMode mode;
        bool picture;
        const char* message;
    };
    // Format names must match exactly: lower case or a trailing blank selects no format. True
    // colour is refused for the CAT and the binary format alike.
    const Case cases[] = {
        {"OKU Image", ColorMode::Emulated, false, "No image loaded!"},
        {"cat/mlc", ColorMode::Emulated, true, "Select an output format!"},
        {"CAT/MLC ", ColorMode::Emulated, true, "Select an output format!"},
        {"CAT/MLC", ColorMode::Rgb, true, "Can't export true color RGB mode. Use \"Store DST\"!"},
        {"OKU Image", ColorMode::Rgb, true, "Can't export true color RGB mode. Use \"Store DST\"!"},
    };
    for (const auto& c : cases) {
        ConverterState s;
        s.settings.colorMode = c.mode;
        ScriptedPrompts p;
        ExportControls ctl;
        ctl.outputFormat = outputFormatFromText(c.format);
        // With a linked font a CAT/MLC export would normally show a warning. That "message" is the
        // only prompt recorded shows that refusals are decided before warnings.
        ctl.linkFont = true;
        ctl.writeHeader = false;
        const ExportResult out =
            exportImage(s, c.picture ? Picture(8, 8) : Picture(), {1, 1}, ctl, p);
        EXPECT_EQ(out.outcome, ExportOutcome::Refused) << c.format;
        EXPECT_FALSE(out.geometry) << c.format;
        EXPECT_EQ(p.messages, std::vector<std::string>{c.message}) << c.format;
        EXPECT_EQ(p.order, std::vector<std::string>{"message"}) << c.format;
    }
    EXPECT_TRUE(entries().empty());
}

TEST_F(ExportDriver, CleanMlcGoesStraightToTheSaveDialog) {
    bw(true);
    controls.outputFormat = outputFormatFromText("CAT/MLC");
    ASSERT_EQ(run(Picture(8, 8), "a.cat"), ExportOutcome::Written);
    // The save dialog comes first, then the item name and the name of the one tile. With the
    // background on, this picture raises no warning.
    EXPECT_EQ(prompts.order, (std::vector<std::string>{"save", "name", "name"}));
    EXPECT_EQ(prompts.filters, std::vector<std::string>{"Casio file (*.cat)|*.CAT"});
}

TEST_F(ExportDriver, QuestionsComeInTheDriversOrder) {
    struct Case {
        const char* format;
        bool existing, append, rle, header;
        int cols;
        std::vector<std::string> order;
        std::vector<std::string> captions;
    };
    // The order is warnings, save dialog, overwrite question, names. The overwrite question needs
    // both an existing file and appending switched off, so only the C source case gets it. The
    // binary format asks for no name, and CAT/MLC asks for one more than it has tiles.
    const Case cases[] = {
        {"OKU Image", false, true, false, true, 1, {"save"}, {}},
        {"C Source",
         true,
         false,
         true,
         false,
         1,
         {"warnings", "save", "overwrite", "name"},
         {"Image name"}},
        {"ASM Source", true, true, false, true, 1, {"save", "name"}, {"Image name"}},
        {"CAT/MLC",
         true,
         true,
         false,
         true,
         2,
         {"save", "name", "name", "name"},
         {"CAT item name", "Tile #1 name", "Tile #2 name"}},
        {"CAT/Picture",
         false,
         true,
         false,
         false,
         1,
         {"warnings", "save", "name"},
         {"CAT item name"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "q" + std::to_string(n++);
        // The existing files are empty, which is enough for the overwrite question and leaves
        // nothing that an append could refuse.
        if (c.existing) writeAll(path(name), {});
        ScriptedPrompts p;
        p.saveAnswer = path(name);
        ExportControls ctl;
        ctl.outputFormat = outputFormatFromText(c.format);
        ctl.appendFile = c.append;
        ctl.rle = c.rle;
        ctl.writeHeader = c.header;
        // Layout, background and picture size are chosen so that they raise no warning themselves.
        // The one for CAT/Picture then comes from the unticked header.
        state.settings.layout =
            std::string(c.format) == "CAT/Picture" ? BufferLayout::Columns : BufferLayout::Rows;
        bw(std::string(c.format) == "CAT/MLC");
        const Picture pic =
            std::string(c.format) == "CAT/Picture" ? Picture(128, 64) : Picture(8 * c.cols, 8);
        geometry(pic, c.cols, 1);
        EXPECT_EQ(exportImage(state, pic, {c.cols, 1}, ctl, p).outcome, ExportOutcome::Written)
            << c.format;
        EXPECT_EQ(p.order, c.order) << c.format;
        EXPECT_EQ(p.nameCaptions, c.captions) << c.format;
    }
}

TEST_F(ExportDriver, SaveDialogFilterPerFormat) {
    const std::pair<const char*, const char*> cases[] = {
        {"OKU Image", "OKU Image (*.img)|*.IMG"}, {"Pascal Source", "Pascal source (*.pas)|*.PAS"},
        {"C Source", "C source (*.c)|*.C"},       {"ASM Source", "Assembler source (*.asm)|*.ASM"},
        {"CAT/MLC", "Casio file (*.cat)|*.CAT"},  {"CAT/Picture", "Casio file (*.cat)|*.CAT"},
    };
    for (const auto& [format, filter] : cases) {
        // Without a scripted save answer the dialog counts as cancelled, so the filter can be
        // checked without writing a file.
        ScriptedPrompts p; // no save answer: cancelled
        ExportControls ctl;
        ctl.outputFormat = outputFormatFromText(format);
        EXPECT_EQ(exportImage(state, Picture(8, 8), {1, 1}, ctl, p).outcome,
                  ExportOutcome::Cancelled);
        ASSERT_EQ(p.filters.size(), 1u);
        EXPECT_EQ(p.filters[0], filter);
    }
    EXPECT_TRUE(entries().empty());
}

TEST_F(ExportDriver, WarningsAreShownTogetherAndAbortWritesNothing) {
    controls.outputFormat = outputFormatFromText("CAT/Picture");
    controls.linkFont = true;
    state.settings.layout = BufferLayout::Rows;
    // One scripted "no": the list of warnings is answered as a whole, not warning by warning.
    prompts.warningAnswers = {false};
    EXPECT_EQ(run(Picture(100, 40), "p.cat"), ExportOutcome::WarningsAborted);
    ASSERT_EQ(prompts.warningsShown.size(), 1u);
    EXPECT_EQ(prompts.warningsShown[0].caption, "There are 4 warnings:");
    // Each warning takes two lines, its text and an empty one, so four warnings give eight.
    EXPECT_EQ(prompts.warningsShown[0].lines.size(), 8u);
    EXPECT_EQ(prompts.order, std::vector<std::string>{"warnings"});
    EXPECT_TRUE(entries().empty());

    // Accepted, the file is written as the settings say: sprites and all.
    ScriptedPrompts accept;
    controls.outputFormat = outputFormatFromText("CAT/MLC");
    state.settings.sprites = SpriteCount::Two;
    bw(true);
    // The sprite count has just changed, so the stored geometry must be brought up to date before
    // the export, as run() would do.
    geometry(Picture(8, 8));
    accept.saveAnswer = path("m.cat");
    const ExportResult done = exportImage(state, Picture(8, 8), {1, 1}, controls, accept);
    EXPECT_EQ(done.outcome, ExportOutcome::Written);
    EXPECT_EQ(accept.warningsShown[0].lines,
              (std::vector<std::string>{
                  ">>Warning: CAT/MLC and CAT/Picture format will discard font and "
                  "anination data!",
                  "", ">>Warning: CAT/MLC and CAT/Picture format don't support tile sprites!", "",
                  ">>Warning: CAT/MLC format supports 8x8 and 16x16 tiles only!", ""}));
    ASSERT_TRUE(done.geometry);
    // Accepting the warning does not switch sprites off. The export is built with both, and the
    // returned geometry says so.
    EXPECT_EQ(done.geometry->sprites, 2);
    EXPECT_NE(testing::text(readAll(path("m.cat"))).find("#BITM [MyImage 8\r\n"),
              std::string::npos);
}

TEST_F(ExportDriver, NewBinaryFileHoldsTheExportBuild) {
    // "7 Colors 3/3" with "Create BK", one 100 x 40 tile; the name has no extension.
    Picture preview(100, 40, 0x123456);
    geometry(preview);
    prompts.saveAnswer = path("plain");
    // Called directly and not through run(), which passes no preview picture. The preview starts
    // in a colour that occurs nowhere in the source, so the pixel checks at the end can pass only
    // if the export rendered into it.
    ASSERT_EQ(exportImage(state, dotted(100, 40), {1, 1}, controls, prompts, &preview).outcome,
              ExportOutcome::Written);
    // The name is used as the dialog returned it; the filter's extension is not added.
    EXPECT_EQ(entries(), std::vector<std::string>{"plain"});
    const Bytes f = readAll(path("plain"));
    const Bytes image = imageOf(dotted(100, 40));
    // 100 pixels need 13 bytes a line, 13 * 40 = 520 a layer, and the four layers make 2080.
    ASSERT_EQ(image.size(), 2080u);
    ASSERT_EQ(f.size(), 26u + 2080u);
    // Compares 8 bytes, the magic and the count of 1 stored low byte first.
    EXPECT_EQ(std::memcmp(f.data(), "OKUM20\x01\x00", 8), 0);
    EXPECT_EQ(readImageHeader(f.data() + 8),
              (ImageHeader{0x32, 0x10, 100, 40, 1, 13, 520, 2080, 2080, 2080, 26}));
    EXPECT_EQ(Bytes(f.begin() + 26, f.end()), image);
    EXPECT_EQ(preview.at(0, 0), 0u); // re-rendered: black stays black
    EXPECT_EQ(preview.at(1, 0), 0xFFFFFFu);
}

TEST_F(ExportDriver, LinkedFontAndAnimationBlocks) {
    state.font = {3, 0x41, {3, 0, 5}};
    state.anim = {6, {0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}};
    bw(false);
    struct Case {
        bool font, anim;
        uint8_t flags;
        Bytes tail;
    };
    // The tails are the font block of 5 bytes and the animation block of 8, font first. Each link
    // sets its own flag bit, and both together give 0x60.
    const Case cases[] = {
        {false, false, 0x00, {}},
        {true, false, 0x20, {0x03, 0x41, 0x03, 0x00, 0x05}},
        {false, true, 0x40, {0x06, 0x00, 0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}},
        {true,
         true,
         0x60,
         {0x03, 0x41, 0x03, 0x00, 0x05, 0x06, 0x00, 0x00, 0x0A, 0x01, 0x14, 0x02, 0x2D}},
    };
    int n = 0;
    for (const auto& c : cases) {
        controls.linkFont = c.font;
        controls.linkAnim = c.anim;
        const std::string name = "f" + std::to_string(n++) + ".img";
        ASSERT_EQ(run(Picture(8, 8, 0xFFFFFF), name), ExportOutcome::Written);
        const Bytes f = readAll(path(name));
        const ImageHeader r = readImageHeader(f.data() + 8);
        EXPECT_EQ(r.flags, c.flags);
        // imageSize covers the linked blocks as well as the image: with both it is 8 + 13 = 21.
        EXPECT_EQ(r.imageSize, 8 + c.tail.size());
        Bytes expected = imageOf(Picture(8, 8, 0xFFFFFF));
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(Bytes(f.begin() + 26, f.end()), expected);
    }

    // Ticked boxes without link data add no block.
    state.font = {};
    state.anim = {};
    // Both boxes are still ticked from the last case above. A flag without a block would make a
    // reader look for data that isn't there, so the flags must be 0.
    ASSERT_EQ(run(Picture(8, 8), "none.img"), ExportOutcome::Written);
    const Bytes f = readAll(path("none.img"));
    EXPECT_EQ(readImageHeader(f.data() + 8).flags, 0x00);
    EXPECT_EQ(f.size(), 26u + 8u);
}

TEST_F(ExportDriver, RleReplacesTheBlockOnlyWhenItIsShorter) {
    bw(false);
    controls.rle = true;
    // A font of one zero byte adds three bytes, 01 20 00, behind the 512 bytes of the image. They
    // show below whether the linked block is compressed together with the image.
    state.font = {1, 0x20, {0}};
    controls.linkFont = true;
    ASSERT_EQ(run(Picture(64, 64, 0xFFFFFF), "flat.img"), ExportOutcome::Written);
    Bytes f = readAll(path("flat.img"));
    ImageHeader r = readImageHeader(f.data() + 8);
    EXPECT_EQ(r.flags, 0x80 | 0x20);
    // imageSize holds the compressed length, so the block can be found and skipped without
    // expanding it.
    EXPECT_EQ(r.imageSize, f.size() - 26);
    EXPECT_LT(f.size() - 26, 512u);
    const RleExpanded expanded = expandRle(f.data() + 26, f.size() - 26, 1 << 20);
    ASSERT_EQ(expanded.error, RleError::None);
    // Expanding must give 512 + 3 = 515 bytes, image and font block in one piece, so a reader has
    // to expand before it looks for the font.
    Bytes uncompressed = imageOf(Picture(64, 64, 0xFFFFFF));
    for (uint8_t b : {0x01, 0x20, 0x00})
        uncompressed.push_back(b);
    EXPECT_EQ(expanded.data, uncompressed);

    // RLE stays ticked. An 8 x 1 picture is a single byte, which can't become shorter, so the
    // block is stored as it is and the flag stays clear; otherwise a reader would try to expand
    // plain data.
    controls.linkFont = false;
    ASSERT_EQ(run(Picture(8, 1), "tiny.img"), ExportOutcome::Written);
    f = readAll(path("tiny.img"));
    r = readImageHeader(f.data() + 8);
    EXPECT_EQ(r.flags, 0x00);
    EXPECT_EQ(Bytes(f.begin() + 26, f.end()), imageOf(Picture(8, 1)));
}

TEST_F(ExportDriver, AcceptedRleInACatPicturePrintsTheShorterBlock) {
    // 128 x 64 white "BW 1/1", "Columns": 1024 zero bytes, whose RLE block is 14 00, three
    // dword runs of 65 groups (FF 00 00 00 00) and one of 61 (FB 00 00 00 00): 22 bytes. One
    // whole line of 16 bytes is printed; the other 6 bytes are an unfinished line.
    bw(false);
    controls.outputFormat = outputFormatFromText("CAT/Picture");
    controls.rle = true;
    state.settings.layout = BufferLayout::Columns;
    ASSERT_EQ(run(Picture(128, 64, 0xFFFFFF), "rle.cat"), ExportOutcome::Written);
    // Confirms the 1024 zero bytes on which the expected text rests: three runs of 65 groups and
    // one of 61 make 256 groups of four bytes.
    ASSERT_EQ(imageOf(Picture(128, 64, 0xFFFFFF)), Bytes(1024, 0));
    ASSERT_EQ(prompts.warningsShown.size(), 1u);
    // Picture size, layout and mode suit the format, so RLE is the only thing warned about, and
    // the export goes on once that is accepted.
    EXPECT_EQ(
        prompts.warningsShown[0].lines,
        (std::vector<std::string>{
            ">>Warning: CAT/MLC and CAT/Picture formats don't support RLE compression!", ""}));
    EXPECT_EQ(testing::text(readAll(path("rle.cat"))),
              "%Header Record\r\nFormat:IMG\r\nCommunication SW:1\r\nData Type:PC\r\n"
              "Height:64\r\nWidth:128\r\nData Name:Picture1\r\nGroup Name:\r\n"
              "Start Position:DR\r\nDirection:U\r\nByte Direction:W\r\nBit Weight:F\r\n"
              "Colors:4\r\nSheets:1\r\nOption1:\r\nOption2:\r\nOption3:\r\nOption4:\r\n"
              "%Data Record\r\nSheet:1\r\nColor:1\r\n1400FF00000000FF00000000FF000000\r\n"
              "%End\r\n");
}

TEST_F(ExportDriver, AppendAddsAnImageToTheFile) {
    bw(false);
    ASSERT_EQ(run(dotted(8, 2), "two.img"), ExportOutcome::Written);
    const Bytes first = imageOf(dotted(8, 2));
    // The bottom row comes first: 00 for the white second row, then 80 for the top row, whose
    // black left pixel is the highest bit.
    EXPECT_EQ(first, (Bytes{0x00, 0x80}));
    ASSERT_EQ(run(Picture(16, 16), "two.img"), ExportOutcome::Written);
    const Bytes f = readAll(path("two.img"));
    EXPECT_EQ(f[6], 2);
    // The first block moves from 26 to 44 for the second record. It is two bytes long, so the
    // second block starts at 46.
    EXPECT_EQ(readImageHeader(f.data() + 8).dataOffset, 44u);
    EXPECT_EQ(readImageHeader(f.data() + 26).dataOffset, 46u);
    EXPECT_EQ(Bytes(f.begin() + 44, f.begin() + 46), first);
    EXPECT_EQ(Bytes(f.begin() + 46, f.end()), imageOf(Picture(16, 16)));
    // Appending to an existing file loses nothing, so no overwrite question may appear.
    EXPECT_TRUE(prompts.overwritesShown.empty());
}

TEST_F(ExportDriver, OverwriteIsAskedAndAbortKeepsTheFile) {
    const Bytes old = {'k', 'e', 'e', 'p'};
    writeAll(path("o.img"), old);
    controls.appendFile = false;
    // Only the first run is declined. The second finds no scripted answer left and is accepted.
    prompts.overwriteAnswers = {false};
    EXPECT_EQ(run(Picture(8, 8), "o.img"), ExportOutcome::OverwriteDeclined);
    ASSERT_EQ(prompts.overwritesShown.size(), 1u);
    EXPECT_EQ(prompts.overwritesShown[0].caption, "");
    EXPECT_EQ(prompts.overwritesShown[0].lines,
              (std::vector<std::string>{">>Warning: File will be overwritten. To append an "
                                        "existing file, check \"Append file\"!",
                                        ""}));
    EXPECT_EQ(readAll(path("o.img")), old);

    ASSERT_EQ(run(Picture(8, 8), "o.img"), ExportOutcome::Written);
    const Bytes f = readAll(path("o.img"));
    // The file is replaced as a whole: one head, one record, one image, and nothing of the old
    // four bytes. run() has stored the geometry of this export, so its image size is current.
    EXPECT_EQ(f.size(), 26u + state.geometry.imageSize);
    EXPECT_EQ(f[6], 1);
}

TEST_F(ExportDriver, AppendingToAnInvalidImageFileChangesNothing) {
    // The first has enough bytes for a head but the wrong magic; the second is shorter than the
    // 8-byte head.
    const Bytes cases[] = {{'t', 'e', 'x', 't', '\r', '\n', 'm', 'o', 'r', 'e'}, {1, 2, 3, 4, 5}};
    geometry(Picture(8, 8));
    for (const Bytes& old : cases) {
        writeAll(path("bad.img"), old);
        ScriptedPrompts p;
        p.saveAnswer = path("bad.img");
        EXPECT_EQ(exportImage(state, Picture(8, 8), {1, 1}, controls, p).outcome,
                  ExportOutcome::Refused);
        EXPECT_EQ(p.messages,
                  std::vector<std::string>{
                      "You try to append an ivalid OKU Image file. Uncheck \"Write Header\"!"});
        EXPECT_EQ(readAll(path("bad.img")), old);
    }
    // The refusal must not leave a temporary file next to the target either.
    EXPECT_EQ(entries(), std::vector<std::string>{"bad.img"});
}

TEST_F(ExportDriver, UnwritableTargetsAreRefusedBeforeAnythingIsBuilt) {
    writeAll(path("file"), {1});
    mkdir(path("folder").c_str(), 0755);
    geometry(Picture(128, 64));
    // A parent that is a regular file, a parent that doesn't exist, a target that is a directory,
    // and an empty name.
    const char* cases[] = {"file/x.img", "missing/x.img", "folder", ""};
    for (const char* name : cases) {
        for (const char* format : {"OKU Image", "C Source", "CAT/Picture"}) {
            ScriptedPrompts p;
            // The empty name is passed on as it is; path() would turn it into a name inside the
            // test directory.
            p.saveAnswer = *name ? path(name) : "";
            ExportControls ctl;
            ctl.outputFormat = outputFormatFromText(format);
            const ExportResult out = exportImage(state, Picture(128, 64), {1, 1}, ctl, p);
            EXPECT_EQ(out.outcome, ExportOutcome::Refused) << name;
            EXPECT_EQ(p.messages, std::vector<std::string>{"Unable to write file!"}) << name;
            // The target is checked right after the save dialog, so nobody types names for a file
            // that can't be written.
            EXPECT_EQ(std::count(p.order.begin(), p.order.end(), "name"), 0) << name;
            EXPECT_FALSE(out.geometry) << name; // nothing was built
        }
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"file", "folder"}));
    EXPECT_EQ(readAll(path("file")), Bytes{1});
}

TEST_F(ExportDriver, AFailedSaveReportsAndKeepsTheOldFile) {
    ASSERT_EQ(run(Picture(8, 8), "keep.img"), ExportOutcome::Written);
    writeAll(path("keep.pas"), {'o', 'l', 'd'});
    const Bytes image = readAll(path("keep.img"));
    // Each stage of saving is made to fail in turn, for a binary, a source and a CAT format, on
    // two existing files and a new one: 36 failed saves, after which the directory must look as
    // before.
    for (SaveStage stage :
         {SaveStage::Open, SaveStage::Write, SaveStage::Sync, SaveStage::Rename}) {
        // The hook reports a fault for the chosen stage only, so the stages in front of it really
        // run. That matters most for Rename, where the new content has already been written
        // somewhere.
        setSaveFaultHook([stage](SaveStage s) { return s == stage; });
        for (const char* format : {"OKU Image", "Pascal Source", "CAT/MLC"}) {
            for (const char* name : {"keep.img", "keep.pas", "new.cat"}) {
                ScriptedPrompts p;
                p.saveAnswer = path(name);
                ExportControls ctl;
                ctl.outputFormat = outputFormatFromText(format);
                // "keep.pas" holds plain text. With the header on, the binary format would refuse
                // to append to it with a different message, and the failing save would not be
                // reached.
                ctl.writeHeader = std::string(name) != "keep.pas";
                const ExportOutcome out = exportImage(state, Picture(8, 8), {1, 1}, ctl, p).outcome;
                EXPECT_EQ(out, ExportOutcome::Refused) << format << " " << name;
                EXPECT_EQ(p.messages, std::vector<std::string>{"Unable to write file!"})
                    << format << " " << name;
            }
        }
    }
    // The hook outlives this test if it isn't cleared, and later saves would fail. The loops use
    // only EXPECT, which doesn't return early, so this line is reached even after a failed check.
    setSaveFaultHook({});
    EXPECT_EQ(readAll(path("keep.img")), image);
    EXPECT_EQ(readAll(path("keep.pas")), (Bytes{'o', 'l', 'd'}));
    // "new.cat" was never created, and no temporary file is left from any stage.
    EXPECT_EQ(entries(), (std::vector<std::string>{"keep.img", "keep.pas"}));
}

TEST_F(ExportDriver, CatMlcIsBuiltInMlcOrder) {
    bw(false);
    controls.outputFormat = outputFormatFromText("CAT/MLC");
    ASSERT_EQ(run(dotted(8, 2), "o.cat"), ExportOutcome::Written);
    // MLC order starts with the top row, so the same picture gives 80 00 here where the other
    // formats get 00 80.
    EXPECT_EQ(imageOf(dotted(8, 2), 1, 1, true), (Bytes{0x80, 0x00}));
    EXPECT_NE(
        testing::text(readAll(path("o.cat"))).find("#BITM [MyImage 8\r\n8000\r\n8000\r\n\\@00\r\n"),
        std::string::npos);
    ASSERT_EQ(prompts.warningsShown.size(), 1u);
    EXPECT_EQ(prompts.warningsShown[0].lines[0],
              ">>Warning: CAT/MLC format should use background layer!");
}

} // namespace
} // namespace poku
