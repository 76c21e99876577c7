// `BitmapMakerWindow`: the bitmap maker's one window. It shows the enlarged bitmap with its grid,
// the swatches, the tool, the screen preview and the record text, and forwards every event to the
// window-free `BitmapMaker`.
#pragma once

#include "glyphsmith/dialogs.h"
#include "glyphsmith/model/bitmap_maker.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <string>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;

namespace glyphsmith {

class ClickLabel;
class PictureBox;
class RecordBox;

// The names the settings are kept under and the desktop entry's name. No display name is set, so
// that the platform adds nothing to the windows' and dialogs' captions.
void configureApplication();

class BitmapMakerWindow : public QMainWindow {
    Q_OBJECT
  public:
    // `dialogs` answers every modal question; it must outlive the window. The window takes its
    // last position and the recent pictures from the settings and keeps them there.
    explicit BitmapMakerWindow(Dialogs& dialogs, QWidget* parent = nullptr);

    const BitmapMaker& maker() const { return maker_; }

    // Reads a picture file into the bitmap at its current size, as "Load..." does after its
    // dialog, and puts it first in the recent list; a file that is no picture is reported and
    // leaves the bitmap and the list as they were. False when it was refused.
    bool loadPicture(const QString& fileName);

    // The pictures loaded last, as absolute paths, the latest first ("File > Recent").
    const QStringList& recentPictures() const { return recentPictures_; }

    static QString helpText();

  protected:
    // Keeps typed text in the screen choice from choosing a screen (Return, focus loss).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void createActions();
    void createControls();
    void createMenus();

    void paintAt(QPoint workAreaPos);
    void selectColour(int index);
    void showHelp();
    void chooseScreen(int index);
    void generateRecord();
    void newBitmap(int n);
    void selectTool(int tool);
    void saveBitmap();
    void loadBitmap();
    // The recent list: `fileName` first, kept in the settings, shown in the menu again.
    void rememberPicture(const QString& fileName);
    void showRecentPictures();
    // Loads an entry of the recent list; one that no longer loads is reported and dropped.
    void openRecentPicture(const QString& fileName);

    // Copies the bitmap enlarged onto the work area, draws the grid and updates the preview.
    void redrawViews();
    void drawGrid();
    void showCurrentColour();

    Dialogs& dialogs_;
    BitmapMaker maker_;

    QAction* new8x8Action_ = nullptr;
    QAction* new16x16Action_ = nullptr;
    QAction* saveAsAction_ = nullptr;
    QAction* loadAction_ = nullptr;
    std::array<QAction*, 4> toolActions_{}; // Pixel, Line, Rectangle, Circle
    QAction* quitAction_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QStringList recentPictures_;

    PictureBox* workArea_ = nullptr;
    PictureBox* bitmapStore_ = nullptr;
    PictureBox* screenPreview_ = nullptr;
    QLabel* toolLabel_ = nullptr;
    std::array<ClickLabel*, 4> swatches_{};
    QLabel* swatchLegend_ = nullptr;
    QLabel* currentColour_ = nullptr;
    QComboBox* screenChoice_ = nullptr;
    QGroupBox* previewFrame_ = nullptr;
    QPushButton* forgeButton_ = nullptr;
    QLabel* dataLabel_ = nullptr;
    RecordBox* recordText_ = nullptr;
    ClickLabel* helpLabel_ = nullptr;
};

} // namespace glyphsmith
