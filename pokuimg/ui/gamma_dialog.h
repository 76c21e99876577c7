// The gamma window: the curve plot with freehand drawing over a grid, presets, scaling, flips,
// the direction switch with its axis pictures, both table previews, GMC files, and the choice
// of whether rendering uses the tables.
#pragma once

#include "pokuimg/core/gamma.h"
#include "pokuimg/core/state.h"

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
    explicit GammaPlot(GammaDialog* form);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    GammaDialog* form_;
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

// The plot of `curve` over a grid of `griddiv` divisions (values are shown clamped).
void paintgammaplot(QPainter& painter, const GammaCurve& curve, int griddiv);
// `pnt`: the preview of table T; entries still unknown (0xFFFF) show orange.
void pnt(QPainter& painter, const std::array<uint16_t, 256>& T);
// The axis pictures: a grey ramp (vertical: white at the top; horizontal: black at the left)
// carrying a caption.
QImage axispicture(bool vertical, const QString& caption);

// GammaDialog: the "Gamma Correction" window.
class GammaDialog : public QDialog {
    Q_OBJECT
  public:
    GammaDialog(ConverterState& state, Dialogs& dialogs, QWidget* parent = nullptr);

    GammaTable& gamma() { return state_.gamma; }
    int griddiv() const { return griddiv_; }
    bool drawing() const { return drawing_; }
    bool usegamma() const;     // "Use gamma correction"
    bool generatecalc() const; // "Generate" is "Calc"
    bool fromcalcview() const; // "from" is "Calc view"

    // Clamp the curve, derive both tables, repaint the previews (tied to no control).
    void Button17Click();

    void Button1Click(); // "|<-->|": halve the grid divisions
    void Button2Click(); // "->| |<-": double them
    void preset(GammaPreset p);
    void Button12Click(); // "Gamma ++"
    void Button13Click(); // "Gamma - -"
    void Button14Click(); // "Flip X"
    void Button15Click(); // "Flip Y"
    void Button16Click(); // "PC <--> Calc"
    void Button18Click(); // "Save Gamma"
    void Button19Click(); // "Load Gamma"

    // Freehand drawing on the plot, in plot coordinates.
    void PaintBox1MouseDown(Qt::MouseButton button, int X, int Y);
    void PaintBox1MouseMove(int X, int Y);
    void PaintBox1MouseUp(Qt::MouseButton button);

    // Runs a handler of the plot; a failure is reported instead of leaving the event.
    void guardedhandler(const std::function<void()>& handler);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void repaintcurve();
    void setaxispictures();

    ConverterState& state_;
    Dialogs& dialogs_;
    int griddiv_ = 16;
    bool drawing_ = false;

    GammaPlot* PaintBox1;
    GammaPreview* PaintBox2; // pctocalc
    GammaPreview* PaintBox3; // calctopc
    QLabel* Image1;          // vertical axis picture
    QLabel* Image2;          // horizontal axis picture
    QCheckBox* CheckBox1;
    QButtonGroup* RadioGroup1; // "Generate": 0 "PC", 1 "Calc"
    QButtonGroup* RadioGroup2; // "from": 0 "PC view", 1 "Calc view"
};

// The main window's "Gamma": show the window modally. On "OK" set `gammagen` and `gammaview`
// from the "Gamma Appliance" group and return true: the caller must run updatedst. Otherwise the
// curve and both tables are restored, the flags stay, and the result is false.
bool editGamma(GammaDialog& form, ConverterState& state, Dialogs& dialogs);

} // namespace poku::ui
