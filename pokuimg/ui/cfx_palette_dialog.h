// The CFX palette window: which screen colours the preview uses for the four CFX colour indices.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class QButtonGroup;
class QPushButton;

namespace poku::ui {

class ColorPanel;
class Dialogs;

// The palettes, entries 0 to 3 in scan order (0x00RRGGBB).
inline constexpr std::array<uint32_t, 4> kVirtualCfxPal = {0x0000FF, 0x007F00, 0xFF0000, 0xFFFFFF};
inline constexpr std::array<uint32_t, 4> kRealCfxPal = {0x000060, 0x009100, 0xFF6E00, 0xFAEB91};

// The palette of choice 0 "virtual", 1 "real" or 2 "user" (user colours are TColors).
std::array<uint32_t, 4> cfxpalette(int choice, const std::array<uint32_t, 4>& usercolors);

// CfxPaletteDialog: the "CFX palette" window.
class CfxPaletteDialog : public QDialog {
    Q_OBJECT
  public:
    CfxPaletteDialog(Dialogs& dialogs, QWidget* parent = nullptr);

    // The radio group "Use palette": 0 "virtual", 1 "real", 2 "user"; -1 when none is selected.
    void select(int index);
    int selected() const;

    // The user colours as TColors (0x00BBGGRR); they start as the "real" palette.
    const std::array<uint32_t, 4>& usercolors() const { return usercolors_; }

    // A click on user colour i (0 to 3): the colour dialog, then "user" and the new colour.
    void userColorClick(int i);
    void Panel12Click() { userColorClick(0); }
    void Panel13Click() { userColorClick(1); }
    void Panel14Click() { userColorClick(2); }
    void Panel15Click() { userColorClick(3); }

    QPushButton* okButton() const { return Button1; }
    QPushButton* cancelButton() const { return Button2; }

  private:
    Dialogs& dialogs_;
    std::array<uint32_t, 4> usercolors_;
    QButtonGroup* RadioGroup1;
    std::array<ColorPanel*, 4> userpanels_{};
    QPushButton* Button1; // "OK"
    QPushButton* Button2; // "Cancel"
};

} // namespace poku::ui
