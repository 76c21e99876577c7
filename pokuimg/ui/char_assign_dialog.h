// The char assignment window: a table of the 256 character codes, each assigned a tile of the
// destination picture picked in the window's tile view, cut down to the font link data on "OK".
#pragma once

#include "base/picture.h"
#include "pokuimg/core/font_link.h"
#include "pokuimg/core/state.h"
#include "pokuimg/ui/side_dialog.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QScrollBar;

namespace poku::ui {

class Dialogs;
class CharAssignDialog;
class TileView;

// The painted table: one 32-pixel row per character code, scrolled by the window's scroll bar.
class CharTableBox : public QWidget {
    Q_OBJECT
  public:
    explicit CharTableBox(CharAssignDialog* dialog);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    CharAssignDialog* dialog_;
};

// The text of the char column for code c (Windows-1252); empty for control codes.
QString charText(int c);

// CharAssignDialog: the "Char assignment table" window.
class CharAssignDialog : public SideDialog {
    Q_OBJECT
  public:
    explicit CharAssignDialog(Dialogs& dialogs, QWidget* parent = nullptr);

    // Give the tile view a copy of `picture` with the main window's source grid and zoom;
    // `closeTiles` empties the view and releases the copy.
    void openTiles(const Picture& picture, uint16_t tilecols, uint16_t tilerows, int32_t zoomx,
                   int32_t zoomy);
    void closeTiles();

    // The tile of each character code while the window is open (kNoTile: none).
    const CharTable& charTable() const { return charTable_; }
    void setCharTable(const CharTable& table);
    // The selected code (row); kept from one opening to the next.
    int selectedChar() const { return selectedChar_; }
    // The font link data "OK" accepted.
    const FontLink& font() const { return font_; }

    // What "Make from font..." does with the sheet it drew (cols x rows tiles): makes it the
    // source picture with its grid and gives the destination picture the window shows in its
    // place, or nothing when it was refused.
    using SourceMaker = std::function<const Picture*(Picture sheet, int cols, int rows)>;
    void setSourceMaker(SourceMaker maker) { sourceMaker_ = std::move(maker); }
    // Whether "Make from font..." made the source since the window was last opened.
    bool madeFromFont() const { return madeFromFont_; }

    int scrollPosition() const;
    bool scaleTiles() const;
    TileView& tileView() { return *tileView_; }

  private:
    friend class CharTableBox;

    void paintTable(QPainter& painter, const QRect& area);
    void paintRow(QPainter& painter, int c, int y);
    void selectRowAt(int y);
    void emptySelectedChar(); // "<Empty>"
    void makeFromFont();      // "Make from font..."
    void acceptTable();       // "OK": refused while the table cannot be stored
    void assignTileAt(int x, int y);
    void showTileCursor(int x, int y);
    // Runs a handler; a failure is reported instead of leaving the event.
    void runGuarded(const std::function<void()>& handler);

    Dialogs& dialogs_;
    CharTable charTable_{};
    int32_t selectedChar_ = 64;
    FontLink font_;
    QImage tileImage_; // display copy of the tile view's picture while the window is open
    SourceMaker sourceMaker_;
    bool madeFromFont_ = false;

    CharTableBox* table_;
    QScrollBar* tableScroll_;
    QCheckBox* scaleTilesBox_;
    TileView* tileView_;
};

// The main window's "Edit Assign Table" of the "Font" group: without a destination picture
// "No tiles loaded!"; otherwise the window shows the destination picture with the source view's
// grid and zoom and the table built from the font link data, modally. After "OK" the font link
// data is replaced by the table's; otherwise it stays. True when it was replaced.
bool editAssignTable(CharAssignDialog& dialog, ConverterState& state, Dialogs& dialogs,
                     const TileView& destination, const TileView& source);

} // namespace poku::ui
