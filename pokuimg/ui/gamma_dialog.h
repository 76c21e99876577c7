// The gamma window: the curve plot with freehand drawing over a grid, presets, scaling, flips,
// the direction switch with its axis pictures, both table previews, GMC files, and the choice
// of whether rendering uses the tables.
#pragma once

#include "pokuimg/core/gamma.h"
#include "pokuimg/core/state.h"
#include "pokuimg/ui/side_dialog.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLabel;

namespace poku::ui {

class Dialogs;
class GammaDialog;

// The 256 x 256 curve plot; the left button draws while held down.
class GammaPlot : public QWidget {
    Q_OBJECT
  public:
    explicit GammaPlot(GammaDialog* dialog);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    GammaDialog* dialog_;
};

// A 256 x 62 preview of one look-up table: the input ramp above, the mapped ramp below.
class GammaPreview : public QWidget {
    Q_OBJECT
  public:
    GammaPreview(const std::array<uint16_t, 256>& table, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const std::array<uint16_t, 256>& table_;
};

// The plot of `curve` over a grid of `divisions` divisions (values are shown clamped).
void paintGammaPlot(QPainter& painter, const GammaCurve& curve, int divisions);
// The preview of `table`; entries still unknown (0xFFFF) show orange.
void paintTablePreview(QPainter& painter, const std::array<uint16_t, 256>& table);
// The axis pictures: a grey ramp (vertical: white at the top; horizontal: black at the left)
// carrying a caption.
QImage axisPicture(bool vertical, const QString& caption);

// GammaDialog: the "Gamma Correction" window.
class GammaDialog : public SideDialog {
    Q_OBJECT
  public:
    GammaDialog(ConverterState& state, Dialogs& dialogs, QWidget* parent = nullptr);

    GammaTable& gamma() { return state_.gamma; }
    int gridDivisions() const { return gridDivisions_; }
    bool isDrawing() const { return drawing_; }
    bool useGammaCorrection() const; // "Use gamma correction"
    bool generatesCalc() const;      // "Generate" is "Calc"
    bool fromCalcView() const;       // "from" is "Calc view"
    // The "Gamma Appliance" group showing the two choices (a project's, or the start's when
    // both are off).
    void showAppliance(bool generate, bool view);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    friend class GammaPlot;

    // Clamp the curve, derive both tables and repaint the previews.
    void refreshTables();
    void coarserGrid(); // "|<-->|": halve the grid divisions
    void finerGrid();   // "->| |<-": double them
    void applyCurvePreset(GammaPreset p);
    void increaseGamma(); // "Gamma ++"
    void decreaseGamma(); // "Gamma - -"
    void flipCurveX();
    void flipCurveY();
    void swapDirection(); // "PC <--> Calc"
    void saveCurve();     // "Save Gamma"
    void loadCurve();     // "Load Gamma"

    // Freehand drawing on the plot, in plot coordinates.
    void plotPressed(Qt::MouseButton button, int x, int y);
    void plotMoved(int x, int y);
    void plotReleased(Qt::MouseButton button);

    // Runs a handler; a failure is reported instead of leaving the event.
    void runGuarded(const std::function<void()>& handler);
    void repaintCurve();
    void setAxisPictures();

    ConverterState& state_;
    Dialogs& dialogs_;
    int gridDivisions_ = 16;
    bool drawing_ = false;

    GammaPlot* plot_;
    GammaPreview* pcToCalcPreview_;
    GammaPreview* calcToPcPreview_;
    QLabel* verticalAxis_;
    QLabel* horizontalAxis_;
    QCheckBox* useGammaBox_;
    QButtonGroup* generateGroup_; // "Generate": 0 "PC", 1 "Calc"
    QButtonGroup* fromGroup_;     // "from": 0 "PC view", 1 "Calc view"
};

// The main window's "Gamma": show the window modally. On "OK" set the settings' gammaGenerate and
// gammaView from the "Gamma Appliance" group and return true: the caller must render the preview
// again. Otherwise the curve and both tables are restored, the flags stay, and the result is false.
bool editGamma(GammaDialog& dialog, ConverterState& state, Dialogs& dialogs);

} // namespace poku::ui
