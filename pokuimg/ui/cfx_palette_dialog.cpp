// The CFX palette window: three palette rows with their colours; the user row reacts to clicks.
#include "pokuimg/ui/cfx_palette_dialog.h"

#include "base/picture.h"
#include "pokuimg/ui/color_panel.h"
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/fixed_size.h"
#include "pokuimg/ui/guarded.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace poku::ui {

std::array<uint32_t, 4> cfxPalette(CfxPaletteChoice choice,
                                   const std::array<uint32_t, 4>& userColors) {
    return cfxPaletteOf(choice, userColors);
}

// The initial user colours are TColors, with blue in the high byte: 0x006EFF is red 0xFF, green
// 0x6E, blue 0, an orange. No radio button is checked here, so selectedPalette returns nothing
// until selectPalette is called or the user clicks a row.
CfxPaletteDialog::CfxPaletteDialog(Dialogs& dialogs, QWidget* parent)
    : SideDialog(parent), dialogs_(dialogs), userColors_{0x600000, 0x009100, 0x006EFF, 0x91EBFA} {
    setObjectName("cfxPaletteDialog");
    setWindowTitle("CFX palette");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);

    // Each row: its radio button, then its four colours in a lowered strip.
    auto* group = new QGroupBox("Use palette");
    auto* rows = new QGridLayout(group);
    paletteGroup_ = new QButtonGroup(this);
    const char* captions[3] = {"virtual", "real", "user"};
    const char* names[3] = {"virtualPalette", "realPalette", "userPalette"};
    for (int row = 0; row < 3; ++row) {
        auto* radio = new QRadioButton(captions[row]);
        radio->setObjectName(names[row]);
        // The row number becomes the button's id, and selectPalette and selectedPalette cast
        // between that id and CfxPaletteChoice. The order of the captions must therefore stay that
        // of the enum's values.
        paletteGroup_->addButton(radio, row);
        auto* strip = new QFrame;
        strip->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        strip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* colours = new QHBoxLayout(strip);
        colours->setContentsMargins(2, 2, 2, 2);
        colours->setSpacing(0);
        for (int i = 0; i < 4; ++i) {
            auto* panel = new ColorPanel;
            setFixedSizeByDesign(panel, QSize(39, 37));
            colours->addWidget(panel);
            // The built-in palettes are 0x00RRGGBB, the channel order QColor::fromRgb takes. The
            // user row below goes through fromTColor instead, because red and blue are swapped
            // there.
            if (row == 0) panel->setColor(QColor::fromRgb(0xFF000000u | kVirtualCfxPal[i]));
            if (row == 1) panel->setColor(QColor::fromRgb(0xFF000000u | kRealCfxPal[i]));
            if (row == 2) {
                panel->setObjectName(QString("userColor%1").arg(i + 1));
                panel->setColor(fromTColor(userColors_[i]));
                panel->setCursor(Qt::PointingHandCursor);
                userPanels_[i] = panel;
                // The index is captured by value, since the loop variable is gone by the time a
                // click arrives. The handler runs inside guarded, like the handlers of the char
                // assignment window.
                connect(panel, &ColorPanel::clicked, this,
                        [this, i] { guarded(dialogs_, this, [this, i] { pickUserColor(i); }); });
            }
        }
        rows->addWidget(radio, row, 0);
        rows->addWidget(strip, row, 1);
    }

    auto* instructions = new QGroupBox("Instructions");
    auto* text = new QLabel("Click a color of the user palette to change it");
    text->setEnabled(false);
    auto* textLayout = new QVBoxLayout(instructions);
    textLayout->addWidget(text);

    auto* ok = new QPushButton("OK");
    ok->setObjectName("okButton");
    // Makes Enter press OK.
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel");
    cancel->setObjectName("cancelButton");
    // Both buttons close the window the same way: the selection is taken in either case.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    // Installing the layouts gives the widgets created above without a parent to the dialog, which
    // then deletes them.
    auto* root = new QVBoxLayout(this);
    root->addWidget(group);
    root->addWidget(instructions);
    root->addLayout(buttons);
    // The window keeps the size its content asks for, whatever the font.
    root->setSizeConstraint(QLayout::SetFixedSize);
}

// Stores the colours and repaints the four panels to match; the selected row is left alone, unlike
// in pickUserColor.
void CfxPaletteDialog::setUserColors(const std::array<uint32_t, 4>& colors) {
    userColors_ = colors;
    for (size_t i = 0; i < userPanels_.size(); ++i)
        userPanels_[i]->setColor(fromTColor(userColors_[i]));
}

void CfxPaletteDialog::selectPalette(CfxPaletteChoice choice) {
    // QButtonGroup returns null for an id it does not hold, so a choice without a row leaves the
    // selection as it was.
    if (QAbstractButton* b = paletteGroup_->button(static_cast<int>(choice))) b->setChecked(true);
}

std::optional<CfxPaletteChoice> CfxPaletteDialog::selectedPalette() const {
    const int id = paletteGroup_->checkedId();
    // checkedId is -1 while no row is checked.
    if (id < 0) return std::nullopt;
    return static_cast<CfxPaletteChoice>(id);
}

// Asks for a colour with the present one as the starting point. When the user cancels, or the
// colour is invalid, neither the selection nor the colours change; otherwise the user row becomes
// selected, because a colour edited there would have no effect while another palette is in use.
void CfxPaletteDialog::pickUserColor(int i) {
    if (i < 0 || i > 3) return;
    std::optional<QColor> c = dialogs_.pickColor(this, fromTColor(userColors_[i]));
    if (!c || !c->isValid()) return;
    selectPalette(CfxPaletteChoice::User);
    userColors_[i] = toTColor(*c);
    // The panel is painted from the stored value rather than from the picked colour, so it shows
    // what userColors will return.
    userPanels_[i]->setColor(fromTColor(userColors_[i]));
}

// The preset must be selected before the window runs, so that closing it untouched gives the
// preset back. The result of runModal is not looked at, which is what makes OK and Cancel equal.
// The user colours are read afterwards from the dialog, so edits made in this run count and remain
// for the next one if the same dialog is used again.
std::array<uint32_t, 4> chooseCfxPalette(CfxPaletteDialog& dialog, Dialogs& dialogs,
                                         CfxPaletteChoice preset) {
    dialog.selectPalette(preset);
    dialogs.runModal(&dialog);
    return cfxPalette(dialog.selectedPalette().value_or(preset), dialog.userColors());
}

} // namespace poku::ui
