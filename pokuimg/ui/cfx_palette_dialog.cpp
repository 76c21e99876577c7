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

namespace poku::ui {

std::array<uint32_t, 4> cfxpalette(int choice, const std::array<uint32_t, 4>& usercolors) {
    switch (choice) {
    case 1:
        return kRealCfxPal;
    case 2: {
        std::array<uint32_t, 4> pal{};
        for (int i = 0; i < 4; ++i)
            pal[i] = swapRedBlue(usercolors[i]);
        return pal;
    }
    default:
        return kVirtualCfxPal;
    }
}

CfxPaletteDialog::CfxPaletteDialog(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), usercolors_{0x600000, 0x009100, 0x006EFF, 0x91EBFA} {
    setWindowTitle("CFX palette");
    setFixedSize(257, 273);
    QFont f("MS Sans Serif");
    f.setPointSize(8);
    setFont(f);

    auto* group = new QGroupBox("Use palette", this);
    group->setGeometry(8, 8, 241, 177);
    RadioGroup1 = new QButtonGroup(this);
    const char* names[3] = {"virtual", "real", "user"};
    for (int row = 0; row < 3; ++row) {
        const int top = 20 + row * 52;
        auto* radio = new QRadioButton(names[row], group);
        radio->setGeometry(8, top + 12, 64, 17);
        RadioGroup1->addButton(radio, row);
        auto* strip = new QFrame(group);
        strip->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        strip->setGeometry(72, top, 161, 41);
        for (int i = 0; i < 4; ++i) {
            auto* panel = new ColorPanel(strip);
            panel->setGeometry(2 + i * 39, 2, 39, 37);
            if (row == 0) panel->setColor(QColor::fromRgb(0xFF000000u | kVirtualCfxPal[i]));
            if (row == 1) panel->setColor(QColor::fromRgb(0xFF000000u | kRealCfxPal[i]));
            if (row == 2) {
                panel->setColor(fromTColor(usercolors_[i]));
                panel->setCursor(Qt::PointingHandCursor);
                userpanels_[i] = panel;
                connect(panel, &ColorPanel::clicked, this,
                        [this, i] { guarded(dialogs_, this, [this, i] { userColorClick(i); }); });
            }
        }
    }

    auto* instructions = new QGroupBox("Instructions", this);
    instructions->setGeometry(8, 188, 241, 50);
    auto* text = new QLabel("Click a color of the user palette to change it", instructions);
    text->setGeometry(8, 16, 225, 30);
    text->setWordWrap(true);
    text->setEnabled(false);

    Button1 = new QPushButton("OK", this);
    Button1->setGeometry(48, 243, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton("Cancel", this);
    Button2->setGeometry(134, 243, 75, 25);
    // Both buttons close the window the same way: the selection is taken in either case.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void CfxPaletteDialog::select(int index) {
    if (QAbstractButton* b = RadioGroup1->button(index)) b->setChecked(true);
}

int CfxPaletteDialog::selected() const {
    return RadioGroup1->checkedId();
}

void CfxPaletteDialog::userColorClick(int i) {
    if (i < 0 || i > 3) return;
    std::optional<QColor> c = dialogs_.pickColor(this, fromTColor(usercolors_[i]));
    if (!c || !c->isValid()) return;
    select(2);
    usercolors_[i] = toTColor(*c);
    userpanels_[i]->setColor(fromTColor(usercolors_[i]));
}

} // namespace poku::ui
