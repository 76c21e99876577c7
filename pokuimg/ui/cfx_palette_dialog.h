// The CFX palette window: which screen colours the preview uses for the four CFX colour indices.
#pragma once

#include "pokuimg/core/settings.h"
#include "pokuimg/ui/side_dialog.h"

#include <array>
#include <cstdint>
#include <optional>

class QButtonGroup;

namespace poku::ui {

class ColorPanel;
class Dialogs;

// The palettes, entries 0 to 3 in scan order (0x00RRGGBB).
inline constexpr const CfxPalette& kVirtualCfxPal = kVirtualCfxPalette;
inline constexpr const CfxPalette& kRealCfxPal = kRealCfxPalette;

// The rows of "Use palette", in their order: poku::CfxPaletteChoice.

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
    void setUserColors(const std::array<uint32_t, 4>& colors);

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
