// The CFX palette window: which screen colours the preview uses for the four CFX colour indices.
#pragma once

#include "pokuimg/ui/side_dialog.h"

#include <array>
#include <cstdint>
#include <optional>

class QButtonGroup;

namespace poku::ui {

class ColorPanel;
class Dialogs;

// The palettes, entries 0 to 3 in scan order (0x00RRGGBB).
inline constexpr std::array<uint32_t, 4> kVirtualCfxPal = {0x0000FF, 0x007F00, 0xFF0000, 0xFFFFFF};
inline constexpr std::array<uint32_t, 4> kRealCfxPal = {0x000060, 0x009100, 0xFF6E00, 0xFAEB91};

// The rows of "Use palette", in their order.
enum class CfxPaletteChoice { Virtual = 0, Real = 1, User = 2 };

// The palette of a choice; the user colours are TColors (0x00BBGGRR).
std::array<uint32_t, 4> cfxPalette(CfxPaletteChoice choice,
                                   const std::array<uint32_t, 4>& userColors);

// CfxPaletteDialog: the "CFX palette" window.
class CfxPaletteDialog : public SideDialog {
    Q_OBJECT
  public:
    explicit CfxPaletteDialog(Dialogs& dialogs, QWidget* parent = nullptr);

    // The row selected in "Use palette"; nothing when none is.
    std::optional<CfxPaletteChoice> selectedPalette() const;
    void selectPalette(CfxPaletteChoice choice);

    // The user colours as TColors (0x00BBGGRR); they start as the "real" palette.
    const std::array<uint32_t, 4>& userColors() const { return userColors_; }

  private:
    // A click on user colour i (0 to 3): the colour dialog, then "user" and the new colour.
    void pickUserColor(int i);

    Dialogs& dialogs_;
    std::array<uint32_t, 4> userColors_;
    QButtonGroup* paletteGroup_;
    std::array<ColorPanel*, 4> userPanels_{};
};

// The palette choice that follows choosing a CFX mode: the window shows modally with `preset`
// selected; OK, Cancel and the close box all take the row then selected (`preset` if none).
std::array<uint32_t, 4> chooseCfxPalette(CfxPaletteDialog& dialog, Dialogs& dialogs,
                                         CfxPaletteChoice preset);

} // namespace poku::ui
