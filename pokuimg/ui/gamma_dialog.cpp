#include "pokuimg/ui/gamma_dialog.h"

#include "pokuimg/ui/guarded.h"

#include "pokuimg/core/gmc.h"
#include "pokuimg/ui/dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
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

const QColor kDarkGreen(0, 64, 0);
const QColor kBrightGreen(0, 255, 0);
const QColor kOrange(255, 128, 0);

const char* const kPcScreen = "PC Screen";
const char* const kCalcScreen = "Calc Screen";

QPushButton* button(QWidget* parent, Dialogs& dialogs, const char* caption, const QRect& geometry,
                    std::function<void()> action) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    QObject::connect(
        b, &QPushButton::clicked, parent,
        [parent, &dialogs, action = std::move(action)] { guarded(dialogs, parent, action); });
    return b;
}

QLabel* viewPanel(QWidget* parent, const char* caption, const QRect& geometry) {
    auto* label = new QLabel(caption, parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Raised);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(geometry);
    return label;
}

QButtonGroup* radioGroup(QWidget* parent, const char* caption, const QRect& geometry,
                         const char* first, const char* second, int checked) {
    auto* box = new QGroupBox(caption, parent);
    box->setGeometry(geometry);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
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

void paintgammaplot(QPainter& painter, const GammaCurve& curve, int griddiv) {
    const int cell = griddiv > 0 ? 256 / griddiv : 256;
    int previous = 0;
    for (int x = 0; x < 256; ++x) {
        painter.setPen(x % cell == 0 ? kDarkGreen : QColor(Qt::black));
        painter.drawLine(x, 0, x, 255);
        painter.setPen(kDarkGreen);
        painter.drawPoint(x, 63);
        painter.drawPoint(x, 127);
        painter.drawPoint(x, 191);
        const int y = 255 - static_cast<int>(roundeven(clampgamma(curve[x])));
        if (x > 0) {
            painter.setPen(kBrightGreen);
            painter.drawLine(x - 1, previous, x, y);
        }
        previous = y;
    }
}

void pnt(QPainter& painter, const std::array<uint16_t, 256>& T) {
    for (int x = 0; x < 256; ++x) {
        painter.setPen(QColor(x, x, x));
        painter.drawLine(x, 0, x, 30);
        const QColor mapped =
            T[x] == kGammaUnknown ? kOrange : QColor(T[x] & 0xFF, T[x] & 0xFF, T[x] & 0xFF);
        painter.setPen(mapped);
        painter.drawLine(x, 31, x, 62);
    }
}

QImage axispicture(bool vertical, const QString& caption) {
    QImage image(vertical ? 16 : 256, vertical ? 256 : 16, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i) {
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
    const QRect area(0, 0, 256, 16);
    painter.setPen(QColor(255, 0, 0));
    painter.drawText(area, Qt::AlignCenter, caption);
    return image;
}

GammaPlot::GammaPlot(GammaDialog* form) : QWidget(form), form_(form) {
    setObjectName("PaintBox1");
    setFixedSize(256, 256);
}

void GammaPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintgammaplot(painter, form_->gamma().curve, form_->griddiv());
}

void GammaPlot::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    form_->guardedhandler([&] { form_->PaintBox1MouseDown(button, p.x(), p.y()); });
}

void GammaPlot::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    form_->guardedhandler([&] { form_->PaintBox1MouseMove(p.x(), p.y()); });
}

void GammaPlot::mouseReleaseEvent(QMouseEvent* event) {
    form_->PaintBox1MouseUp(event->button());
}

GammaPreview::GammaPreview(const std::array<uint16_t, 256>& table, QWidget* parent)
    : QWidget(parent), table_(table) {
    setFixedSize(256, 62);
}

void GammaPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pnt(painter, table_);
}

GammaDialog::GammaDialog(ConverterState& state, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), state_(state), dialogs_(dialogs) {
    setObjectName("Form2");
    setWindowTitle("Gamma Correction");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(745, 297);

    auto* curveGroup = new QGroupBox("Gamma Curve", this);
    curveGroup->setGeometry(4, 0, 288, 295);
    Image1 = new QLabel(curveGroup);
    Image1->setObjectName("Image1");
    Image1->setGeometry(6, 17, 16, 256);
    auto* plotPanel = new QFrame(curveGroup);
    plotPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    plotPanel->setGeometry(24, 16, 258, 258);
    PaintBox1 = new GammaPlot(this);
    PaintBox1->setParent(plotPanel);
    PaintBox1->move(1, 1);
    Image2 = new QLabel(curveGroup);
    Image2->setObjectName("Image2");
    Image2->setGeometry(25, 276, 256, 16);

    struct Command {
        const char* caption;
        std::function<void()> action;
    };
    const Command column[] = {
        {"|<-->|", [this] { Button1Click(); }},
        {"->| |<-", [this] { Button2Click(); }},
        {"Linear", [this] { preset(GammaPreset::Linear); }},
        {"Flat", [this] { preset(GammaPreset::Flat); }},
        {"Trigger", [this] { preset(GammaPreset::Trigger); }},
        {"Root", [this] { preset(GammaPreset::Root); }},
        {"Square", [this] { preset(GammaPreset::Square); }},
        {"Half Cos", [this] { preset(GammaPreset::HalfCos); }},
        {"Cos", [this] { preset(GammaPreset::Cos); }},
        {"Sin", [this] { preset(GammaPreset::Sin); }},
        {"Half Sin", [this] { preset(GammaPreset::HalfSin); }},
        {"Gamma ++", [this] { Button12Click(); }},
        {"Gamma - -", [this] { Button13Click(); }},
    };
    int y = 6;
    for (const Command& c : column) {
        button(this, dialogs_, c.caption, QRect(298, y, 80, 21), c.action);
        y += 22;
    }

    auto* toCalc = new QGroupBox("Gamma: PC --> Calc", this);
    toCalc->setGeometry(384, 0, 357, 84);
    viewPanel(toCalc, "PC View", QRect(8, 17, 84, 31));
    viewPanel(toCalc, "Calc View", QRect(8, 48, 84, 31));
    PaintBox2 = new GammaPreview(state_.gamma.pctocalc, toCalc);
    PaintBox2->setObjectName("PaintBox2");
    PaintBox2->move(96, 17);

    auto* toPc = new QGroupBox("Gamma: Calc --> PC", this);
    toPc->setGeometry(384, 86, 357, 84);
    viewPanel(toPc, "Calc View", QRect(8, 17, 84, 31));
    viewPanel(toPc, "PC View", QRect(8, 48, 84, 31));
    PaintBox3 = new GammaPreview(state_.gamma.calctopc, toPc);
    PaintBox3->setObjectName("PaintBox3");
    PaintBox3->move(96, 17);

    button(this, dialogs_, "Flip X", QRect(384, 174, 80, 23), [this] { Button14Click(); });
    button(this, dialogs_, "Flip Y", QRect(470, 174, 80, 23), [this] { Button15Click(); });
    button(this, dialogs_, "PC <--> Calc", QRect(556, 174, 100, 23), [this] { Button16Click(); });

    auto* appliance = new QGroupBox("Gamma Appliance", this);
    appliance->setGeometry(384, 200, 257, 95);
    CheckBox1 = new QCheckBox("Use gamma correction", appliance);
    CheckBox1->setGeometry(8, 18, 240, 20);
    connect(CheckBox1, &QCheckBox::clicked, this,
            [this] { guarded(dialogs_, this, [this] { Button17Click(); }); });
    RadioGroup1 = radioGroup(appliance, "Generate", QRect(8, 40, 115, 50), "PC", "Calc", 1);
    RadioGroup2 = radioGroup(appliance, "from", QRect(130, 40, 120, 50), "PC view", "Calc view", 1);

    button(this, dialogs_, "Save Gamma", QRect(648, 204, 93, 21), [this] { Button18Click(); });
    button(this, dialogs_, "Load Gamma", QRect(648, 227, 93, 21), [this] { Button19Click(); });
    button(this, dialogs_, "OK", QRect(648, 250, 93, 21), [this] { accept(); });
    button(this, dialogs_, "Cancel", QRect(648, 273, 93, 21), [this] { reject(); });

    applypreset(state_.gamma, GammaPreset::Cos);
    setaxispictures();
}

bool GammaDialog::usegamma() const {
    return CheckBox1->isChecked();
}
bool GammaDialog::generatecalc() const {
    return RadioGroup1->checkedId() == 1;
}
bool GammaDialog::fromcalcview() const {
    return RadioGroup2->checkedId() == 1;
}

void GammaDialog::Button17Click() {
    updategamma(state_.gamma);
    PaintBox2->update();
    PaintBox3->update();
}

void GammaDialog::repaintcurve() {
    PaintBox1->update();
    PaintBox2->update();
    PaintBox3->update();
}

void GammaDialog::setaxispictures() {
    const bool pcx = state_.gamma.curvedir != 0;
    Image1->setPixmap(QPixmap::fromImage(axispicture(true, pcx ? kCalcScreen : kPcScreen)));
    Image2->setPixmap(QPixmap::fromImage(axispicture(false, pcx ? kPcScreen : kCalcScreen)));
}

void GammaDialog::Button1Click() {
    if (griddiv_ > 2) griddiv_ /= 2;
    PaintBox1->update();
}

void GammaDialog::Button2Click() {
    if (griddiv_ < 64) griddiv_ *= 2;
    PaintBox1->update();
}

void GammaDialog::preset(GammaPreset p) {
    applypreset(state_.gamma, p);
    repaintcurve();
}

void GammaDialog::Button12Click() {
    gammaplusplus(state_.gamma);
    repaintcurve();
}

void GammaDialog::Button13Click() {
    gammaminusminus(state_.gamma);
    repaintcurve();
}

void GammaDialog::Button14Click() {
    flipx(state_.gamma);
    repaintcurve();
}

void GammaDialog::Button15Click() {
    flipy(state_.gamma);
    repaintcurve();
}

void GammaDialog::Button16Click() {
    swapdirection(state_.gamma);
    setaxispictures();
    repaintcurve();
}

void GammaDialog::Button18Click() {
    const QString path = dialogs_.saveFile(this, "Save Gamma", "Gamma Curves (*.gmc)");
    if (path.isEmpty()) return;
    Status saved = writeGmc(path.toStdString(), state_.gamma.curve);
    if (!saved) dialogs_.warn(this, QString::fromStdString(saved.message));
}

void GammaDialog::Button19Click() {
    const QString path = dialogs_.openFile(this, "Load Gamma", "Gamma Curve (*.gmc)");
    if (path.isEmpty()) return;
    Status loaded = loadGmc(path.toStdString(), state_.gamma);
    if (!loaded) {
        dialogs_.warn(this, QString::fromStdString(loaded.message));
        return;
    }
    repaintcurve();
}

void GammaDialog::PaintBox1MouseDown(Qt::MouseButton button, int X, int Y) {
    if (button != Qt::LeftButton) return;
    drawing_ = true;
    PaintBox1MouseMove(X, Y);
}

void GammaDialog::PaintBox1MouseMove(int X, int Y) {
    if (!drawing_) return;
    drawcurve(state_.gamma, griddiv_, X, Y);
    repaintcurve();
}

void GammaDialog::PaintBox1MouseUp(Qt::MouseButton button) {
    if (button == Qt::LeftButton) drawing_ = false;
}

void GammaDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Button17Click();
}

void GammaDialog::guardedhandler(const std::function<void()>& handler) {
    guarded(dialogs_, this, handler);
}

bool editGamma(GammaDialog& form, ConverterState& state, Dialogs& dialogs) {
    const GammaTable kept = state.gamma;
    if (dialogs.runModal(&form) == QDialog::Accepted) {
        state.settings.gammagen = form.generatecalc() && form.usegamma();
        state.settings.gammaview = form.fromcalcview() && form.usegamma();
        return true;
    }
    state.gamma.curve = kept.curve;
    state.gamma.pctocalc = kept.pctocalc;
    state.gamma.calctopc = kept.calctopc;
    return false;
}

} // namespace poku::ui
