// The converter's main window: the source and destination views, every conversion control, the
// commands, and the side windows it shows.
#pragma once

#include "pokuimg/core/settings.h"
#include "pokuimg/core/state.h"
#include "pokuimg/ui/tile_view.h"

#include <QCursor>
#include <QString>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QLocale;
class QPushButton;
class QScrollBar;
class QSplitter;

namespace poku::ui {

class ColorPanel;
class Dialogs;
class Shell;
class GammaDialog;
class SequenceDialog;
class CharAssignDialog;
class AnimationDialog;
class CfxPaletteDialog;
class WarningDialog;

// The help file beside the program: its folder (up to and including the last "/") + the page.
QString helpfilepath(const QString& programPath);

// A tile field's quotient that is no whole number: fixed with two decimals and the locale's
// decimal separator, without digit grouping (100 / 3 -> "33.33").
QString quotienttext(double q, const QLocale& locale);

// The project's web page; empty until it has one, and then the README beside the program (or in
// the folders above it) is opened instead.
inline constexpr const char* kWebPageAddress = "";

// MainWindow: the main window "OKU Image 2.0".
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // Creates the side windows GammaDialog to WarningDialog after itself, in that order.
    MainWindow(Dialogs& dialogs, Shell& shell, QWidget* parent = nullptr);
    ~MainWindow() override;

    ConverterState& state() { return state_; }
    const QString& helpfile() const { return helpfile_; }
    void setHelpfile(const QString& path) { helpfile_ = path; }
    double splitratio() const { return splitratio_; }
    const QCursor& pipette() const { return pipette_; }

    // Methods other windows and the export rely on.
    void gotnewdst();
    void calcsize();
    void updatedst();
    void getcfxpal(int preset);
    GeometryControls geometrycontrols() const;

    // Handlers.
    void Button6Click();  // "Load Src"
    void Button4Click();  // "Insert Src"
    void Button8Click();  // "Copy Dst"
    void Button15Click(); // "Store Dst"
    void Button5Click();  // "Export Dst"
    void Panel1Click();
    void CheckBox1Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox5Change();
    void CheckBox8Click();
    void ScrollBarChange(int bar); // index into filterbars
    void ResetClick(int bar);      // the "x" under filterbars[bar]
    void Button16Click();          // "+"
    void Button17Click();          // "-"
    void EditChange(int field);    // 0 Edit1 "Tile cols", 1 Edit2 "Tile rows", 2 Edit3, 3 Edit4
    void Frame11PaintBox1MouseMove(int x, int y);
    void Frame11PaintBox1MouseDown(int x, int y);
    // Pointer on the help banner, in coordinates of its right picture (Image9).
    void Image9MouseMove(int x, int y);
    void FormMouseMove(int x, int y) { Image9MouseMove(x, y); }
    void FormMouseDown(int x, int y);
    void FormResize();
    void Splitter1Moved();
    void Button7Click(); // "Gamma"
    void Button3Click(); // "Edit Sequence Table"
    void Button1Click(); // "Edit Assign Table" (font)
    void Button2Click(); // "Edit Assign Table" (animation)

    // Views.
    TileView* Frame11; // "Source"
    TileView* Frame21; // "Destination"

    // Controls, as the handlers name them.
    QLabel* Image1;  // banner title
    QLabel* Image2;  // banner fill
    QLabel* Image9;  // help and web buttons
    QLabel* Image10; // highlight over the left half of Image9
    QLabel* Image11; // highlight over the right half
    QGroupBox* GroupBoxSource;
    QGroupBox* GroupBoxDestination;
    QSplitter* Splitter1;
    ColorPanel* Panel1;
    QCheckBox* CheckBox1; // "Create BK"
    QComboBox* ComboBox1; // colour mode
    QPushButton* Button3;
    QCheckBox* CheckBox8;              // "Use stabilisation"
    QComboBox* ComboBox2;              // dithering
    QComboBox* ComboBox5;              // buffer layout
    std::array<QLineEdit*, 4> Edits{}; // Edit1 to Edit4
    QComboBox* ComboBox3;              // sprites
    QCheckBox* CheckBox2;              // "Link font data"
    QPushButton* Button1;
    QCheckBox* CheckBox3; // "link animation data"
    QPushButton* Button2;
    QComboBox* ComboBox4; // output format
    QCheckBox* CheckBox4; // "Write Header"
    QCheckBox* CheckBox5; // "Append file"
    QCheckBox* CheckBox6; // "RLE compression"
    QLabel* LabelSrcDim;
    std::array<QLabel*, 6> InfoValues{};
    QPushButton* Button6;
    QPushButton* Button4;
    QPushButton* Button8;
    QPushButton* Button15;
    QPushButton* Button5;
    // Filter bars left to right: ScrollBar5, 4, 3, 2, 1, 6, and their "x" buttons.
    std::array<QScrollBar*, 6> filterbars{};
    std::array<QPushButton*, 6> resetbuttons{};
    QPushButton* Button16; // "+"
    QPushButton* Button17; // "-"
    QPushButton* Button7;  // "Gamma"

    // The side windows.
    GammaDialog* Form2 = nullptr;
    SequenceDialog* Form3 = nullptr;
    CharAssignDialog* Form4 = nullptr;
    AnimationDialog* Form5 = nullptr;
    CfxPaletteDialog* Form6 = nullptr;
    WarningDialog* Form7 = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* createBanner();
    QWidget* createViews();
    QWidget* createFilter();
    QWidget* createControlPanel();
    QWidget* createColorsTab();
    QWidget* createOutputTab();
    QWidget* createInfoTab();
    QWidget* createCommandsTab();
    void createSideWindows();
    void connectControls();

    template <class F> void guarded(F&& f);
    void warn(const QString& text);
    void seteditfield(int field, const QString& text);
    void openwebpage();

    ConverterState state_;
    Dialogs& dialogs_;
    Shell& shell_;
    QString helpfile_;
    double splitratio_ = 0.5;
    std::array<bool, 4> busy_{};
    QCursor pipette_;
    bool pipetteshown_ = false;
    bool bannercapture_ = false;
};

} // namespace poku::ui
