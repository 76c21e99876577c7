/*
 * Edits the gamma curve held in the shared ConverterState and shows it as a plot with two table
 * previews. Buttons and mouse strokes change state_.gamma in place and then schedule repaints, so
 * the widgets draw from the dialog's state and not from results handed to them. The plot forwards
 * its mouse events to the dialog, which decides whether a stroke is under way. Because edits take
 * effect at once, editGamma takes a copy before running the window and puts the curve and tables
 * back unless it was accepted.
 */
#include "pokuimg/ui/gamma_dialog.h"

#include "pokuimg/ui/fixed_size.h"
#include "pokuimg/ui/guarded.h"

#include "pokuimg/core/gmc.h"
#include "pokuimg/ui/dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <exception>
#include <functional>
#include <new>

namespace poku::ui {
namespace {

// The greens draw the grid and the curve. Orange marks table entries without a known value, as it
// cannot be mistaken for a grey of the ramp.
const QColor kDarkGreen(0, 64, 0);
const QColor kBrightGreen(0, 255, 0);
const QColor kOrange(255, 128, 0);

const char* const kPcScreen = "PC Screen";
const char* const kCalcScreen = "Calc Screen";

// `parent` is the context of the connection and the owner of any message, not the button's Qt
// parent; the layout that receives the button adopts it. `dialogs` is captured by reference and
// must outlive the button.
QPushButton* button(QWidget* parent, Dialogs& dialogs, const char* caption,
                    std::function<void()> action) {
    auto* b = new QPushButton(caption);
    // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of them.
    b->setAutoDefault(false);
    QObject::connect(
        b, &QPushButton::clicked, parent,
        [parent, &dialogs, action = std::move(action)] { guarded(dialogs, parent, action); });
    return b;
}

QLabel* viewPanel(const char* caption) {
    auto* label = new QLabel(caption);
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(84);
    // Expanding vertically lets the two stacked labels share the height of the preview beside
    // them.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return label;
}

// A table preview with its two label panels: `upper` beside the input ramp, `lower` beside
// the mapped ramp.
QGroupBox* previewGroup(const char* caption, const char* upper, const char* lower,
                        QWidget* preview) {
    auto* box = new QGroupBox(caption);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    grid->addWidget(viewPanel(upper), 0, 0);
    grid->addWidget(viewPanel(lower), 1, 0);
    // The preview spans both rows, which puts each label next to its own half of the picture.
    grid->addWidget(preview, 0, 1, 2, 1, Qt::AlignVCenter);
    return box;
}

// The ids follow the order of the items, 0 for `first` and 1 for `second`; generatesCalc and
// fromCalcView depend on that. `checked` must be 0 or 1, as the group has no button for another
// id.
QButtonGroup* radioGroup(QGroupBox* box, const char* first, const char* second, int checked) {
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    const char* items[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        auto* radio = new QRadioButton(items[i]);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    group->button(checked)->setChecked(true);
    return group;
}

} // namespace

// Paints column by column: background, grid dots, then the curve segment that ends in this column.
// A segment touches only columns whose background is already down, so later columns do not erase
// it.
void paintGammaPlot(QPainter& painter, const GammaCurve& curve, int divisions) {
    // 16 divisions give cells 16 pixels wide. Zero or less gives one cell of 256, with a grid line
    // at x = 0 only. More than 256 would make the cell 0 and break the remainder below; the
    // doubling in finerGrid stops well short of that.
    const int cell = divisions > 0 ? 256 / divisions : 256;
    int previous = 0;
    for (int x = 0; x < 256; ++x) {
        painter.setPen(x % cell == 0 ? kDarkGreen : QColor(Qt::black));
        painter.drawLine(x, 0, x, 255);
        painter.setPen(kDarkGreen);
        painter.drawPoint(x, 63);
        painter.drawPoint(x, 127);
        painter.drawPoint(x, 191);
        // Screen rows grow downwards, so the value is subtracted from 255: a curve value of 200 is
        // drawn at row 55.
        const int y = 255 - static_cast<int>(roundHalfToEven(clampGammaValue(curve[x])));
        // The first column has no predecessor to connect to.
        if (x > 0) {
            painter.setPen(kBrightGreen);
            painter.drawLine(x - 1, previous, x, y);
        }
        previous = y;
    }
}

// The upper half is the input ramp, grey level x in column x, and the lower half shows what the
// table makes of that level.
void paintTablePreview(QPainter& painter, const std::array<uint16_t, 256>& table) {
    for (int x = 0; x < 256; ++x) {
        painter.setPen(QColor(x, x, x));
        painter.drawLine(x, 0, x, 30);
        // The whole 16-bit entry is compared before the low byte is taken; otherwise an unknown
        // entry would be drawn as an ordinary grey.
        const QColor mapped = table[x] == kGammaUnknown
                                  ? kOrange
                                  : QColor(table[x] & 0xFF, table[x] & 0xFF, table[x] & 0xFF);
        painter.setPen(mapped);
        painter.drawLine(x, 31, x, 62);
    }
}

QImage axisPicture(bool vertical, const QString& caption) {
    QImage image(vertical ? 16 : 256, vertical ? 256 : 16, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i) {
        // The vertical ramp is white at the top and black at the bottom, matching the plot, where
        // larger values are higher.
        const int grey = vertical ? 255 - i : i;
        const QRgb c = qRgb(grey, grey, grey);
        for (int j = 0; j < 16; ++j)
            image.setPixel(vertical ? j : i, vertical ? i : j, c);
    }
    QPainter painter(&image);
    QFont font("Arial");
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    if (vertical) {
        // Reads from bottom to top, centred along the ramp.
        painter.translate(0, 256);
        painter.rotate(-90);
    }
    // After the turn a point (u, v) of this rectangle lands at (v, 256 - u), so the same 256 x 16
    // area covers the picture in both orientations.
    const QRect area(0, 0, 256, 16);
    painter.setPen(QColor(255, 0, 0));
    painter.drawText(area, Qt::AlignCenter, caption);
    return image;
}

GammaPlot::GammaPlot(GammaDialog* dialog) : QWidget(dialog), dialog_(dialog) {
    setObjectName("curvePlot");
    // At 256 x 256 one pixel is one curve index or value, so mouse positions need no scaling.
    setFixedSizeByDesign(this, QSize(256, 256));
}

void GammaPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintGammaPlot(painter, dialog_->gamma().curve, dialog_->gridDivisions());
}

void GammaPlot::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    dialog_->runGuarded([&] { dialog_->plotPressed(button, p.x(), p.y()); });
}

// Qt sends moves only while a button is held unless mouse tracking is on, and keeps sending them
// when the drag leaves the widget.
void GammaPlot::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    dialog_->runGuarded([&] { dialog_->plotMoved(p.x(), p.y()); });
}

void GammaPlot::mouseReleaseEvent(QMouseEvent* event) {
    dialog_->plotReleased(event->button());
}

GammaPreview::GammaPreview(const std::array<uint16_t, 256>& table, QWidget* parent)
    : QWidget(parent), table_(table) {
    setFixedSizeByDesign(this, QSize(256, 62));
}

void GammaPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintTablePreview(painter, table_);
}

GammaDialog::GammaDialog(ConverterState& state, Dialogs& dialogs, QWidget* parent)
    : SideDialog(parent), state_(state), dialogs_(dialogs) {
    setObjectName("gammaDialog");
    setWindowTitle("Gamma Correction");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);

    // The curve with its axis pictures below and to the left.
    auto* curveGroup = new QGroupBox("Gamma Curve");
    verticalAxis_ = new QLabel;
    verticalAxis_->setObjectName("verticalAxis");
    setFixedSizeByDesign(verticalAxis_, QSize(16, 256));
    auto* plotPanel = new QFrame;
    plotPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    plot_ = new GammaPlot(this);
    auto* panelLayout = new QVBoxLayout(plotPanel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    // The layout moves the plot under plotPanel as its Qt parent; its own dialog_ pointer still
    // leads to the dialog.
    panelLayout->addWidget(plot_);
    horizontalAxis_ = new QLabel;
    horizontalAxis_->setObjectName("horizontalAxis");
    setFixedSizeByDesign(horizontalAxis_, QSize(256, 16));
    auto* curveLayout = new QGridLayout(curveGroup);
    curveLayout->setSpacing(2);
    curveLayout->addWidget(verticalAxis_, 0, 0, Qt::AlignCenter);
    curveLayout->addWidget(plotPanel, 0, 1);
    curveLayout->addWidget(horizontalAxis_, 1, 1, Qt::AlignCenter);
    curveLayout->setRowStretch(2, 1);

    struct Command {
        const char* caption;
        std::function<void()> action;
    };
    // The order here is the order on screen, top to bottom. The array is local, but button() takes
    // each action by value, so the connections outlive it.
    const Command column[] = {
        {"|<-->|", [this] { coarserGrid(); }},
        {"->| |<-", [this] { finerGrid(); }},
        {"Linear", [this] { applyCurvePreset(GammaPreset::Linear); }},
        {"Flat", [this] { applyCurvePreset(GammaPreset::Flat); }},
        {"Trigger", [this] { applyCurvePreset(GammaPreset::Trigger); }},
        {"Root", [this] { applyCurvePreset(GammaPreset::Root); }},
        {"Square", [this] { applyCurvePreset(GammaPreset::Square); }},
        {"Half Cos", [this] { applyCurvePreset(GammaPreset::HalfCos); }},
        {"Cos", [this] { applyCurvePreset(GammaPreset::Cos); }},
        {"Sin", [this] { applyCurvePreset(GammaPreset::Sin); }},
        {"Half Sin", [this] { applyCurvePreset(GammaPreset::HalfSin); }},
        {"Gamma ++", [this] { increaseGamma(); }},
        {"Gamma - -", [this] { decreaseGamma(); }},
    };
    auto* commands = new QVBoxLayout;
    commands->setSpacing(1);
    for (const Command& c : column)
        commands->addWidget(button(this, dialogs_, c.caption, c.action));
    commands->addStretch(1);

    // Created without a parent; the layouts in previewGroup adopt the previews later.
    pcToCalcPreview_ = new GammaPreview(state_.gamma.pcToCalc, nullptr);
    pcToCalcPreview_->setObjectName("pcToCalcPreview");
    calcToPcPreview_ = new GammaPreview(state_.gamma.calcToPc, nullptr);
    calcToPcPreview_->setObjectName("calcToPcPreview");

    auto* flips = new QHBoxLayout;
    flips->addWidget(button(this, dialogs_, "Flip X", [this] { flipCurveX(); }));
    flips->addWidget(button(this, dialogs_, "Flip Y", [this] { flipCurveY(); }));
    flips->addWidget(button(this, dialogs_, "PC <--> Calc", [this] { swapDirection(); }));
    flips->addStretch(1);

    auto* appliance = new QGroupBox("Gamma Appliance");
    useGammaBox_ = new QCheckBox("Use gamma correction");
    useGammaBox_->setObjectName("useGammaCorrection");
    // `clicked` fires only for the user's own clicks, so setChecked in showAppliance does not
    // derive the tables.
    connect(useGammaBox_, &QCheckBox::clicked, this,
            [this] { guarded(dialogs_, this, [this] { refreshTables(); }); });
    auto* generateBox = new QGroupBox("Generate");
    generateGroup_ = radioGroup(generateBox, "PC", "Calc", 1);
    auto* fromBox = new QGroupBox("from");
    fromGroup_ = radioGroup(fromBox, "PC view", "Calc view", 1);
    auto* choices = new QHBoxLayout;
    choices->addWidget(generateBox);
    choices->addWidget(fromBox);
    auto* applianceLayout = new QVBoxLayout(appliance);
    applianceLayout->addWidget(useGammaBox_);
    applianceLayout->addLayout(choices);

    auto* files = new QVBoxLayout;
    files->addStretch(1);
    files->addWidget(button(this, dialogs_, "Save Gamma", [this] { saveCurve(); }));
    files->addWidget(button(this, dialogs_, "Load Gamma", [this] { loadCurve(); }));
    files->addWidget(button(this, dialogs_, "OK", [this] { accept(); }));
    files->addWidget(button(this, dialogs_, "Cancel", [this] { reject(); }));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(appliance, 1);
    bottom->addLayout(files);

    auto* right = new QVBoxLayout;
    right->addWidget(previewGroup("Gamma: PC --> Calc", "PC View", "Calc View", pcToCalcPreview_));
    right->addWidget(previewGroup("Gamma: Calc --> PC", "Calc View", "PC View", calcToPcPreview_));
    right->addLayout(flips);
    right->addStretch(1);
    right->addLayout(bottom);

    auto* root = new QHBoxLayout(this);
    root->addWidget(curveGroup);
    root->addLayout(commands);
    root->addLayout(right);
    // The window keeps the size its content asks for, whatever the font.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // Building the dialog already changes the shared state, by applying the Cos preset to it.
    applyGammaPreset(state_.gamma, GammaPreset::Cos);
    setAxisPictures();
}

bool GammaDialog::useGammaCorrection() const {
    return useGammaBox_->isChecked();
}
bool GammaDialog::generatesCalc() const {
    return generateGroup_->checkedId() == 1;
}
bool GammaDialog::fromCalcView() const {
    return fromGroup_->checkedId() == 1;
}

// Sets the controls from the two settings that editGamma stores. With generate true and view false
// the box is ticked, "Calc" is chosen and the source is "PC view". With both false the box is
// cleared and both groups return to their second choice.
void GammaDialog::showAppliance(bool generate, bool view) {
    const bool use = generate || view;
    useGammaBox_->setChecked(use);
    generateGroup_->button(use && !generate ? 0 : 1)->setChecked(true);
    fromGroup_->button(use && !view ? 0 : 1)->setChecked(true);
}

// The tables must be derived before the previews are asked to repaint, since those draw the table
// contents.
void GammaDialog::refreshTables() {
    deriveGammaTables(state_.gamma);
    pcToCalcPreview_->update();
    calcToPcPreview_->update();
}

// Only schedules repaints; unlike refreshTables it derives nothing itself.
void GammaDialog::repaintCurve() {
    plot_->update();
    pcToCalcPreview_->update();
    calcToPcPreview_->update();
}

// With a non-zero direction the curve runs from PC levels on the horizontal axis to Calc levels on
// the vertical one; with zero the captions trade places.
void GammaDialog::setAxisPictures() {
    const bool pcx = state_.gamma.curveDirection != 0;
    verticalAxis_->setPixmap(QPixmap::fromImage(axisPicture(true, pcx ? kCalcScreen : kPcScreen)));
    horizontalAxis_->setPixmap(
        QPixmap::fromImage(axisPicture(false, pcx ? kPcScreen : kCalcScreen)));
}

// Going from 8 divisions to 4 widens the cells from 32 to 64 pixels. The count is also passed to
// drawCurveStep, so it affects drawing and not just the grid lines.
void GammaDialog::coarserGrid() {
    if (gridDivisions_ > 2) gridDivisions_ /= 2;
    plot_->update();
}

void GammaDialog::finerGrid() {
    if (gridDivisions_ < 64) gridDivisions_ *= 2;
    plot_->update();
}

void GammaDialog::applyCurvePreset(GammaPreset p) {
    applyGammaPreset(state_.gamma, p);
    repaintCurve();
}

void GammaDialog::increaseGamma() {
    // The qualifier is needed because the member of the same name hides the namespace function;
    // the same holds for the three methods that follow.
    poku::increaseGamma(state_.gamma);
    repaintCurve();
}

void GammaDialog::decreaseGamma() {
    poku::decreaseGamma(state_.gamma);
    repaintCurve();
}

void GammaDialog::flipCurveX() {
    poku::flipCurveX(state_.gamma);
    repaintCurve();
}

void GammaDialog::flipCurveY() {
    poku::flipCurveY(state_.gamma);
    repaintCurve();
}

void GammaDialog::swapDirection() {
    // The swap comes first, as setAxisPictures reads the direction from the state.
    swapGammaDirection(state_.gamma);
    setAxisPictures();
    repaintCurve();
}

void GammaDialog::saveCurve() {
    const QString path = dialogs_.saveFile(this, "Save Gamma", "Gamma Curves (*.gmc)");
    if (path.isEmpty()) return;
    // Only the curve goes into the file, not the derived tables or the direction.
    Status saved = writeGmc(path.toStdString(), state_.gamma.curve);
    if (!saved) dialogs_.warn(this, QString::fromStdString(saved.message));
}

void GammaDialog::loadCurve() {
    const QString path = dialogs_.openFile(this, "Load Gamma", "Gamma Curve (*.gmc)");
    if (path.isEmpty()) return;
    Status loaded = loadGmc(path.toStdString(), state_.gamma);
    if (!loaded) {
        dialogs_.warn(this, QString::fromStdString(loaded.message));
        return;
    }
    repaintCurve();
}

// The press itself draws a step, so a click without any movement already changes the curve.
void GammaDialog::plotPressed(Qt::MouseButton button, int x, int y) {
    if (button != Qt::LeftButton) return;
    drawing_ = true;
    plotMoved(x, y);
}

// Moves count only between a left press and its release. x and y can lie outside 0 to 255 during a
// drag and are passed on as they are.
void GammaDialog::plotMoved(int x, int y) {
    if (!drawing_) return;
    drawCurveStep(state_.gamma, gridDivisions_, x, y);
    repaintCurve();
}

// Releasing another button during a stroke does not end it.
void GammaDialog::plotReleased(Qt::MouseButton button) {
    if (button == Qt::LeftButton) drawing_ = false;
}

void GammaDialog::showEvent(QShowEvent* event) {
    SideDialog::showEvent(event);
    // Tables are derived again on every show, so changes made to the state while the window was
    // hidden reach the previews.
    refreshTables();
}

// Lets the plot run its handlers with the dialog's own dialogs_ and with the dialog as owner.
void GammaDialog::runGuarded(const std::function<void()>& handler) {
    guarded(dialogs_, this, handler);
}

// `state` must be the one the dialog was built on, or the copy taken here would not cover the
// dialog's edits.
bool editGamma(GammaDialog& dialog, ConverterState& state, Dialogs& dialogs) {
    const GammaTable kept = state.gamma;
    if (dialogs.runModal(&dialog) == QDialog::Accepted) {
        // A radio choice counts only while the box is ticked: "Calc" with the box cleared stores
        // false.
        state.settings.gammaGenerate = dialog.generatesCalc() && dialog.useGammaCorrection();
        state.settings.gammaView = dialog.fromCalcView() && dialog.useGammaCorrection();
        return true;
    }
    state.gamma.curve = kept.curve;
    state.gamma.pcToCalc = kept.pcToCalc;
    state.gamma.calcToPc = kept.calcToPc;
    return false;
}

} // namespace poku::ui
