// The main window's picture sources: transparent pixels as background (the check box, the
// checkerboard of the source view, the pipette, later background colours, the clipboard), animated
// pictures loaded as tiles with their linked animation program, and the char assignment window's
// "Make from font...".
#include "pokuimg/ui/main_window.h"

#include "pokuimg/anim/vam_compiler.h"
#include "pokuimg/app/conversion_document.h"
#include "pokuimg/core/char_ranges.h"
#include "pokuimg/core/font_link.h"
#include "pokuimg/io/font_sheet.h"
#include "pokuimg/ui/animation_dialog.h"
#include "pokuimg/ui/char_assign_dialog.h"
#include "pokuimg/ui/color_panel.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/shown_picture.h"
#include "pokuimg/ui/tile_view.h"
#include "scripted_dialogs.h"
#include "tests/support/gif_writer.h"
#include "tests/support/temp_dir.h"
#include "widget_finders.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace poku;
using namespace poku::ui;
using poku::ui::testing::childNamed;
using poku::ui::testing::click;
using poku::ui::testing::ScriptedDialogs;

namespace {

// Stands in for the desktop: a request to open an address reports success and starts nothing.
class NoShell : public Shell {
  public:
    bool open(const QUrl&) override { return true; }
};

// An 8 x 8 picture whose columns run through the alphas around the 128 threshold.
constexpr int kAlphas[8] = {0, 1, 126, 127, 128, 129, 254, 255};
// A colour as 0xRRGGBB that differs for every pixel of the 8 x 8 picture. Each part stays within
// its byte for coordinates 0 to 7: red 10 to 220, green 0 to 210, blue 200 down to 60. Pixel (6,
// 3) gives 190, 90 and 80, that is 0xBE5A50.
uint32_t storedColour(int x, int y) {
    return static_cast<uint32_t>(x * 30 + 10) << 16 | static_cast<uint32_t>(y * 30) << 8 |
           static_cast<uint32_t>(200 - x * 20);
}
// The opaque picture a conversion should see. With a background, columns 0 to 3 (alphas 0 to 127)
// take it whole and columns 4 to 7 keep their stored colour, with no blending. Without one, every
// pixel keeps its stored colour whatever its alpha.
Picture alphaPicture(std::optional<uint32_t> background) {
    Picture p(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            p.at(x, y) = background && kAlphas[x] < 128 ? *background : storedColour(x, y);
    return p;
}

// The preview the window's start settings give `picture`.
Picture previewOf(const Picture& picture, uint32_t tcolor = 0x0009EC28) {
    // A fresh document with only the background colour set, so a comparison holds only while the
    // window converts with the same settings as a new document. The background setting has red and
    // blue swapped against picture colours: 0x0009EC28 here is 0x28EC09 in a Picture.
    app::ConversionDocument doc;
    doc.setBackgroundColor(tcolor);
    (void)doc.loadSource(picture);
    Picture preview(picture.width, picture.height, 0xFFFFFF);
    if (!doc.renderPreview(preview)) return {};
    return preview;
}

// Colour table of the test GIFs. writeGif fills its frames with entries 1 to 3, so black never
// appears in them.
const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

} // namespace

// Drives a real main window through its widgets. Qt Test runs init and cleanup around each test
// slot, so no test sees the settings, files or queued answers of another.
class PictureSourcesWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void bigBitmapsLoadWholeWithTheirPreview();
    void transparentPixelsAsBackground();
    void transparentPixelsFromTheClipboard();
    void animatedPictureLoadedAsTiles();
    void animatedPictureRefusedOrFirstFrame();
    void makeFromFont();

  private:
    template <class T = QWidget> T* control(const char* name) {
        return childNamed<T>(form_.get(), name);
    }
    TileView* sourceView() { return control<TileView>("sourceView"); }
    TileView* destinationView() { return control<TileView>("destinationView"); }
    // The answer is queued before the click because the click is handled synchronously: the file
    // question is already answered and the file loaded when mouseClick returns.
    void loadFile(const QString& path) {
        dialogs_->fileAnswers.push_back(path);
        QTest::mouseClick(control<QPushButton>("loadSourceButton"), Qt::LeftButton);
    }
    // Maps a picture pixel to a position in the source view's paint box. It holds while the
    // picture is one tile shown at one screen pixel per picture pixel, as x and y are added
    // unscaled.
    QPoint pixelPoint(int x, int y) {
        const CellGeometry cell = sourceView()->tileLayout().cell(0, 0);
        return {cell.image.left + x, cell.image.top + y};
    }
    // Writes a 4 x 2 GIF with one frame per delay, each frame filled with a single palette entry:
    // frame 0 red, 1 green, 2 blue, then red again. The plain colours tell from one pixel which
    // frame landed in a tile.
    QString writeGif(const char* name, const std::vector<int>& delays) {
        std::vector<test::GifFrame> frames;
        for (size_t k = 0; k < delays.size(); ++k)
            frames.push_back(
                {0, 0, 4, 2, std::vector<uint8_t>(8, static_cast<uint8_t>(1 + k % 3)), delays[k]});
        const QString path = dir_->filePath(name);
        test::writeFileBytes(path.toStdString(), test::composeGif(4, 2, kPalette, frames));
        return path;
    }

    // The window works with the objects held by dialogs_ and shell_, so they must outlive it.
    // Declared last, form_ is also the first to be destroyed if the test object goes without
    // cleanup.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<NoShell> shell_;
    std::unique_ptr<MainWindow> form_;
};

void PictureSourcesWindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    shell_ = std::make_unique<NoShell>();
    form_ = std::make_unique<MainWindow>(*dialogs_, *shell_);
    form_->show();
}

// Reverse order of init: the window goes before the dialogs and the shell it uses, the directory
// with the loaded files last.
void PictureSourcesWindowTest::cleanup() {
    form_.reset();
    shell_.reset();
    dialogs_.reset();
    dir_.reset();
}

void PictureSourcesWindowTest::bigBitmapsLoadWholeWithTheirPreview() {
    // Pictures of several MiB are read and their previews made ready by several threads; a
    // plain bitmap is not asked about frames. A smaller picture replaces a bigger one whole.
    for (const auto& [w, h] : {std::pair{1100, 1000}, std::pair{640, 480}}) {
        QImage image(w, h, QImage::Format_RGB32);
        Picture expected(w, h);
        // Neighbouring pixels differ in both directions, so a shifted or swapped row shows up in
        // the comparison. Example: (300, 10) gives red 2100 & 0xFF = 0x34, green 0x1E and blue
        // 0x26.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = static_cast<uint32_t>((x * 7) & 0xFF) << 16 |
                                   static_cast<uint32_t>((y * 3) & 0xFF) << 8 |
                                   static_cast<uint32_t>((x ^ y) & 0xFF);
                // QImage wants the alpha byte set, while the expected picture holds the bare
                // 0xRRGGBB with a zero top byte.
                image.setPixel(x, y, 0xFF000000u | c);
                expected.at(x, y) = c;
            }
        const QString path = dir_->filePath(QString("big%1.bmp").arg(w));
        QVERIFY(image.save(path, "BMP"));
        loadFile(path);
        // Neither a question nor a warning may have come up.
        QVERIFY(dialogs_->messages.empty());
        QVERIFY(sourceView()->picture() == expected);
        QVERIFY(destinationView()->picture() == previewOf(expected));
    }
}

void PictureSourcesWindowTest::transparentPixelsAsBackground() {
    QCheckBox* box = control<QCheckBox>("transparentAsBackgroundCheck");
    QVERIFY(box->isChecked());
    // Not the premultiplied format: the colours under alpha 0 and 1 must survive to be checked
    // once the box is cleared.
    QImage image(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, static_cast<QRgb>(kAlphas[x]) << 24 | storedColour(x, y));
    const QString path = dir_->filePath("alpha.png");
    QVERIFY(image.save(path));
    loadFile(path);
    // The source picture keeps its alphas; the background is put in for the conversion only. The
    // expected 0x28EC09 is the start setting 0x0009EC28 with red and blue swapped.
    QVERIFY(sourceView()->picture().hasTransparency());
    QCOMPARE(destinationView()->picture(), previewOf(alphaPicture(0x28EC09)));

    // The source view shows the transparent pixels over the checkerboard, the others as stored.
    const QImage shown = sourceView()->paintBox()->grab().toImage();
    // Columns 0 and 3 have alphas 0 and 127 and show the checkerboard; columns 5 and 7 have 129
    // and 255 and show the plain stored colour, so 129 is not blended either.
    for (const QPoint p : {QPoint(0, 0), QPoint(3, 5), QPoint(5, 1), QPoint(7, 7)}) {
        const uint32_t expected =
            kAlphas[p.x()] < 128 ? checkerColour(p.x(), p.y()) : storedColour(p.x(), p.y());
        QCOMPARE(shown.pixel(pixelPoint(p.x(), p.y())) & 0xFFFFFFu, expected);
    }
    // Guards the check above: the checkerboard really has two colours, here four rows apart, and
    // is not one flat fill.
    QVERIFY(checkerColour(0, 0) != checkerColour(0, 4));

    // Unchecked: the stored colours; checked again: the background colour.
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!form_->document().transparentAsBackground());
    QCOMPARE(destinationView()->picture(), previewOf(alphaPicture(std::nullopt)));
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(destinationView()->picture(), previewOf(alphaPicture(0x28EC09)));

    // A colour chosen on the panel afterwards is the one transparent pixels take.
    dialogs_->colorAnswers.push_back(QColor(0xFF, 0x00, 0xFF));
    QTest::mouseClick(control<ColorPanel>("backgroundColorPanel"), Qt::LeftButton);
    // Magenta has equal red and blue, so the picture colour and the swapped setting are the same
    // number.
    QCOMPARE(destinationView()->picture(), previewOf(alphaPicture(0xFF00FF), 0x00FF00FF));

    // The pipette on a transparent pixel changes nothing; on an opaque one it takes its colour,
    // and the transparent pixels follow.
    const Picture before = destinationView()->picture();
    // Column 1 has alpha 1, below the threshold, so the magenta chosen before must stay.
    QTest::mouseClick(sourceView()->paintBox(), Qt::LeftButton, {}, pixelPoint(1, 2));
    QCOMPARE(form_->document().settings().bkColor, 0x00FF00FFu);
    QCOMPARE(destinationView()->picture(), before);
    // Column 6 has alpha 254 and counts as opaque. Its colour 0xBE5A50 is stored in the settings
    // as 0x505ABE.
    QTest::mouseClick(sourceView()->paintBox(), Qt::LeftButton, {}, pixelPoint(6, 3));
    const uint32_t taken = storedColour(6, 3);
    QCOMPARE(form_->document().settings().bkColor, swapRedBlue(taken));
    QCOMPARE(destinationView()->picture(), previewOf(alphaPicture(taken), swapRedBlue(taken)));
}

void PictureSourcesWindowTest::transparentPixelsFromTheClipboard() {
    QImage image(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, static_cast<QRgb>(kAlphas[x]) << 24 | storedColour(x, y));
    // The same pixels as in the file test, so the clipboard route must give the same preview.
    QGuiApplication::clipboard()->setImage(image);
    QTest::mouseClick(control<QPushButton>("insertSourceButton"), Qt::LeftButton);
    QVERIFY(sourceView()->hasPicture());
    QVERIFY(sourceView()->picture().hasTransparency());
    QCOMPARE(destinationView()->picture(), previewOf(alphaPicture(0x28EC09)));
}

void PictureSourcesWindowTest::animatedPictureLoadedAsTiles() {
    // Three frames of 4 x 2 become one 12 x 2 picture of 3 x 1 tiles. No answer is queued for the
    // question, and the scripted dialogs then accept it.
    loadFile(writeGif("walk.gif", {10, 20, 0}));
    QCOMPARE(dialogs_->messages.size(), size_t(1));
    QCOMPARE(dialogs_->messages[0].kind, QString("ask"));
    QCOMPARE(dialogs_->messages[0].text, QString("Load all 3 frames as tiles?"));
    QCOMPARE(sourceView()->picture().width, 12);
    // Pixel (4, 0) is the first of the second tile, and frame 1 is filled with entry 2, green.
    QCOMPARE(sourceView()->picture().at(4, 0), kPalette[2]);
    QCOMPARE(form_->document().tileGrid(), (TileCounts{3, 1}));
    QCOMPARE(control<QLineEdit>("tileColsField")->text(), QString("3"));
    QCOMPARE(control<QLineEdit>("tileWidthField")->text(), QString("4"));
    // The program of the delays, linked as the animation window's OK links it.
    QVERIFY(control<QCheckBox>("linkAnimationCheck")->isChecked());
    // Each line is a frame number and its duration: delays 10 and 20 become 5 and 10, and the
    // delay 0 gets 5, the same as a delay of 10.
    const VamCompile compiled = compilevamlines({"0,5", "1,10", "2,5"}, 3);
    QVERIFY(compiled.status);
    QCOMPARE(form_->document().animLink().animData, animlinkdata(compiled.program).animData);
    AnimationDialog* animation = form_->findChild<AnimationDialog*>();
    QVERIFY(animation);
    QCOMPARE(animation->programText(), QString("0,5\n1,10\n2,5"));
}

void PictureSourcesWindowTest::animatedPictureRefusedOrFirstFrame() {
    // No: the first frame as before, nothing linked.
    const QString walk = writeGif("walk.gif", {10, 10});
    dialogs_->askAnswers.push_back(false);
    loadFile(walk);
    QCOMPARE(sourceView()->picture().width, 4);
    QCOMPARE(form_->document().tileGrid(), (TileCounts{1, 1}));
    QVERIFY(!control<QCheckBox>("linkAnimationCheck")->isChecked());
    QCOMPARE(form_->document().animLink().animData.size(), size_t(0));

    // A frame that cannot be decoded refuses the whole file; the picture shown stays.
    std::vector<uint8_t> bytes =
        test::readFileBytes(writeGif("cut.gif", {10, 10, 10}).toStdString());
    // Cuts into the data at the end of the file, so the earlier frames are still whole while the
    // file as a whole must be refused.
    bytes.resize(bytes.size() - 20);
    const QString cut = dir_->filePath("cut.gif");
    test::writeFileBytes(cut.toStdString(), bytes);
    loadFile(cut);
    // Compares the complete list of warnings, so declining the question for the first file must
    // not have warned either.
    QCOMPARE(dialogs_->warnings(), QStringList{"File not found or invalid format!"});
    QCOMPARE(sourceView()->picture().width, 4);

    // A still picture is not asked about.
    const size_t asked = dialogs_->messages.size();
    const QString still = dir_->filePath("still.png");
    QImage black(6, 2, QImage::Format_RGB32);
    black.fill(Qt::black);
    QVERIFY(black.save(still));
    loadFile(still);
    QCOMPARE(dialogs_->messages.size(), asked);
    QCOMPARE(sourceView()->picture().width, 6);
}

void PictureSourcesWindowTest::makeFromFont() {
    const QString still = dir_->filePath("still.png");
    QImage white(16, 16, QImage::Format_RGB32);
    white.fill(Qt::white);
    QVERIFY(white.save(still));
    loadFile(still);
    CharAssignDialog* chars = form_->findChild<CharAssignDialog*>();
    QVERIFY(chars);

    // Cancelled in the font dialog: nothing changes.
    dialogs_->modalScripts.push_back([](QDialog* d) {
        click(d, "Make from font...");
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(control<QPushButton>("editFontAssignButton"), Qt::LeftButton);
    QCOMPARE(sourceView()->picture().width, 16);

    // A font, its size, the tile size and the characters: the sheet is the new source with its
    // grid, the table fills in, and OK links it.
    dialogs_->fontAnswers.push_back(QFont("DejaVu Sans"));
    // The answers are used up in the order of the prompts: pixel size, tile size, characters.
    for (const char* answer : {"10", "8x12", "65-70,$C0"})
        dialogs_->textAnswers.push_back(QString(answer));
    CharTable shownTable{};
    QSize shownGrid;
    // The table and grid are read after the sheet is made but before OK ends the dialog. Capturing
    // locals by reference works because the script runs within the click below.
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        click(d, "Make from font...");
        shownTable = chars->charTable();
        shownGrid = QSize(chars->tileView().tileCols(), chars->tileView().tileRows());
        click(d, "OK");
        return d->result();
    });
    QTest::mouseClick(control<QPushButton>("editFontAssignButton"), Qt::LeftButton);
    // Counts over the whole test, so the cancelled run before must not have reached a text prompt.
    QCOMPARE(dialogs_->textPrompts.size(), 3);

    io::FontSheetRequest request;
    request.font = "DejaVu Sans";
    request.pixelSize = 10;
    request.tileWidth = 8;
    request.tileHeight = 12;
    // Codes 65 to 70 and $C0 (192) make seven characters, hence the 7 x 1 grid below.
    request.codes = *parseCharRanges("65-70,$C0");
    const Result<io::FontSheet> expected = io::renderFontSheet(request);
    QVERIFY(expected);
    QCOMPARE(sourceView()->picture(), expected->sheet);
    QCOMPARE(form_->document().tileGrid(), (TileCounts{7, 1}));
    QCOMPARE(shownGrid, QSize(7, 1));
    // Tiles are numbered in the order of the codes: 65 to 70 take tiles 0 to 5 and 0xC0 follows at
    // once with 6. Code 71 was not asked for and has no tile.
    QCOMPARE(shownTable[65], 0);
    QCOMPARE(shownTable[70], 5);
    QCOMPARE(shownTable[0xC0], 6);
    QCOMPARE(shownTable[71], kNoTile);
    QVERIFY(control<QCheckBox>("linkFontCheck")->isChecked());
    const Result<FontLink> link = fontLinkOfCharTable(shownTable);
    QVERIFY(link);
    QCOMPARE(form_->document().fontLink().fontData, link->fontData);
    QCOMPARE(form_->document().fontLink().firstChar, link->firstChar);
    QCOMPARE(destinationView()->picture().width, expected->sheet.width);

    // A malformed answer is refused with a message and makes nothing.
    dialogs_->fontAnswers.push_back(QFont("DejaVu Sans"));
    // Only two answers are queued, because the bad tile size ends the sequence before the
    // characters are asked for.
    for (const char* answer : {"10", "8 by 12"})
        dialogs_->textAnswers.push_back(QString(answer));
    dialogs_->modalScripts.push_back([](QDialog* d) {
        click(d, "Make from font...");
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(control<QPushButton>("editFontAssignButton"), Qt::LeftButton);
    // The only warning of the whole test; the cancelled and the successful run gave none.
    QCOMPARE(dialogs_->warnings().size(), 1);
    QCOMPARE(sourceView()->picture(), expected->sheet);
}

QTEST_MAIN(PictureSourcesWindowTest)
#include "picture_sources_window_test.moc"
