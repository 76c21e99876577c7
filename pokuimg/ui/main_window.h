// The converter's main window: the source and destination views, every conversion control, the
// commands, and the side windows it shows.
#pragma once

#include "pokuimg/app/conversion_document.h"
#include "pokuimg/app/project_settings.h"
#include "pokuimg/core/state.h"

#include <QCursor>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QLocale;
class QMenu;
class QPushButton;
class QScrollBar;
class QSplitter;

namespace poku::ui {

class ColorPanel;
class Dialogs;
class KeptSettings;
class Shell;
class TileView;
class GammaDialog;
class SequenceDialog;
class CharAssignDialog;
class AnimationDialog;
class CfxPaletteDialog;
class WarningDialog;

// A tile field's quotient that is no whole number: fixed with two decimals and the locale's
// decimal separator, without digit grouping (100 / 3 -> "33.33").
QString tileQuotientText(double q, const QLocale& locale);

// The project's web page; empty until it has one, and then the README beside the program (or in
// the folders above it) is opened instead.
inline constexpr const char* kWebPageAddress = "";

// The main window "OKU Image 2.0". Its controls are reached by their object names; every command
// is a QAction (named "...Action") that its button triggers.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // Creates the side windows after itself: gamma, sequence, char assignment, animation,
    // CFX palette and warning dialogs, in that order.
    MainWindow(Dialogs& dialogs, Shell& shell, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The conversion the window shows; its handlers change it only through its commands.
    const app::ConversionDocument& document() const { return document_; }
    const ConverterState& state() const { return document_.state(); }
    const QString& helpFile() const { return helpFile_; }
    void setHelpFile(const QString& path) { helpFile_ = path; }
    // The README the web button opens while the project has no web page; empty: none found.
    const QString& readmeFile() const { return readmeFile_; }
    void setReadmeFile(const QString& path) { readmeFile_ = path; }

    // Load the picture file `path` as "Load Src" does after its dialog (a file dropped on the
    // window or named on the command line); false, after the loader's message, when refused.
    bool openPicture(const QString& path);
    // Keep the window's place and the recent pictures in `kept` (which outlives the window):
    // the window takes the place it had at the end of the last run and shows the pictures
    // loaded then. Without it nothing is kept between runs.
    void keepSettingsIn(KeptSettings* kept);
    // A project file (by its .json name) as openProject opens it, any other as openPicture.
    bool openFile(const QString& path);
    // Open the project file `path` as "Open project..." does after its dialog; false, after
    // its message, when it was refused and nothing changed.
    bool openProject(const QString& path);
    // Everything the window converts and exports with, as a project of it holds it.
    app::WindowSettings currentSettings() const;
    // The recent pictures, the latest first.
    const QStringList& recentPictures() const { return recentPictures_; }
    // The share of the "Source" group in the width of the two views.
    double splitRatio() const { return splitRatio_; }
    const QCursor& pipette() const { return pipette_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A picture file dragged onto the window is loaded as "Load Src" loads it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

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
    void createActions();
    void connectControls();

    template <class F> void guarded(F&& f);
    void warn(const QString& text);
    // A save dialog's answer made final: `extension` added to a name without one; false when it
    // names an existing file that the user does not want replaced.
    bool confirmSaveName(QString& name, const char* caption, const char* extension);

    // Commands.
    void loadSource();
    // "Load Src" of a file with several frames: true when the question was asked and answered
    // Yes (the sheet loaded, or refused), false to load the file as one picture.
    bool loadFramesAsTiles(const std::string& path);
    // The source and grid that "Make from font..." made; the destination it shows, or nothing.
    const Picture* showFontSheet(Picture sheet, int cols, int rows);
    void insertFromClipboard();
    void copyDestination();
    void storeDestination();
    void exportDestination();
    void zoomIn();
    void zoomOut();
    void showGammaDialog();
    void editSequenceTable();
    void editFontAssignTable();
    void editAnimationAssignTable();
    void openHelp();
    void openWebPage();
    void saveProjectFile();
    void openProjectFile();
    void resetToStartValues();
    // Sets every control, the document and the side windows from `settings` at once, with
    // `picture` (a project's) as the new source when given, and renders once. A refusal
    // changes nothing.
    Status applySettings(const app::WindowSettings& settings, std::optional<Picture> picture);
    // The controls showing the document and `settings`' own part, without their handlers.
    void showSettings(const app::WindowSettings& settings);

    // Control handlers.
    void pickBackgroundColor();
    void setCreateBackground();
    void setTransparentAsBackground();
    void selectColorMode();
    void selectDithering();
    void selectSprites();
    void selectBufferLayout();
    void setStabilize();
    void applyFilter(int bar);      // index into filterBars_
    void resetFilter(int bar);      // the "x" under filterBars_[bar]
    void applyTileField(int field); // index into tileFields_
    void setTileField(int field, const QString& text);
    void trackPipette(int x, int y);
    void pickBackgroundFromSource(int x, int y);
    // Pointer on the help banner, in coordinates of its buttons picture.
    void highlightBannerButton(int x, int y);
    void pressBannerButton(int x, int y);
    void applySplitRatio();
    void rememberSplitRatio();

    // The source view's new picture becomes the document's source.
    void showNewSource();
    // Shows what a document command changed: asks for the CFX palette it requests, then shows
    // the quick info and renders the preview as needed. A refusal is shown as a warning.
    void showChanges(const app::Effect& effect);
    void showChanges(const Result<app::Effect>& effect);
    void showQuickInfo();
    // The recent list: `path` first; the menu shows it again.
    void rememberPicture(const QString& path);
    void showRecentPictures();
    void openRecentPicture(const QString& path);
    void renderPreview();

    app::ConversionDocument document_;
    // The copy of the document's state that the side windows edit while they are shown (the
    // gamma and sequence windows hold it from their start); what they change is committed
    // to the document through its commands.
    ConverterState sideState_;
    Dialogs& dialogs_;
    Shell& shell_;
    QString helpFile_;
    QString readmeFile_;
    KeptSettings* kept_ = nullptr;
    // The picture file the source came from (empty: none, such as the clipboard's), and
    // whether its frames are the tiles.
    QString sourceFile_;
    bool sourceFrames_ = false;
    // The program the animation link data was made of; nothing before any.
    std::optional<std::string> linkedProgram_;
    // The names the last export was given, offered by the next.
    app::ExportNames exportNames_;
    QStringList recentPictures_;
    double splitRatio_ = 0.5;
    std::array<bool, 4> tileFieldBusy_{};
    QCursor pipette_;
    bool pipetteShown_ = false;
    bool bannerCaptured_ = false;

    // Banner.
    QLabel* bannerTitle_;
    QLabel* bannerFill_;
    QLabel* bannerButtons_; // help and web buttons
    QLabel* helpHighlight_; // over the left part of bannerButtons_
    QLabel* webHighlight_;  // over the right part

    // Views.
    QSplitter* viewSplitter_;
    QGroupBox* sourceGroup_;
    QGroupBox* destinationGroup_;
    TileView* sourceView_;
    TileView* destinationView_;

    // Filter, left to right: brightness, contrast, contrast middle, red, green, blue offset.
    std::array<QScrollBar*, 6> filterBars_{};
    std::array<QLabel*, 6> filterValues_{}; // each bar's value, under it
    std::array<QPushButton*, 6> filterResetButtons_{};
    QPushButton* zoomInButton_;
    QPushButton* zoomOutButton_;
    QPushButton* gammaButton_;

    // "Buffer + Colors".
    ColorPanel* backgroundColorPanel_;
    QCheckBox* createBackgroundCheck_;
    QCheckBox* transparentAsBackgroundCheck_;
    QComboBox* colorModeList_;
    QPushButton* editSequenceButton_;
    QCheckBox* stabilizeCheck_;
    QComboBox* ditheringList_;
    QComboBox* bufferLayoutList_;

    // "Special + Output".
    std::array<QLineEdit*, 4> tileFields_{}; // tile cols, tile rows, tile width, tile height
    QComboBox* spriteList_;
    QCheckBox* linkFontCheck_;
    QPushButton* editFontAssignButton_;
    QCheckBox* linkAnimationCheck_;
    QPushButton* editAnimationButton_;
    QComboBox* outputFormatList_;
    QCheckBox* writeHeaderCheck_;
    QCheckBox* appendFileCheck_;
    QCheckBox* rleCheck_;

    // "Info".
    QLabel* sourceSizeLabel_;
    std::array<QLabel*, 6> quickInfoValues_{};

    // "Commands".
    QPushButton* loadSourceButton_;
    QPushButton* insertSourceButton_;
    QPushButton* copyDestinationButton_;
    QPushButton* storeDestinationButton_;
    QPushButton* exportDestinationButton_;
    QPushButton* recentButton_;
    QMenu* recentMenu_;
    QPushButton* projectButton_;
    QMenu* projectMenu_;

    // One action per command.
    QAction* loadSourceAction_;
    QAction* insertSourceAction_;
    QAction* copyDestinationAction_;
    QAction* storeDestinationAction_;
    QAction* exportDestinationAction_;
    QAction* zoomInAction_;
    QAction* zoomOutAction_;
    QAction* gammaAction_;
    QAction* sequenceTableAction_;
    QAction* fontAssignAction_;
    QAction* animationAssignAction_;
    QAction* helpAction_;
    QAction* webPageAction_;
    QAction* saveProjectAction_;
    QAction* openProjectAction_;
    QAction* resetAction_;

    // The side windows.
    GammaDialog* gammaDialog_ = nullptr;
    SequenceDialog* sequenceDialog_ = nullptr;
    CharAssignDialog* charAssignDialog_ = nullptr;
    AnimationDialog* animationDialog_ = nullptr;
    CfxPaletteDialog* cfxPaletteDialog_ = nullptr;
    WarningDialog* warningDialog_ = nullptr;
};

} // namespace poku::ui
