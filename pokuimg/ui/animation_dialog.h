// The tile animation window: the VAM program editor, the animation machine's controls and
// surface, a tile view for inserting lines, program files, and the main window's handler that
// opens it and turns an accepted program into the animation link data.
#pragma once

#include <cstddef> // before picture.h, which uses size_t without it

#include "base/picture.h"
#include "pokuimg/anim/vam_machine.h"
#include "pokuimg/core/state.h"
#include "pokuimg/ui/side_dialog.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace poku::ui {

class Dialogs;
class TileView;

// The "VAM Surface" paint box. It keeps its drawing between entries, as a canvas of its size.
class VamSurface : public QWidget {
    Q_OBJECT
  public:
    explicit VamSurface(QWidget* parent = nullptr);

    void clear();
    // The entry of `frame`, its tile copied from `tiles` scaled to the image rectangle.
    void draw(const VamFrame& frame, const QImage& tiles);
    const QImage& canvas() const { return canvas_; }

  signals:
    void resized();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QImage canvas_;
};

// AnimationDialog: the "Tile animation" window.
class AnimationDialog : public SideDialog, private VamView {
    Q_OBJECT
  public:
    explicit AnimationDialog(Dialogs& dialogs, QWidget* parent = nullptr);
    ~AnimationDialog() override;

    // Give the tile view a copy of `picture` with the grid and zoom of the main window's source
    // view, and reset the machine. `closeTiles` clears the view and stops the machine.
    void openTiles(const Picture& picture, uint16_t tilecols, uint16_t tilerows, int32_t zoomx,
                   int32_t zoomy);
    void closeTiles();

    // One 20 ms tick of the machine's timer.
    void tick();

    // The editor's text and lines (a final line break opens no line of its own).
    QString programText() const;
    void setProgramText(const QString& text);
    std::vector<std::string> programLines() const override;

    VamMachine& machine() { return machine_; }
    const VamMachine& machine() const { return machine_; }
    TileView& tileView() { return *tileView_; }
    bool timerActive() const;

  private:
    // VamView
    void showError(const std::string& message) override;
    void selectProgramText(int line, LineSpan span) override;
    void setTimer(bool running) override;
    void setPauseCaption(const std::string& caption) override;
    void setEventText(const std::string& text) override;
    void setStepText(const std::string& text) override;
    void setTimeText(const std::string& text) override;
    int surfaceWidth() const override;
    int surfaceHeight() const override;
    void clearSurface() override;
    void drawSurface(const VamFrame& frame) override;

    void loadProgram();                // "Load program"
    void storeProgram();               // "Store program"
    void acceptProgram();              // "OK": closes only when the program compiles
    void insertTileLine(int x, int y); // a click on the tile view

    Dialogs& dialogs_;
    VamMachine machine_;
    QImage tileImage_; // display copy of the tile view's picture

    QPlainTextEdit* programEditor_;
    QLabel* eventPanel_;
    QLineEdit* stepEdit_;  // "Step #"
    QLineEdit* timeEdit_;  // "Time in 1s/50"
    QLineEdit* delayEdit_; // "Default delay in 1s/50"
    QComboBox* zoomList_;  // "Surface View x"
    QPushButton* pauseButton_;
    VamSurface* surface_;
    TileView* tileView_;
    QTimer* tickTimer_;
};

// The main window's "Edit Assign Table" of the "Image Animation" group: without a destination
// picture "No tiles loaded!"; otherwise the window gets a copy of the destination picture with
// the source view's grid and zoom and runs modally. After "OK" the animation link data is
// replaced by the accepted program's; otherwise the earlier program text comes back and the
// link data stays. True when the link data was replaced.
bool editAnimation(AnimationDialog& dialog, ConverterState& state, Dialogs& dialogs,
                   const TileView& destination, const TileView& source);

} // namespace poku::ui
