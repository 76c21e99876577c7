// The gamma window: grid and plot painting, freehand drawing with the mouse, presets, scaling,
// flips, the direction switch, the table previews, GMC files, and the main window's command.
#include "base/atomic_file.h"
#include "pokuimg/core/gmc.h"
#include "pokuimg/ui/gamma_dialog.h"
#include "scripted_dialogs.h"
#include "widget_finders.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace poku;
using namespace poku::ui;
using poku::ui::testing::buttonOf;
using poku::ui::testing::click;
using poku::ui::testing::readBytes;
using poku::ui::testing::ScriptedDialogs;
using poku::ui::testing::writeBytes;

namespace {

// The whole caption has to match, since "PC" is also the start of "PC view". A missing button ends
// the run through qFatal, so callers need not check for null.
QRadioButton* radioOf(QWidget* w, const QString& text) {
    for (auto* b : w->findChildren<QRadioButton*>())
        if (b->text() == text) return b;
    qFatal("no radio button %s", qPrintable(text));
}

// Clicks a check box or radio button on its indicator.
void tick(QAbstractButton* b) {
    // A button stretched by its layout reacts only on its indicator and label, so a click at the
    // centre could miss. Six pixels from the left edge at half height hits the indicator in a
    // left-to-right layout.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}

// The plot is reached by its object name, which the dialog therefore has to keep. Mouse positions
// sent to it are plot pixels: x is the curve's column and 255 - y its value.
QWidget* plotOf(GammaDialog& dialog) {
    return dialog.findChild<QWidget*>("curvePlot");
}

QImage grabbed(GammaDialog& dialog, const char* name) {
    return dialog.findChild<QWidget*>(name)->grab().toImage();
}

// Curve values are doubles, so sums and differences of whole steps are compared with a small
// tolerance.
bool isWhole(double v) {
    return std::abs(v - std::round(v)) < 1e-9;
}

std::array<uint16_t, 256> identity() {
    std::array<uint16_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<uint16_t>(i);
    return t;
}

} // namespace

// The scratch folder is a member and so is shared by all tests and data rows of one run; a test
// that needs a file to be absent has to remove it first.
class GammaDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

  private slots:
    void startsWithTheCosCurve();
    void gridButtonsHalveAndDoubleWithinTwoTo64();
    void drawingSnapsToTheGridAndRefillsStraightLines_data();
    void drawingSnapsToTheGridAndRefillsStraightLines();
    void dragDrawsOnlyWhileTheLeftButtonIsDown();
    void presetsAndPreviews();
    void scalingAndFlips();
    void directionSwitchSwapsTablesAndAxisCaptions();
    void gmcSaveAndLoad();
    void gmcRefusals_data();
    void gmcRefusals();
    void gammaCommand_data();
    void gammaCommand();
    void cancelRestoresCurveAndTables();
    void applianceChoicesStandApart();
    void screenshot();
};

void GammaDialogTest::startsWithTheCosCurve() {
    ConverterState state;
    // Starting from Linear shows that the constructor itself puts the Cos curve into the state,
    // rather than finding it there.
    applyGammaPreset(state.gamma, GammaPreset::Linear);
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    QCOMPARE(dialog.windowTitle(), QString("Gamma Correction"));
    GammaTable cos;
    applyGammaPreset(cos, GammaPreset::Cos);
    QVERIFY(state.gamma == cos);
    QCOMPARE(dialog.gridDivisions(), 16);
    QVERIFY(!dialog.useGammaCorrection());
    QVERIFY(dialog.generatesCalc());
    QVERIFY(dialog.fromCalcView());

    // Every showing derives the tables anew.
    state.gamma.pcToCalc.fill(7);
    dialog.show();
    QVERIFY(state.gamma == cos);
}

void GammaDialogTest::gridButtonsHalveAndDoubleWithinTwoTo64() {
    ConverterState state;
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    dialog.show();
    struct Step {
        const char* button;
        int divisions;
    };
    // From 16 the first button doubles to 32 and 64 and then stays at 64; the second halves down
    // to 2 and stays there. The repeated last step in each direction checks the limit.
    const Step steps[] = {{"->| |<-", 32}, {"->| |<-", 64}, {"->| |<-", 64},
                          {"|<-->|", 32},  {"|<-->|", 16},  {"|<-->|", 8},
                          {"|<-->|", 4},   {"|<-->|", 2},   {"|<-->|", 2}};
    for (const Step& s : steps) {
        click(&dialog, s.button);
        QCOMPARE(dialog.gridDivisions(), s.divisions);
    }

    // At 2 divisions the vertical lines are at x = 0 and 128, dark green; others black.
    applyGammaPreset(state.gamma, GammaPreset::Linear);
    // The preset went straight into the state without telling the dialog. Grabbing paints the plot
    // afresh, so the picture shows the state's present curve.
    const QImage plot = plotOf(dialog)->grab().toImage();
    const QColor dark(0, 64, 0), bright(0, 255, 0);
    // Row 20 is free of other lines at these columns: the linear curve crosses it at x = 235,
    // where 255 - 235 = 20.
    for (int x : {0, 1, 64, 127, 128, 129, 255}) {
        const QColor expected = (x == 0 || x == 128) ? dark : QColor(Qt::black);
        QCOMPARE(plot.pixelColor(x, 20), expected);
    }
    // The horizontal lines stand at the values 192, 128 and 64, that is 255 - y, even with only
    // two divisions across. At column 30 the curve is at y = 225, clear of all three.
    for (int y : {63, 127, 191})
        QCOMPARE(plot.pixelColor(30, y), dark);
    // The curve: 0 at the bottom, 255 at the top.
    for (int x : {1, 100, 200, 254})
        QCOMPARE(plot.pixelColor(x, 255 - x), bright);
}

void GammaDialogTest::drawingSnapsToTheGridAndRefillsStraightLines_data() {
    QTest::addColumn<int>("divisions");
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("left");  // first refilled column
    QTest::addColumn<int>("right"); // last refilled column

    // A division is 256 / divisions columns wide. The pointer snaps to the nearest grid column b,
    // and the refill reaches one division to either side, cut to 0..255. With 16 divisions x = 100
    // snaps to 96 and refills 80 to 112; x = 255 snaps to 256, cut to 255, and refills from 239.
    // With 64 divisions x = 1 snaps to 0 and refills up to 4.
    QTest::newRow("16 divisions") << 16 << 100 << 55 << 96 << 80 << 112;
    QTest::newRow("2 divisions, middle") << 2 << 128 << 0 << 128 << 0 << 255;
    QTest::newRow("last column") << 16 << 255 << 200 << 255 << 239 << 255;
    QTest::newRow("first column") << 64 << 1 << 100 << 0 << 0 << 4;
}

void GammaDialogTest::drawingSnapsToTheGridAndRefillsStraightLines() {
    QFETCH(int, divisions);
    QFETCH(int, X);
    QFETCH(int, Y);
    QFETCH(int, b);
    QFETCH(int, left);
    QFETCH(int, right);

    ConverterState state;
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    dialog.show();
    // At most one direction is needed from the starting 16, and the other loop then does nothing.
    // The target has to lie within 2 to 64: the buttons stop at those limits, so a loop towards
    // anything beyond would not end.
    while (dialog.gridDivisions() > divisions)
        click(&dialog, "|<-->|");
    while (dialog.gridDivisions() < divisions)
        click(&dialog, "->| |<-");
    // A copy, taken once the grid is set, so that the columns outside the refilled range can be
    // compared exactly after the click.
    const GammaCurve before = state.gamma.curve;

    QTest::mousePress(plotOf(dialog), Qt::LeftButton, {}, QPoint(X, Y));
    QVERIFY(dialog.isDrawing());
    QTest::mouseRelease(plotOf(dialog), Qt::LeftButton, {}, QPoint(X, Y));
    QVERIFY(!dialog.isDrawing());

    const GammaCurve& c = state.gamma.curve;
    QVERIFY(std::abs(c[b] - (255 - Y)) <= 0.5);
    for (int x = 0; x < 256; ++x)
        if (x < left || x > right) QCOMPARE(c[x], before[x]);
    // Both sides are straight lines from their first point with whole-number steps.
    for (auto [p, q] : {std::pair{left, b}, std::pair{b, right}}) {
        // At an edge one side has no width: the last column has b = right = 255 and the first has
        // left = b = 0. Skipping it also avoids a division by zero in the slope.
        if (q <= p) continue;
        const double slope = (c[q] - c[p]) / (q - p);
        for (int a = p; a <= q; ++a) {
            // The steps are whole relative to c[p], which may itself have a fraction from the Cos
            // curve. Rounding the steps moves a column off the ideal line, hence the allowance of
            // 1 below.
            QVERIFY2(isWhole(c[a] - c[p]), qPrintable(QString("column %1").arg(a)));
            QVERIFY(std::abs(c[a] - (c[p] + (a - p) * slope)) <= 1.0);
        }
    }
    // The tables follow the drawn curve.
    QCOMPARE(int(state.gamma.pcToCalc[b]), int(poku::roundHalfToEven(c[b])));
}

void GammaDialogTest::dragDrawsOnlyWhileTheLeftButtonIsDown() {
    ConverterState state;
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    dialog.show();
    QWidget* plot = plotOf(dialog);
    const GammaCurve cos = state.gamma.curve;

    // Other buttons do nothing.
    QTest::mousePress(plot, Qt::RightButton, {}, QPoint(100, 0));
    QVERIFY(!dialog.isDrawing());
    QTest::mouseMove(plot, QPoint(120, 0));
    QTest::mouseRelease(plot, Qt::RightButton, {}, QPoint(120, 0));
    QVERIFY(state.gamma.curve == cos);

    // A drag across the plot draws the top line; a pointer above the plot still clamps to 255.
    QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(1, 0));
    // The moves are one division apart, so each grid column from 16 to 240 is visited. Odd
    // multiples of 16 use y = 0 and even ones y = -40, which would give 295 without the clamp. The
    // loop ends at 240, so the move after it is needed to reach column 255.
    for (int x = 16; x <= 255; x += 16)
        QTest::mouseMove(plot, QPoint(x, x % 32 ? 0 : -40));
    QTest::mouseMove(plot, QPoint(255, 0));
    QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(255, 0));
    for (int x = 0; x < 256; ++x)
        QCOMPARE(state.gamma.curve[x], 255.0);

    // Moves after the release change nothing.
    QTest::mouseMove(plot, QPoint(128, 255));
    for (int x = 0; x < 256; ++x)
        QCOMPARE(state.gamma.curve[x], 255.0);
}

void GammaDialogTest::presetsAndPreviews() {
    ConverterState state;
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    dialog.show();

    click(&dialog, "Linear");
    // On a straight line each input gives itself, so the table and its inverse are both the
    // identity.
    QCOMPARE(state.gamma.pcToCalc, identity());
    QCOMPARE(state.gamma.calcToPc, identity());

    click(&dialog, "Trigger");
    const QImage toCalc = grabbed(dialog, "pcToCalcPreview");
    const QImage toPc = grabbed(dialog, "calcToPcPreview");
    // The columns sit at both ends and on either side of the jump between 127 and 128. In each
    // preview a column stands for one input value: row 10 lies in the input ramp and row 45 in the
    // mapped greys below it.
    for (int x : {0, 1, 100, 127, 128, 200, 255}) {
        QCOMPARE(toCalc.pixelColor(x, 10), QColor(x, x, x)); // the input ramp
        const int mapped = x < 128 ? 0 : 255;
        QCOMPARE(toCalc.pixelColor(x, 45), QColor(mapped, mapped, mapped));
        const int back = state.gamma.calcToPc[x];
        QCOMPARE(toPc.pixelColor(x, 45), QColor(back, back, back));
    }
    // Trigger has no one-to-one inverse: inputs 0 to 127 all give 0 and 128 to 255 all give 255.
    // Going back, 0 gives 64 and 255 gives 192, next to the middles 63.5 and 191.5 of those two
    // ranges.
    QCOMPARE(int(state.gamma.calcToPc[0]), 64);
    QCOMPARE(int(state.gamma.calcToPc[255]), 192);

    // Each preset button sets its curve.
    const std::pair<const char*, GammaPreset> presets[] = {
        {"Linear", GammaPreset::Linear},   {"Flat", GammaPreset::Flat},
        {"Trigger", GammaPreset::Trigger}, {"Root", GammaPreset::Root},
        {"Square", GammaPreset::Square},   {"Half Cos", GammaPreset::HalfCos},
        {"Cos", GammaPreset::Cos},         {"Sin", GammaPreset::Sin},
        {"Half Sin", GammaPreset::HalfSin}};
    // Each click has to replace the whole curve left by the one before, so the result is compared
    // with a table built from the preset alone.
    for (auto [caption, preset] : presets) {
        click(&dialog, caption);
        GammaTable expected;
        applyGammaPreset(expected, preset);
        QVERIFY2(state.gamma == expected, caption);
    }

    // An entry not yet known shows orange.
    std::array<uint16_t, 256> table = identity();
    table[10] = kGammaUnknown;
    QImage image(256, 63, QImage::Format_RGB32);
    QPainter painter(&image);
    paintTablePreview(painter, table);
    // Painting has to be finished before the pixels are read. The image was never filled, so the
    // colours checked below must come from the preview itself.
    painter.end();
    QCOMPARE(image.pixelColor(10, 40), QColor(255, 128, 0));
    QCOMPARE(image.pixelColor(11, 40), QColor(11, 11, 11));
}

void GammaDialogTest::scalingAndFlips() {
    ConverterState state;
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    dialog.show();

    click(&dialog, "Sin");
    // The buttons scale the distance from the straight line, not the value, so the test follows
    // that distance at column 40.
    const double d = state.gamma.curve[40] - 40;
    click(&dialog, "Gamma ++");
    QVERIFY(std::abs((state.gamma.curve[40] - 40) - d * 1.0625) < 1e-9);
    click(&dialog, "Gamma - -");
    // The second factor undoes the first: 1.0625 is 17/16, and 17/16 * 16/17 = 1, so the curve is
    // back at its first distance, up to rounding.
    QVERIFY(std::abs((state.gamma.curve[40] - 40) - d * 1.0625 * 16 / 17) < 1e-9);

    // Both flips of "Sin" give "Cos".
    GammaTable cos;
    applyGammaPreset(cos, GammaPreset::Cos);
    for (const char* flip : {"Flip X", "Flip Y"}) {
        // Sin is set again before each flip, otherwise Flip Y would work on the result of Flip X.
        // The curve may differ by tiny rounding errors, but the whole-number tables have to agree
        // exactly.
        click(&dialog, "Sin");
        click(&dialog, flip);
        for (int x = 0; x < 256; ++x)
            QVERIFY2(std::abs(state.gamma.curve[x] - cos.curve[x]) < 1e-9, flip);
        QCOMPARE(state.gamma.pcToCalc, cos.pcToCalc);
    }
}

void GammaDialogTest::directionSwitchSwapsTablesAndAxisCaptions() {
    ConverterState state;
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    dialog.show();
    click(&dialog, "Square");
    const GammaTable before = state.gamma;
    auto axis = [&](const char* name) {
        return dialog.findChild<QLabel*>(name)->pixmap().toImage();
    };
    // An image taken from a pixmap may have another pixel format than the one axisPicture returns,
    // and images of different formats do not compare equal. Converting both leaves only the pixels
    // to decide.
    auto same = [](const QImage& a, const QImage& b) {
        return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
    };
    // At the start the curve runs from PC values across to Calc values upwards. The switch
    // exchanges both captions and the two tables, and a second switch has to restore everything.
    QVERIFY(same(axis("verticalAxis"), axisPicture(true, "Calc Screen")));
    QVERIFY(same(axis("horizontalAxis"), axisPicture(false, "PC Screen")));

    click(&dialog, "PC <--> Calc");
    QCOMPARE(int(state.gamma.curveDirection), 0);
    QCOMPARE(state.gamma.pcToCalc, before.calcToPc);
    QCOMPARE(state.gamma.calcToPc, before.pcToCalc);
    QVERIFY(same(axis("verticalAxis"), axisPicture(true, "PC Screen")));
    QVERIFY(same(axis("horizontalAxis"), axisPicture(false, "Calc Screen")));

    click(&dialog, "PC <--> Calc");
    QVERIFY(state.gamma == before);

    // The ramps: vertical white at the top, horizontal black at the left.
    const QImage v = axisPicture(true, "Calc Screen"), h = axisPicture(false, "PC Screen");
    QCOMPARE(v.size(), QSize(16, 256));
    QCOMPARE(h.size(), QSize(256, 16));
    QCOMPARE(v.pixelColor(0, 0), QColor(255, 255, 255));
    QCOMPARE(v.pixelColor(0, 255), QColor(0, 0, 0));
    QCOMPARE(h.pixelColor(0, 0), QColor(0, 0, 0));
    QCOMPARE(h.pixelColor(255, 0), QColor(255, 255, 255));
}

void GammaDialogTest::gmcSaveAndLoad() {
    ConverterState state;
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    dialog.show();
    click(&dialog, "Half Sin");
    // One drawn point makes the curve differ from every preset, so the file cannot be matched by a
    // preset that happens to be set.
    QTest::mousePress(plotOf(dialog), Qt::LeftButton, {}, QPoint(100, 55));
    QTest::mouseRelease(plotOf(dialog), Qt::LeftButton, {}, QPoint(100, 55));
    const GammaTable drawn = state.gamma;

    const QString file = dir.filePath("curve.GMC");
    dialogs.fileAnswers.push_back(file);
    click(&dialog, "Save Gamma");
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(dialogs.fileFilters.last(), QString("Gamma Curves (*.gmc)"));
    // The file is 256 columns of 8 bytes each, with no room for a header or for the direction.
    QCOMPARE(readBytes(file).size(), 2048);

    // The curve and the direction are both changed before loading, so a load that did nothing
    // would be noticed.
    click(&dialog, "Linear");
    click(&dialog, "PC <--> Calc");
    dialogs.fileAnswers.push_back(file);
    click(&dialog, "Load Gamma");
    QVERIFY(dialogs.messages.empty());
    QCOMPARE(dialogs.fileFilters.last(), QString("Gamma Curve (*.gmc)"));
    QVERIFY(state.gamma.curve == drawn.curve);
    // Loading brings back the curve but leaves the window's direction alone. The direction was
    // switched after saving, so the same curve now yields the two tables exchanged.
    QCOMPARE(state.gamma.pcToCalc, drawn.calcToPc);
    QCOMPARE(state.gamma.calcToPc, drawn.pcToCalc);

    // A failed save is reported and leaves the old file whole.
    click(&dialog, "Cos");
    // The hook makes the save fail at the rename, when the new data is not yet in place under the
    // old name. It applies to later saves too, so it is cleared right after the click, before a
    // failing check could leave the test early.
    setSaveFaultHook([](SaveStage stage) { return stage == SaveStage::Rename; });
    dialogs.fileAnswers.push_back(file);
    click(&dialog, "Save Gamma");
    setSaveFaultHook({});
    QCOMPARE(dialogs.warnings(), QStringList{"Unable to write file!"});
    // Cos was on screen when the save failed, so finding the drawn curve in the file proves that
    // nothing was overwritten.
    Result<GammaCurve> kept = readGmc(file.toStdString());
    QVERIFY(kept);
    QVERIFY(*kept == drawn.curve);
}

void GammaDialogTest::gmcRefusals_data() {
    QTest::addColumn<int>("size"); // -1: no file
    QTest::addColumn<QString>("message");
    // One byte to either side of the valid 2048 shows that the size has to match exactly. A
    // missing file gets the same message as a malformed one.
    QTest::newRow("2047 bytes") << 2047 << "Invalid file format!";
    QTest::newRow("2049 bytes") << 2049 << "Invalid file format!";
    QTest::newRow("empty") << 0 << "Invalid file format!";
    QTest::newRow("missing") << -1 << "Invalid file format!";
}

void GammaDialogTest::gmcRefusals() {
    QFETCH(int, size);
    QFETCH(QString, message);
    ConverterState state;
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    dialog.show();
    click(&dialog, "Square");
    const GammaTable before = state.gamma;

    const QString file = dir.filePath("bad.gmc");
    // An earlier row leaves its file behind in the shared folder, which would turn the "missing"
    // row into a wrong-size one.
    QFile::remove(file);
    if (size >= 0) writeBytes(file, QByteArray(size, '\x40'));
    dialogs.fileAnswers.push_back(file);
    click(&dialog, "Load Gamma");
    QCOMPARE(dialogs.warnings(), QStringList{message});
    QVERIFY(state.gamma == before);
}

void GammaDialogTest::gammaCommand_data() {
    QTest::addColumn<bool>("use");
    QTest::addColumn<QString>("generate");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("gammagen");
    QTest::addColumn<int>("gammaview");

    QTest::newRow("calc from calc view") << true << "Calc"
                                         << "Calc view" << 1 << 1;
    QTest::newRow("pc from calc view") << true << "PC"
                                       << "Calc view" << 0 << 1;
    QTest::newRow("calc from pc view") << true << "Calc"
                                       << "PC view" << 1 << 0;
    // With the box unticked both settings end up 0, although the radio buttons still say Calc and
    // Calc view.
    QTest::newRow("unticked") << false << "Calc"
                              << "Calc view" << 0 << 0;
}

void GammaDialogTest::gammaCommand() {
    QFETCH(bool, use);
    QFETCH(QString, generate);
    QFETCH(QString, from);
    QFETCH(int, gammagen);
    QFETCH(int, gammaview);

    ConverterState state;
    // Both settings start as true, so a 0 expected by a row has to be written by the command and
    // cannot be a leftover default.
    state.settings.gammaGenerate = true;
    state.settings.gammaView = true;
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    // The script takes the place of the user while editGamma waits for the window. It has to be
    // queued before that call, and the result it returns decides between accepting and cancelling.
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        // A click toggles the box, so it is ticked only when its state differs from the one the
        // row wants.
        if (dialog.useGammaCorrection() != use) tick(dialog.findChild<QCheckBox*>());
        tick(radioOf(d, generate));
        tick(radioOf(d, from));
        click(d, "Root");
        click(d, "OK");
        return d->result();
    });
    QVERIFY(editGamma(dialog, state, dialogs));
    QCOMPARE(int(state.settings.gammaGenerate), gammagen);
    QCOMPARE(int(state.settings.gammaView), gammaview);
    GammaTable root;
    applyGammaPreset(root, GammaPreset::Root);
    QVERIFY(state.gamma == root);
}

void GammaDialogTest::cancelRestoresCurveAndTables() {
    ConverterState state;
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    // Taken after the dialog was built, so this already holds the Cos curve and its tables, which
    // every cancelled run has to bring back.
    const GammaTable before = state.gamma;

    // The same window is used for both ways out, the Cancel button and the close box, so whatever
    // it keeps carries over into the second run.
    for (bool closeBox : {false, true}) {
        dialogs.modalScripts.push_back([&](QDialog* d) {
            d->show();
            tick(dialog.findChild<QCheckBox*>());
            click(d, "Trigger");
            click(d, "->| |<-");
            QTest::mousePress(plotOf(dialog), Qt::LeftButton, {}, QPoint(30, 30));
            QTest::mouseRelease(plotOf(dialog), Qt::LeftButton, {}, QPoint(30, 30));
            if (closeBox)
                d->close();
            else
                click(d, "Cancel");
            return d->result();
        });
        QVERIFY(!editGamma(dialog, state, dialogs));
        QVERIFY(state.gamma.curve == before.curve);
        QCOMPARE(state.gamma.pcToCalc, before.pcToCalc);
        QCOMPARE(state.gamma.calcToPc, before.calcToPc);
        QCOMPARE(int(state.settings.gammaGenerate), 0);
        QCOMPARE(int(state.settings.gammaView), 0);
    }
    // The window's own state keeps what the user set.
    QCOMPARE(dialog.gridDivisions(), 64);
    QVERIFY(!dialog.useGammaCorrection()); // ticked, then unticked by the second run

    // The direction is the window's state too: after a cancelled switch the tables are the old
    // ones until the next showing derives them for the new direction.
    dialogs.modalScripts.push_back([&](QDialog* d) {
        d->show();
        click(d, "PC <--> Calc");
        click(d, "Cancel");
        return d->result();
    });
    QVERIFY(!editGamma(dialog, state, dialogs));
    // The direction stays switched after Cancel while the table is the one from before.
    QCOMPARE(int(state.gamma.curveDirection), 0);
    QCOMPARE(state.gamma.pcToCalc, before.pcToCalc);
}

void GammaDialogTest::applianceChoicesStandApart() {
    ConverterState state;
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    dialog.show();
    // Positions are final only after the window has been laid out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The two items of "Generate" and of "from" have room between them.
    for (auto [first, second] : {std::pair{"PC", "Calc"}, std::pair{"PC view", "Calc view"}}) {
        const QRect a = radioOf(&dialog, first)->geometry();
        const QRect b = radioOf(&dialog, second)->geometry();
        // QRect::bottom() is the last row inside the rectangle, so two touching buttons have
        // b.top() equal to a.bottom() + 1. Being greater means at least one free row between them.
        QVERIFY2(b.top() > a.bottom() + 1, first);
    }
    // "Gamma Appliance" ends inside the window, short of its edges.
    QGroupBox* appliance = nullptr;
    for (auto* g : dialog.findChildren<QGroupBox*>())
        if (g->title() == "Gamma Appliance") appliance = g;
    QVERIFY(appliance);
    // A widget's own geometry is relative to its parent, which need not be the dialog, so the
    // corner is mapped into the dialog before the two are compared. The group has to keep at least
    // 2 pixels from each edge.
    const QRect inWindow(appliance->mapTo(&dialog, QPoint(0, 0)), appliance->size());
    QVERIFY(dialog.rect().adjusted(2, 2, -2, -2).contains(inWindow));
}

void GammaDialogTest::screenshot() {
    ConverterState state;
    ScriptedDialogs dialogs;
    GammaDialog dialog(state, dialogs);
    dialog.show();
    // POKU_BINARY_DIR is a string literal that joins with the one after it. An existing folder
    // also counts as success, so repeated runs overwrite the picture. Only the saving is checked,
    // not how the window looks.
    QVERIFY(QDir().mkpath(POKU_BINARY_DIR "/screenshots"));
    QVERIFY(dialog.grab().save(POKU_BINARY_DIR "/screenshots/gamma_dialog.png"));
}

QTEST_MAIN(GammaDialogTest)
#include "gamma_dialog_test.moc"
