// The main window: start state, every handler, the tile fields, the pipette, zoom, copy/store,
// export, the help banner and the splitter.
#include "pokuimg/ui/main_window.h"

#include "pokuimg/ui/color_panel.h"
#include "pokuimg/ui/shell.h"
#include "pokuimg/ui/animation_dialog.h"
#include "pokuimg/ui/cfx_palette_dialog.h"
#include "pokuimg/ui/char_assign_dialog.h"
#include "pokuimg/ui/sequence_dialog.h"
#include "pokuimg/ui/gamma_dialog.h"
#include "pokuimg/ui/warning_dialog.h"
#include "scripted_dialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace poku;
using namespace poku::ui;
using poku::ui::testing::ScriptedDialogs;

namespace {

class RecordingShell : public Shell {
  public:
    QList<QUrl> opened;
    bool answer = true;
    bool open(const QUrl& url) override {
        opened << url;
        return answer;
    }
};

// A 100 x 40 picture: left half dark grey, right half light grey, with a pure red pixel at
// (10, 10) and a blue one at (60, 20).
QImage fixtureImage(int w = 100, int h = 40) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x < w / 2 ? qRgb(40, 40, 40) : qRgb(200, 200, 200));
    if (w > 60 && h > 20) {
        img.setPixel(10, 10, qRgb(255, 0, 0));
        img.setPixel(60, 20, qRgb(0, 0, 255));
    }
    return img;
}

QColor textColor(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}

// Replace every preview pixel by a marker; a re-render overwrites it.
void markPreview(MainWindow& form) {
    for (auto& p : form.Frame21->picture.pixels)
        p = 0x123456;
}
bool previewMarked(const MainWindow& form) {
    return form.Frame21->picture.pixels.front() == 0x123456;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

} // namespace

class UokuimgTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void startState();
    void loadSrc();
    void loadSrcRefusedChangesNothing();
    void insertSrc();
    void copyDst();
    void storeDst();
    void backgroundPanel();
    void createBk();
    void listsStepOnFromTheShownItem_data();
    void listsStepOnFromTheShownItem();
    void colorModeList_data();
    void colorModeList();
    void cfxModesAskForThePalette();
    void ditheringList();
    void spritesLayoutAndStabilisation();
    void filterBarsAndResetButtons();
    void zoomLimits();
    void zoomStopsWhereTheViewEnds();
    void tileFields_data();
    void tileFields();
    void tileWidthWritesTheCountWithoutRecursion();
    void tileFieldsBeforeLoading();
    void tileQuotientText_data();
    void tileQuotientText();
    void quickInfoRedOverTheLimit();
    void pipette();
    void pipetteOnTheLastPixels_data();
    void pipetteOnTheLastPixels();
    void sideWindowButtons();
    void sideWindowsWithoutTiles();
    void exportBeforeLoadingAndInRgb();
    void exportWritesAFile();
    void exportWarningsCanBeAborted();
    void helpBanner();
    void splitterRatio();
    void splitterRoundsHalvesToEven_data();
    void splitterRoundsHalvesToEven();
    void screenshot();

  private:
    void load(int w = 100, int h = 40);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<RecordingShell> shell_;
    std::unique_ptr<MainWindow> form_;
};

void UokuimgTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    shell_ = std::make_unique<RecordingShell>();
    form_ = std::make_unique<MainWindow>(*dialogs_, *shell_);
    form_->show();
}

void UokuimgTest::cleanup() {
    form_.reset();
    shell_.reset();
    dialogs_.reset();
    dir_.reset();
}

void UokuimgTest::load(int w, int h) {
    const QString path = dir_->filePath(QString("src%1x%2.bmp").arg(w).arg(h));
    QVERIFY(fixtureImage(w, h).save(path));
    dialogs_->fileAnswers.push_back(path);
    form_->Button6Click();
    QVERIFY(form_->Frame11->loaded);
}

void UokuimgTest::startState() {
    MainWindow& f = *form_;
    QCOMPARE(f.windowTitle(), QString("OKU Image 2.0"));
    QCOMPARE(f.ComboBox1->currentText(), QString("7 Colors 3/3"));
    QCOMPARE(f.ComboBox1->count(), 13);
    QCOMPARE(f.ComboBox2->currentText(), QString("1 Step"));
    QCOMPARE(f.ComboBox3->currentText(), QString("Create 1/8"));
    QCOMPARE(f.ComboBox4->currentText(), QString("OKU Image"));
    QCOMPARE(f.ComboBox5->currentText(), QString("Rows"));
    QVERIFY(f.CheckBox1->isChecked());
    QVERIFY(!f.CheckBox8->isChecked());
    QVERIFY(f.CheckBox4->isChecked());
    QVERIFY(f.CheckBox5->isChecked());
    QVERIFY(!f.CheckBox6->isChecked());
    QVERIFY(!f.CheckBox2->isChecked());
    QVERIFY(!f.CheckBox3->isChecked());
    QCOMPARE(f.Panel1->color(), QColor(0, 255, 0));
    for (auto* label : f.InfoValues)
        QCOMPARE(label->text(), QString("-"));
    for (auto* edit : f.Edits)
        QVERIFY(edit->text().isEmpty());
    QCOMPARE(f.Frame11->loaded, 0);
    QCOMPARE(f.Frame21->loaded, 0);
    const int starts[6] = {0, 0, 256, 0, 0, 0};
    const char* names[6] = {"ScrollBar5", "ScrollBar4", "ScrollBar3",
                            "ScrollBar2", "ScrollBar1", "ScrollBar6"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(f.filterbars[i]->value(), starts[i]);
        QCOMPARE(f.filterbars[i]->objectName(), QString(names[i]));
        QCOMPARE(f.filterbars[i]->pageStep(), 16);
    }
    QCOMPARE(f.filterbars[2]->maximum(), 512);
    QCOMPARE(f.filterbars[0]->minimum(), -255);
    // The side windows exist from the start.
    QCOMPARE(f.Form2->windowTitle(), QString("Gamma Correction"));
    QCOMPARE(f.Form3->windowTitle(), QString("Color emulation sequence table"));
    QCOMPARE(f.Form4->windowTitle(), QString("Char assignment table"));
    QCOMPARE(f.Form5->windowTitle(), QString("Tile animation"));
    QCOMPARE(f.Form6->windowTitle(), QString("CFX palette"));
    QCOMPARE(f.Form7->windowTitle(), QString("Attention!"));
    // Help beside the program; the pipette's hot spot at its tip.
    QCOMPARE(f.helpfile(), QCoreApplication::applicationDirPath() + "/Doc/OKUImg.htm");
    QCOMPARE(helpfilepath("/opt/oku/bin/pokuimg"), QString("/opt/oku/bin/Doc/OKUImg.htm"));
    QCOMPARE(f.pipette().hotSpot(), QPoint(2, 13));
    QCOMPARE(f.pipette().pixmap().size(), QSize(32, 32));
}

void UokuimgTest::loadSrc() {
    dialogs_->fileAnswers.push_back(QString()); // cancelled
    form_->Button6Click();
    QCOMPARE(form_->Frame11->loaded, 0);
    QVERIFY(dialogs_->messages.empty());

    load();
    MainWindow& f = *form_;
    QCOMPARE(f.LabelSrcDim->text(), QString("Src Dim: 100 x 40"));
    QCOMPARE(f.Edits[0]->text(), QString("1"));
    QCOMPARE(f.Edits[1]->text(), QString("1"));
    QCOMPARE(f.Edits[2]->text(), QString("100"));
    QCOMPARE(f.Edits[3]->text(), QString("40"));
    QCOMPARE(f.Frame21->source, f.Frame11->picture);
    QCOMPARE(f.Frame21->picture.width, 100);
    // "7 Colors 3/3" renders the dark half darker than the light half.
    QVERIFY((f.Frame21->picture.at(5, 30) & 0xFF) < (f.Frame21->picture.at(95, 30) & 0xFF));
    const QStringList info = {"13B", "520B", "2080B", "1", "1", "2080B"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(f.InfoValues[i]->text(), info[i]);
    QCOMPARE(f.state().settings.imagesize, 2080);
    QVERIFY(dialogs_->messages.empty());
}

void UokuimgTest::loadSrcRefusedChangesNothing() {
    load();
    const Picture before = form_->Frame11->picture;
    form_->Button16Click(); // zoom 2
    QFile broken(dir_->filePath("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(64, '\x89'));
    broken.close();
    for (const QString& name : {broken.fileName(), dir_->filePath("missing.bmp")}) {
        dialogs_->fileAnswers.push_back(name);
        form_->Button6Click();
        QCOMPARE(dialogs_->warnings().last(), QString("File not found or invalid format!"));
        QCOMPARE(form_->Frame11->picture, before);
        QCOMPARE(form_->Frame11->zoomx, 2);
        QCOMPARE(form_->LabelSrcDim->text(), QString("Src Dim: 100 x 40"));
    }
}

void UokuimgTest::insertSrc() {
    QGuiApplication::clipboard()->setText("no picture here");
    form_->Button4Click();
    QCOMPARE(dialogs_->warnings(), QStringList{"Clipboad data not found or invalid format!"});
    QCOMPARE(form_->Frame11->loaded, 0);

    QGuiApplication::clipboard()->setImage(fixtureImage(64, 32));
    form_->Button4Click();
    QCOMPARE(form_->Frame11->picture.width, 64);
    QCOMPARE(form_->LabelSrcDim->text(), QString("Src Dim: 64 x 32"));
    QCOMPARE(form_->Edits[2]->text(), QString("64"));
    QCOMPARE(form_->Frame21->loaded, 1);
    QCOMPARE(dialogs_->warnings().size(), 1);
}

void UokuimgTest::copyDst() {
    form_->Button8Click();
    QCOMPARE(dialogs_->warnings(), QStringList{"No image loaded!"});
    load();
    form_->Button8Click();
    QCOMPARE(dialogs_->warnings().size(), 1);
    QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(100, 40));
    QCOMPARE(copied.pixel(95, 30) & 0xFFFFFF, form_->Frame21->picture.at(95, 30));
}

void UokuimgTest::storeDst() {
    form_->Button15Click();
    QVERIFY(dialogs_->fileCaptions.isEmpty()); // no dialog before a load
    QVERIFY(dialogs_->messages.empty());
    load();
    const QString out = dir_->filePath("stored"); // used exactly, no extension added
    dialogs_->fileAnswers.push_back(out);
    form_->Button15Click();
    const QByteArray bmp = readAll(out);
    QVERIFY(bmp.size() > 54);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    QCOMPARE(int(uint8_t(bmp[28])), 32); // bits per pixel
    QImage back(out, "BMP");
    QCOMPARE(back.size(), QSize(100, 40));
    QCOMPARE(back.pixel(5, 30) & 0xFFFFFF, form_->Frame21->picture.at(5, 30));

    dialogs_->fileAnswers.push_back(dir_->filePath("no/such/folder/x.bmp"));
    form_->Button15Click();
    QCOMPARE(dialogs_->warnings(), QStringList{"Unable to write file!"});
}

void UokuimgTest::backgroundPanel() {
    load();
    const uint32_t start = form_->state().settings.bkcolor;
    dialogs_->colorAnswers.push_back(std::nullopt); // cancelled
    form_->Panel1Click();
    QCOMPARE(form_->state().settings.bkcolor, start);
    QCOMPARE(form_->Panel1->color(), QColor(0, 255, 0));

    // The light grey of the right half becomes background: it keeps its colour in the preview.
    markPreview(*form_);
    dialogs_->colorAnswers.push_back(QColor(200, 200, 200));
    form_->Panel1Click();
    QCOMPARE(form_->state().settings.bkcolor, 0xC8C8C8u);
    QCOMPARE(form_->Panel1->color(), QColor(200, 200, 200));
    QVERIFY(!previewMarked(*form_));
    QCOMPARE(form_->Frame21->picture.at(95, 30), 0xC8C8C8u);

    dialogs_->colorAnswers.push_back(QColor(1, 2, 3));
    form_->Panel1Click();
    QCOMPARE(form_->state().settings.bkcolor, 0x030201u); // TColor: red in the low byte
}

void UokuimgTest::createBk() {
    load();
    markPreview(*form_);
    form_->CheckBox1->click();
    QCOMPARE(form_->state().settings.background, 0);
    QCOMPARE(form_->state().settings.layers, 3);
    QCOMPARE(form_->InfoValues[2]->text(), QString("1560B"));
    QVERIFY(!previewMarked(*form_));
}

void UokuimgTest::listsStepOnFromTheShownItem_data() {
    QTest::addColumn<int>("list"); // 1 colours, 2 dithering, 3 sprites, 4 output, 5 layout
    QTest::addColumn<QString>("next");
    QTest::newRow("colours") << 1 << "8 Colors 7/3";
    QTest::newRow("dithering") << 2 << "3 Steps";
    QTest::newRow("sprites") << 3 << "Create 2/8";
    QTest::newRow("output format") << 4 << "Pascal Source";
    QTest::newRow("buffer layout") << 5 << "Columns";
}

void UokuimgTest::listsStepOnFromTheShownItem() {
    QFETCH(int, list);
    QFETCH(QString, next);
    load();
    QComboBox* const boxes[5] = {form_->ComboBox1, form_->ComboBox2, form_->ComboBox3,
                                 form_->ComboBox4, form_->ComboBox5};
    QComboBox* box = boxes[list - 1];
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), next);
    QVERIFY(dialogs_->messages.empty());
    QVERIFY(dialogs_->modalScripts.empty());
    if (list == 1) {
        QCOMPARE(form_->state().settings.colormode, 8); // no CFX palette window on the way
        QCOMPARE(int(form_->state().settings.seqindex), 5);
    }
}

void UokuimgTest::colorModeList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("colormode");
    QTest::addColumn<int>("seqindex");
    QTest::newRow("BW") << "BW 1/1" << 2 << 0;
    QTest::newRow("4 colours with blank") << "4 Colors 3/2 " << 4 << 2;
    QTest::newRow("13 colours") << "13 Colors 6/4" << 13 << 8;
    QTest::newRow("RGB") << "RGB" << 0 << 4;
    QTest::newRow("other case selects nothing") << "bw 1/1" << 7 << 4;
    QTest::newRow("missing blank selects nothing") << "4 Colors 3/2" << 7 << 4;
}

void UokuimgTest::colorModeList() {
    QFETCH(QString, text);
    QFETCH(int, colormode);
    QFETCH(int, seqindex);
    load();
    markPreview(*form_);
    form_->ComboBox1->setEditText(text);
    QCOMPARE(form_->state().settings.colormode, colormode);
    QCOMPARE(int(form_->state().settings.seqindex), seqindex);
    QCOMPARE(previewMarked(*form_), colormode == 7); // a selection re-renders
    if (colormode == 0)
        for (auto* label : form_->InfoValues)
            QCOMPARE(label->text(), QString("-"));
}

void UokuimgTest::cfxModesAskForThePalette() {
    load();
    int preselected = -2;
    // "RGB CFX": the window opens on "virtual"; "OK" at once.
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        preselected = static_cast<int>(*static_cast<CfxPaletteDialog*>(d)->selectedPalette());
        return int(QDialog::Accepted);
    });
    form_->ComboBox1->setEditText("RGB CFX");
    QCOMPARE(preselected, 0);
    QCOMPARE(form_->state().settings.colormode, -1);
    QCOMPARE(form_->state().settings.cfxpal, kVirtualCfxPal);
    // A light grey source pixel of "RGB CFX" shows in one of the pure palette colours.
    const uint32_t shown = form_->Frame21->picture.at(95, 30);
    QVERIFY(std::find(kVirtualCfxPal.begin(), kVirtualCfxPal.end(), shown) != kVirtualCfxPal.end());

    // "Grey CFX": opens on "real"; "Cancel" still takes the selection.
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        preselected = static_cast<int>(*static_cast<CfxPaletteDialog*>(d)->selectedPalette());
        return int(QDialog::Rejected);
    });
    form_->ComboBox1->setEditText("Grey CFX");
    QCOMPARE(preselected, 1);
    QCOMPARE(form_->state().settings.colormode, 1);
    QCOMPARE(form_->state().settings.cfxpal, kRealCfxPal);
    const uint32_t real = form_->Frame21->picture.at(95, 30);
    QVERIFY(std::find(kRealCfxPal.begin(), kRealCfxPal.end(), real) != kRealCfxPal.end());
}

void UokuimgTest::ditheringList() {
    load();
    markPreview(*form_);
    form_->ComboBox2->setEditText("15 Steps");
    QCOMPARE(form_->state().settings.ditherlevel, 4);
    QCOMPARE(form_->state().settings.dithermask, 15);
    QVERIFY(!previewMarked(*form_));
    markPreview(*form_);
    form_->ComboBox2->setEditText("3 steps");
    QCOMPARE(form_->state().settings.ditherlevel, 4);
    QVERIFY(previewMarked(*form_));
}

void UokuimgTest::spritesLayoutAndStabilisation() {
    load();
    markPreview(*form_);
    form_->ComboBox3->setEditText("Create 8/8");
    QCOMPARE(form_->state().settings.sprites, 8);
    QCOMPARE(form_->InfoValues[4]->text(), QString("8"));
    QCOMPARE(form_->InfoValues[5]->text(), QString("17920B"));
    QCOMPARE(form_->InfoValues[5]->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    form_->ComboBox3->setEditText("Create 9/8"); // no item: nothing
    QCOMPARE(form_->state().settings.sprites, 8);
    form_->ComboBox5->setEditText("Columns");
    QCOMPARE(form_->state().settings.rowlayout, 0);
    form_->CheckBox8->click();
    QCOMPARE(form_->state().settings.stabilize, 1);
    QVERIFY(previewMarked(*form_)); // these settings do not change the preview
}

void UokuimgTest::filterBarsAndResetButtons() {
    load();
    int32_t ConversionSettings::*fields[6] = {
        &ConversionSettings::brightness,  &ConversionSettings::contrast,
        &ConversionSettings::contrastmid, &ConversionSettings::redoffset,
        &ConversionSettings::greenoffset, &ConversionSettings::blueoffset};
    const int starts[6] = {0, 0, 256, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        markPreview(*form_);
        form_->filterbars[i]->setValue(100);
        QCOMPARE(form_->state().settings.*fields[i], 100);
        QVERIFY(!previewMarked(*form_));
        markPreview(*form_);
        form_->resetbuttons[i]->click();
        QCOMPARE(form_->filterbars[i]->value(), starts[i]);
        QCOMPARE(form_->state().settings.*fields[i], starts[i]);
        QVERIFY(!previewMarked(*form_));
        // A bar already at its start value does not move and nothing is rendered.
        markPreview(*form_);
        form_->resetbuttons[i]->click();
        QVERIFY(previewMarked(*form_));
    }
}

void UokuimgTest::zoomLimits() {
    form_->Button16Click(); // nothing without a picture
    QCOMPARE(form_->Frame11->zoomx, 1);
    load();
    for (int z = 2; z <= 8; ++z) {
        form_->Button16Click();
        QCOMPARE(form_->Frame21->zoomx, z);
    }
    form_->Button16Click();
    for (TileView* v : {form_->Frame11, form_->Frame21}) {
        QCOMPARE(v->zoomx, 8);
        QCOMPARE(v->zoomy, 8);
    }
    QCOMPARE(form_->Frame11->viewwidth, 100 * 8 + 4);
    for (int z = 7; z >= 1; --z)
        form_->Button17Click();
    form_->Button17Click();
    QCOMPARE(form_->Frame11->zoomx, 1);
    QCOMPARE(form_->Frame21->zoomy, 1);
    // Loading resets both views to zoom 1.
    form_->Button16Click();
    load();
    QCOMPARE(form_->Frame11->zoomx, 1);
    QCOMPARE(form_->Frame21->zoomx, 1);
}

void UokuimgTest::zoomStopsWhereTheViewEnds() {
    // 20000 pixels wide: zoom 3 gives a 60004-pixel grid, zoom 4 would exceed 16 bits.
    load(20000, 2);
    for (int i = 0; i < 8; ++i)
        form_->Button16Click();
    for (TileView* v : {form_->Frame11, form_->Frame21}) {
        QCOMPARE(v->zoomx, 3);
        QCOMPARE(v->zoomy, 3);
    }
    QCOMPARE(form_->Frame11->viewwidth, 60004);
    form_->Button17Click();
    QCOMPARE(form_->Frame11->zoomx, 2);
    QCOMPARE(form_->Frame21->zoomx, 2);
    QVERIFY(dialogs_->messages.empty());
}

void UokuimgTest::tileFields_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("partnerText");
    QTest::addColumn<bool>("partnerRed");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::newRow("3 cols") << 0 << "3"
                            << "33.33" << true << 1 << 1;
    QTest::newRow("4 cols") << 0 << "4"
                            << "25" << false << 4 << 1;
    QTest::newRow("0 rows") << 1 << "0"
                            << "???" << true << 1 << 1;
    QTest::newRow("-2 rows") << 1 << "-2"
                             << "???" << true << 1 << 1;
    QTest::newRow("x rows") << 1 << "x"
                            << "???" << true << 1 << 1;
    QTest::newRow("8 rows") << 1 << "8"
                            << "5" << false << 1 << 8;
    QTest::newRow("width 20") << 2 << "20"
                              << "5" << false << 5 << 1;
    QTest::newRow("width 30") << 2 << "30"
                              << "3.33" << true << 1 << 1;
    QTest::newRow("height 10") << 3 << "10"
                               << "4" << false << 1 << 4;
    QTest::newRow("height empty") << 3 << ""
                                  << "???" << true << 1 << 1;
}

void UokuimgTest::tileFields() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, partnerText);
    QFETCH(bool, partnerRed);
    QFETCH(int, cols);
    QFETCH(int, rows);
    load();
    markPreview(*form_);
    form_->Edits[field]->setText(text);
    QLineEdit* partner = form_->Edits[(field + 2) % 4];
    QCOMPARE(partner->text(), partnerText);
    QCOMPARE(textColor(partner), partnerRed ? QColor(Qt::red) : QColor(Qt::black));
    QCOMPARE(textColor(form_->Edits[field]), QColor(Qt::black));
    QCOMPARE(int(form_->Frame11->tilecols), cols);
    QCOMPARE(int(form_->Frame11->tilerows), rows);
    QCOMPARE(int(form_->Frame21->rendercols), cols);
    QCOMPARE(int(form_->Frame21->renderrows), rows);
    QCOMPARE(int(form_->Frame21->tilecols), 1); // the destination shows one frame
    QCOMPARE(form_->state().settings.tiles, cols * rows);
    QCOMPARE(form_->Frame11->viewwidth, 100 + 3 * cols + 1);
    QVERIFY(previewMarked(*form_)); // the grid alone does not re-render
}

void UokuimgTest::tileWidthWritesTheCountWithoutRecursion() {
    load();
    form_->Edits[0]->setText("3"); // "Tile width" shows 33.33 in red
    form_->Edits[2]->setText("20");
    QCOMPARE(form_->Edits[0]->text(), QString("5"));
    QCOMPARE(textColor(form_->Edits[2]), QColor(Qt::black));
    QCOMPARE(textColor(form_->Edits[0]), QColor(Qt::black));
    QCOMPARE(form_->Edits[2]->text(), QString("20")); // not rewritten by Edit1's handler
    QCOMPARE(int(form_->Frame11->tilecols), 5);
    // A grid wider than the view's 16-bit size is refused like an invalid entry.
    load(20000, 2);
    form_->Edits[0]->setText("20000");
    QCOMPARE(form_->Edits[2]->text(), QString("???"));
    QCOMPARE(int(form_->Frame11->tilecols), 1);
}

void UokuimgTest::tileQuotientText_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("q");
    QTest::addColumn<QString>("text");
    QTest::newRow("100 / 3") << "C" << 100.0 / 3 << "33.33";
    QTest::newRow("100 / 8") << "C" << 100.0 / 8 << "12.50";
    QTest::newRow("40 / 60") << "C" << 40.0 / 60 << "0.67";
    QTest::newRow("no grouping") << "en_US" << 10000.0 / 3 << "3333.33";
    QTest::newRow("decimal comma") << "de_DE" << 100.0 / 3 << "33,33";
    QTest::newRow("decimal comma, no grouping") << "de_DE" << 65535.0 / 2 << "32767,50";
}

void UokuimgTest::tileQuotientText() {
    QFETCH(QString, locale);
    QFETCH(double, q);
    QFETCH(QString, text);
    QCOMPARE(quotienttext(q, QLocale(locale)), text);
}

void UokuimgTest::quickInfoRedOverTheLimit() {
    load(256, 255);
    form_->Edits[0]->setText("256"); // 256 one-pixel-wide tiles
    QCOMPARE(form_->InfoValues[3]->text(), QString("256"));
    QCOMPARE(form_->InfoValues[3]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(form_->InfoValues[5]->text(), QString("261120B"));
    QCOMPARE(form_->InfoValues[5]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(form_->InfoValues[0]->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    form_->Edits[0]->setText("1");
    form_->Edits[1]->setText("255");
    QCOMPARE(form_->InfoValues[3]->text(), QString("255"));
    QCOMPARE(form_->InfoValues[3]->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    form_->Edits[0]->setText("256");
    form_->ComboBox1->setEditText("RGB");
    for (auto* label : form_->InfoValues) {
        QCOMPARE(label->text(), QString("-"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    }
}

void UokuimgTest::tileFieldsBeforeLoading() {
    form_->Edits[0]->setText("4");
    QVERIFY(form_->Edits[2]->text().isEmpty());
    QCOMPARE(int(form_->Frame11->tilecols), 1);
}

void UokuimgTest::pipette() {
    TileView& view = *form_->Frame11;
    form_->Frame11PaintBox1MouseDown(5, 5); // no picture: nothing
    QCOMPARE(form_->state().settings.bkcolor, 0x0009EC28u);
    load();
    const TileLayout lay = view.tileLayout();
    const CellGeometry cell = lay.cell(0, 0);
    // The red pixel at (10, 10) of the picture.
    const int px = cell.image.left + 10, py = cell.image.top + 10;
    // On the frame line: nothing changes, the arrow stays.
    form_->Frame11PaintBox1MouseMove(cell.image.left - 1, py);
    QCOMPARE(view.PaintBox1->cursor().shape(), Qt::ArrowCursor);
    markPreview(*form_);
    form_->Frame11PaintBox1MouseDown(cell.image.left - 1, py);
    form_->Frame11PaintBox1MouseDown(cell.image.left - 2, py);
    QCOMPARE(form_->state().settings.bkcolor, 0x0009EC28u);
    QVERIFY(previewMarked(*form_));
    // On the image: the pipette, and the pixel becomes the background colour.
    form_->Frame11PaintBox1MouseMove(px, py);
    QCOMPARE(view.PaintBox1->cursor().shape(), Qt::BitmapCursor);
    form_->Frame11PaintBox1MouseDown(px, py);
    QCOMPARE(form_->state().settings.bkcolor, 0x0000FFu); // red as TColor
    QCOMPARE(form_->Panel1->color(), QColor(255, 0, 0));
    QVERIFY(!previewMarked(*form_));
    QCOMPARE(form_->Frame21->picture.at(10, 10), 0xFF0000u); // background keeps its colour
    form_->Frame11PaintBox1MouseMove(cell.image.right + 5, py);
    QCOMPARE(view.PaintBox1->cursor().shape(), Qt::ArrowCursor);
    // Zoomed: the pixel under the pointer is still found.
    form_->Button16Click();
    form_->Button16Click();
    const CellGeometry zoomed = view.tileLayout().cell(0, 0);
    form_->Frame11PaintBox1MouseDown(zoomed.image.left + 60 * 3 + 2, zoomed.image.top + 20 * 3 + 1);
    QCOMPARE(form_->state().settings.bkcolor, 0xFF0000u); // the blue pixel (60, 20)
}

void UokuimgTest::pipetteOnTheLastPixels_data() {
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("zoom");
    QTest::newRow("one tile") << 1 << 1 << 1;
    QTest::newRow("one tile, zoom 3") << 1 << 1 << 3;
    QTest::newRow("4 x 3 tiles") << 4 << 3 << 1;
    QTest::newRow("4 x 3 tiles, zoom 8") << 4 << 3 << 8;
}

void UokuimgTest::pipetteOnTheLastPixels() {
    QFETCH(int, cols);
    QFETCH(int, rows);
    QFETCH(int, zoom);
    // Every pixel its own colour: R = x, G = y.
    QImage img(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            img.setPixel(x, y, qRgb(x, y, 0x80));
    const QString path = dir_->filePath("gradient.bmp");
    QVERIFY(img.save(path));
    dialogs_->fileAnswers.push_back(path);
    form_->Button6Click();
    form_->Edits[0]->setText(QString::number(cols));
    form_->Edits[1]->setText(QString::number(rows));
    for (int z = 1; z < zoom; ++z)
        form_->Button16Click();
    QCOMPARE(form_->Frame11->zoomx, zoom);
    // The last screen pixel of the last tile shows picture pixel (39, 29).
    const CellGeometry last = form_->Frame11->tileLayout().cell(cols - 1, rows - 1);
    const int x = last.image.right - 1, y = last.image.bottom - 1;
    form_->Frame11PaintBox1MouseMove(x, y);
    QCOMPARE(form_->Frame11->PaintBox1->cursor().shape(), Qt::BitmapCursor);
    form_->Frame11PaintBox1MouseDown(x, y);
    QCOMPARE(form_->state().settings.bkcolor, 0x801D27u); // TColor of (39, 29)
    // One pixel further right or down is the silver frame: nothing is picked.
    for (auto [fx, fy] : {std::pair{x + 1, y}, std::pair{x, y + 1}, std::pair{x + 3, y + 3}}) {
        form_->Frame11PaintBox1MouseDown(fx, fy);
        QCOMPARE(form_->state().settings.bkcolor, 0x801D27u);
    }
    form_->Frame11PaintBox1MouseMove(x + 1, y);
    QCOMPARE(form_->Frame11->PaintBox1->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(dialogs_->messages.empty());
}

void UokuimgTest::sideWindowButtons() {
    load();
    // "Gamma": "OK" re-renders, anything else does not.
    markPreview(*form_);
    dialogs_->modalScripts.push_back([](QDialog*) { return int(QDialog::Rejected); });
    form_->Button7->click();
    QVERIFY(previewMarked(*form_));
    dialogs_->modalScripts.push_back([](QDialog*) { return int(QDialog::Accepted); });
    form_->Button7->click();
    QVERIFY(!previewMarked(*form_));
    // "Edit Sequence Table" closed without "OK": nothing changes.
    markPreview(*form_);
    dialogs_->modalScripts.push_back([](QDialog*) { return int(QDialog::Rejected); });
    form_->Button3->click();
    QVERIFY(previewMarked(*form_));
    QVERIFY(dialogs_->modalScripts.empty());
    // The animation window opens on the destination's tiles.
    QDialog* shown = nullptr;
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        shown = d;
        return int(QDialog::Rejected);
    });
    form_->Button2->click();
    QCOMPARE(shown, static_cast<QDialog*>(form_->Form5));
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        shown = d;
        return int(QDialog::Rejected);
    });
    form_->Button1->click();
    QCOMPARE(shown, static_cast<QDialog*>(form_->Form4));
    QVERIFY(dialogs_->messages.empty());
}

void UokuimgTest::sideWindowsWithoutTiles() {
    form_->Button1->click();
    form_->Button2->click();
    QCOMPARE(dialogs_->warnings(), (QStringList{"No tiles loaded!", "No tiles loaded!"}));
    QVERIFY(dialogs_->modalScripts.empty());
}

void UokuimgTest::exportBeforeLoadingAndInRgb() {
    form_->Button5->click();
    QCOMPARE(dialogs_->warnings(), QStringList{"No image loaded!"});
    load();
    form_->ComboBox1->setEditText("RGB");
    form_->Button5->click();
    QCOMPARE(dialogs_->warnings().last(),
             QString("Can't export true color RGB mode. Use \"Store DST\"!"));
    QVERIFY(dialogs_->fileCaptions.size() == 1); // only the load's dialog
    form_->ComboBox1->setEditText("BW 1/1");
    form_->ComboBox4->setEditText("oku image");
    form_->Button5->click();
    QCOMPARE(dialogs_->warnings().last(), QString("Select an output format!"));
}

void UokuimgTest::exportWritesAFile() {
    load(16, 8);
    const QString out = dir_->filePath("image.img");
    dialogs_->fileAnswers.push_back(out);
    form_->ComboBox1->setEditText("BW 1/1");
    form_->CheckBox1->click(); // no background layer
    form_->Button5->click();
    QVERIFY(dialogs_->warnings().isEmpty());
    QCOMPARE(dialogs_->fileFilters.last(), QString("OKU Image (*.img *.IMG)"));
    const QByteArray file = readAll(out);
    QCOMPARE(file.left(6), QByteArray("OKUM20"));
    // Header plus one record plus 2 x 8 bytes of one layer.
    QCOMPARE(file.size(), 8 + 18 + 16);
    QCOMPARE(form_->state().settings.imagebuff.size(), size_t(16));
    QCOMPARE(form_->state().settings.buildimage, 0);
}

void UokuimgTest::exportWarningsCanBeAborted() {
    load();
    form_->ComboBox4->setEditText("CAT/Picture");
    form_->CheckBox2->click(); // "Link font data"
    QString caption;
    QStringList lines;
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        auto* w = static_cast<WarningDialog*>(d);
        caption = w->groupCaption();
        lines = w->warningLines();
        return int(QDialog::Rejected);
    });
    form_->Button5->click();
    QCOMPARE(caption, QString("There are 4 warnings:"));
    QCOMPARE(lines.first(),
             QString(">>Warning: CAT/Picture format manages BW and CFX Grey/RGB mode only.!"));
    QCOMPARE(dialogs_->fileCaptions.size(), 1); // no save dialog after "!-- Abort"

    // The overwrite question shows under an empty caption; aborting leaves the file.
    const QString out = dir_->filePath("old.img");
    QFile old(out);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("keep");
    old.close();
    form_->ComboBox4->setEditText("OKU Image");
    form_->CheckBox2->click();
    form_->CheckBox5->click(); // "Append file" off
    dialogs_->fileAnswers.push_back(out);
    dialogs_->modalScripts.push_back([&](QDialog* d) {
        auto* w = static_cast<WarningDialog*>(d);
        caption = w->groupCaption();
        lines = w->warningLines();
        return int(QDialog::Rejected);
    });
    form_->Button5->click();
    QCOMPARE(caption, QString());
    QCOMPARE(lines.first(), QString(">>Warning: File will be overwritten. To append an existing "
                                    "file, check \"Append file\"!"));
    QCOMPARE(readAll(out), QByteArray("keep"));
}

void UokuimgTest::helpBanner() {
    MainWindow& f = *form_;
    f.Image9MouseMove(10, 20);
    QVERIFY(f.Image10->isVisible());
    QVERIFY(!f.Image11->isVisible());
    f.Image9MouseMove(57, 20);
    QVERIFY(!f.Image10->isVisible());
    QVERIFY(f.Image11->isVisible());
    f.FormMouseMove(117, 20);
    QVERIFY(!f.Image10->isVisible());
    QVERIFY(!f.Image11->isVisible());
    f.Image9MouseMove(56, 54);
    QVERIFY(f.Image10->isVisible());
    f.FormMouseMove(56, 55);
    QVERIFY(!f.Image10->isVisible());

    // Help: a missing file is reported; an existing one goes to the shell.
    f.setHelpfile(dir_->filePath("Doc/OKUImg.htm"));
    f.Image9MouseMove(10, 20);
    f.FormMouseDown(10, 20);
    QVERIFY(!f.Image10->isVisible());
    QCOMPARE(dialogs_->warnings(), QStringList{"Unable to open help file!"});
    QVERIFY(shell_->opened.isEmpty());
    QDir().mkpath(dir_->filePath("Doc"));
    QFile help(f.helpfile());
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    f.FormMouseDown(54, 20);
    QCOMPARE(shell_->opened, QList<QUrl>{QUrl::fromLocalFile(f.helpfile())});
    shell_->answer = false;
    f.FormMouseDown(0, 0);
    QCOMPARE(dialogs_->warnings().size(), 2);
    // The web page never reports; presses beside the picture do nothing.
    const qsizetype before = shell_->opened.size();
    f.FormMouseDown(55, 20);
    f.FormMouseDown(116, 54);
    QCOMPARE(dialogs_->warnings().size(), 2);
    for (qsizetype i = before; i < shell_->opened.size(); ++i)
        QVERIFY(shell_->opened[i] != QUrl::fromLocalFile(f.helpfile()));
    const qsizetype afterWeb = shell_->opened.size();
    f.FormMouseDown(117, 20);
    f.FormMouseDown(-1, 20);
    f.FormMouseDown(20, 55);
    QCOMPARE(shell_->opened.size(), afterWeb);
    QCOMPARE(dialogs_->warnings().size(), 2);
}

void UokuimgTest::splitterRatio() {
    MainWindow& f = *form_;
    f.resize(903, 500);
    QCoreApplication::processEvents();
    auto expectSource = [&](double ratio) {
        const int w = f.Splitter1->width() - 3;
        return int(std::nearbyint(w * ratio));
    };
    QCOMPARE(f.splitratio(), 0.5);
    QCOMPARE(f.GroupBoxSource->width(), expectSource(0.5));
    QCOMPARE(f.GroupBoxSource->width() + f.GroupBoxDestination->width() + 3, f.Splitter1->width());
    // The splitter moved to a quarter: the ratio follows and survives a resize.
    const int w = f.Splitter1->width() - 3;
    f.Splitter1->setSizes({w / 4, w - w / 4});
    f.Splitter1Moved();
    const double ratio = double(w / 4) / w;
    QCOMPARE(f.splitratio(), ratio);
    f.resize(1203, 500);
    QCoreApplication::processEvents();
    QCOMPARE(f.GroupBoxSource->width(), expectSource(ratio));
}

void UokuimgTest::splitterRoundsHalvesToEven_data() {
    QTest::addColumn<int>("ratioSource"); // the splitter set to ratioSource : ratioRest
    QTest::addColumn<int>("ratioRest");
    QTest::addColumn<int>("available"); // view area minus the splitter
    QTest::addColumn<int>("source");
    QTest::newRow("384.5 to 384") << 1 << 1 << 769 << 384;
    QTest::newRow("385.5 to 386") << 1 << 1 << 771 << 386;
    QTest::newRow("192.25 to 192") << 1 << 3 << 769 << 192;
    QTest::newRow("576.75 to 577") << 3 << 1 << 769 << 577;
}

void UokuimgTest::splitterRoundsHalvesToEven() {
    QFETCH(int, ratioSource);
    QFETCH(int, ratioRest);
    QFETCH(int, available);
    QFETCH(int, source);
    MainWindow& f = *form_;
    // Resize so that the view area left of "Filter" is exactly `area` wide.
    auto setArea = [&f](int area) {
        f.resize(f.width() + (area - f.Splitter1->width()), 500);
        QCoreApplication::processEvents();
    };
    setArea(800 + 3);
    f.Splitter1->setSizes({800 / (ratioSource + ratioRest) * ratioSource,
                           800 / (ratioSource + ratioRest) * ratioRest});
    f.Splitter1Moved();
    QCOMPARE(f.splitratio(), double(ratioSource) / (ratioSource + ratioRest));
    setArea(available + 3);
    QCOMPARE(f.Splitter1->width(), available + 3);
    QCOMPARE(f.GroupBoxSource->width(), source);
    QCOMPARE(f.GroupBoxDestination->width(), available - source);
}

void UokuimgTest::screenshot() {
    form_->resize(760, 460);
    load();
    form_->ComboBox2->setEditText("3 Steps");
    QCoreApplication::processEvents();
    QDir().mkpath(POKU_BINARY_DIR "/screenshots");
    QVERIFY(form_->grab().save(POKU_BINARY_DIR "/screenshots/mainwindow.png"));
    for (auto* tabs : form_->findChildren<QTabWidget*>())
        if (tabs->count() == 2) tabs->setCurrentIndex(1);
    form_->Edits[0]->setText("4");
    QVERIFY(form_->grab().save(POKU_BINARY_DIR "/screenshots/mainwindow-output.png"));
}

QTEST_MAIN(UokuimgTest)
#include "main_window_test.moc"
