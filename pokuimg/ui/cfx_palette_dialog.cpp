// The CFX palette window: three palette rows with their colours; the user row reacts to clicks.
#include "pokuimg/ui/cfx_palette_dialog.h"

#include "base/picture.h"
#include "pokuimg/ui/color_panel.h"
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/guarded.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

namespace poku::ui {

std::array<uint32_t, 4> cfxPalette(CfxPaletteChoice choice,
                                   const std::array<uint32_t, 4>& userColors) {
    switch (choice) {
    case CfxPaletteChoice::Real:
        return kRealCfxPal;
    case CfxPaletteChoice::User: {
        std::array<uint32_t, 4> pal{};
        for (int i = 0; i < 4; ++i)
            pal[i] = swapRedBlue(userColors[i]);
        return pal;
    }
    case CfxPaletteChoice::Virtual:
        break;
    }
    return kVirtualCfxPal;
}

CfxPaletteDialog::CfxPaletteDialog(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), userColors_{0x600000, 0x009100, 0x006EFF, 0x91EBFA} {
    setObjectName("cfxPaletteDialog");
    setWindowTitle("CFX palette");
    setFixedSize(257, 273);
    QFont f("MS Sans Serif");
    f.setPointSize(8);
    setFont(f);

    auto* group = new QGroupBox("Use palette", this);
    group->setGeometry(8, 8, 241, 177);
    paletteGroup_ = new QButtonGroup(this);
    const char* captions[3] = {"virtual", "real", "user"};
    const char* names[3] = {"virtualPalette", "realPalette", "userPalette"};
    for (int row = 0; row < 3; ++row) {
        const int top = 20 + row * 52;
        auto* radio = new QRadioButton(captions[row], group);
        radio->setObjectName(names[row]);
        radio->setGeometry(8, top + 12, 64, 17);
        paletteGroup_->addButton(radio, row);
        auto* strip = new QFrame(group);
        strip->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        strip->setGeometry(72, top, 161, 41);
        for (int i = 0; i < 4; ++i) {
            auto* panel = new ColorPanel(strip);
            panel->setGeometry(2 + i * 39, 2, 39, 37);
            if (row == 0) panel->setColor(QColor::fromRgb(0xFF000000u | kVirtualCfxPal[i]));
            if (row == 1) panel->setColor(QColor::fromRgb(0xFF000000u | kRealCfxPal[i]));
            if (row == 2) {
                panel->setObjectName(QString("userColor%1").arg(i + 1));
                panel->setColor(fromTColor(userColors_[i]));
                panel->setCursor(Qt::PointingHandCursor);
                userPanels_[i] = panel;
                connect(panel, &ColorPanel::clicked, this,
                        [this, i] { guarded(dialogs_, this, [this, i] { pickUserColor(i); }); });
            }
        }
    }

    auto* instructions = new QGroupBox("Instructions", this);
    instructions->setGeometry(8, 188, 241, 50);
    auto* text = new QLabel("Click a color of the user palette to change it", instructions);
    text->setGeometry(8, 16, 225, 30);
    text->setWordWrap(true);
    text->setEnabled(false);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("okButton");
    ok->setGeometry(48, 243, 75, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cancelButton");
    cancel->setGeometry(134, 243, 75, 25);
    // Both buttons close the window the same way: the selection is taken in either case.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CfxPaletteDialog::selectPalette(CfxPaletteChoice choice) {
    if (QAbstractButton* b = paletteGroup_->button(static_cast<int>(choice))) b->setChecked(true);
}

std::optional<CfxPaletteChoice> CfxPaletteDialog::selectedPalette() const {
    const int id = paletteGroup_->checkedId();
    if (id < 0) return std::nullopt;
    return static_cast<CfxPaletteChoice>(id);
}

void CfxPaletteDialog::pickUserColor(int i) {
    if (i < 0 || i > 3) return;
    std::optional<QColor> c = dialogs_.pickColor(this, fromTColor(userColors_[i]));
    if (!c || !c->isValid()) return;
    selectPalette(CfxPaletteChoice::User);
    userColors_[i] = toTColor(*c);
    userPanels_[i]->setColor(fromTColor(userColors_[i]));
}

std::array<uint32_t, 4> chooseCfxPalette(CfxPaletteDialog& dialog, Dialogs& dialogs,
                                         CfxPaletteChoice preset) {
    dialog.selectPalette(preset);
    dialogs.runModal(&dialog);
    return cfxPalette(dialog.selectedPalette().value_or(preset), dialog.userColors());
}

} // namespace poku::ui
