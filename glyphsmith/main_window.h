// `BitmapMakerWindow`: the bitmap maker's one window. It shows the enlarged bitmap with its grid, the
// swatches, the tool, the screen preview and the record text, and forwards every event to the
// window-free `BitmapMaker`.
#pragma once

#include "glyphsmith/dialogs.h"
#include "glyphsmith/model/bitmap_maker.h"

#include <QMainWindow>

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace glyphsmith {

class ClickLabel;
class PictureBox;

class BitmapMakerWindow : public QMainWindow {
    Q_OBJECT
  public:
    // `dialogs` answers every modal question; it must outlive the window.
    explicit BitmapMakerWindow(Dialogs& dialogs, QWidget* parent = nullptr);

    const BitmapMaker& maker() const { return maker_; }

    static QString helpText();

  protected:
    // Swallows Return in the screen choice, where it would turn typed text into a selection.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createControls();
    void createMenus();

    void picWorkMouseDown(QPoint pos);
    void lblColourClick(int index);
    void lblHelpClick();
    void cmbScreenClick(int index);
    void cmdForgeClick();
    void mnuNewClick(int n);
    void mnuToolClick(int tool);
    void mnuSaveClick();
    void mnuLoadClick();

    // Copies the bitmap enlarged onto the work area, draws the grid and updates the preview.
    void refresh();
    void drawGrid();
    void showCurrentColour();

    Dialogs& dialogs_;
    BitmapMaker maker_;

    PictureBox* picWork = nullptr;
    PictureBox* picBitmap = nullptr;
    PictureBox* picPrev = nullptr;
    QLabel* lblTool = nullptr;
    std::array<ClickLabel*, 4> lblColour{};
    QLabel* lblLegend = nullptr;
    QLabel* lblCurrent = nullptr;
    QComboBox* cmbScreen = nullptr;
    QGroupBox* fraPreview = nullptr;
    QPushButton* cmdForge = nullptr;
    QPlainTextEdit* txtDATA = nullptr;
    ClickLabel* lblHelp = nullptr;
};

} // namespace glyphsmith
