// The main window's project files and start values: its settings read from the controls, the
// document and the side windows, and set on all of them at once.
#include "pokuimg/ui/main_window.h"

#include "pokuimg/anim/frame_program.h"
#include "pokuimg/io/frame_sheet.h"
#include "pokuimg/io/limits.h"
#include "pokuimg/io/picture_file.h"
#include "pokuimg/ui/animation_dialog.h"
#include "pokuimg/ui/cfx_palette_dialog.h"
#include "pokuimg/ui/color_panel.h"
#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/gamma_dialog.h"
#include "pokuimg/ui/paths.h"
#include "pokuimg/ui/tile_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace poku::ui {

namespace {

constexpr const char* kProjectFilter = "Projects (*.json *.JSON);;All files (*)";

// Shows `text` in a list without running its handler; the item is the current one when the
// text names it, so that the arrow keys step on from there.
void showListText(QComboBox* box, const std::string& text) {
    // Without the blocker, setting the text would run the list's handler as if the user had picked
    // the entry.
    const QSignalBlocker quiet(box);
    const QString shown = QString::fromStdString(text);
    // findText gives -1 when no item has this text, and an editable combo box empties its edit
    // line for -1. That is why the text is set afterwards: a value outside the list still shows.
    box->setCurrentIndex(box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(shown);
}

void showChecked(QCheckBox* box, bool on) {
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

} // namespace

// The document fills the settings first; what it does not hold comes from the check boxes, the
// format list and the window's own members. applySettings is the way back.
app::WindowSettings MainWindow::currentSettings() const {
    app::WindowSettings s;
    app::readDocument(document_, s);
    s.linkFont = linkFontCheck_->isChecked();
    s.linkAnim = linkAnimationCheck_->isChecked();
    // An unlinked animation is stored as an empty program.
    s.animProgram = linkedProgram_.value_or(std::string());
    s.outputFormat = outputFormatFromText(outputFormatList_->currentText().toStdString());
    s.writeHeader = writeHeaderCheck_->isChecked();
    s.appendFile = appendFileCheck_->isChecked();
    s.rle = rleCheck_->isChecked();
    s.names = exportNames_;
    // Without a source file the input stays unset, which openProject takes as "keep the picture
    // that is there".
    if (!sourceFile_.isEmpty()) s.input = localPath(sourceFile_);
    s.frames = sourceFrames_;
    return s;
}

void MainWindow::saveProjectFile() {
    QString name = dialogs_.saveFile(this, "Save project", kProjectFilter);
    // A cancelled dialog or a refused name ends the command before any settings are gathered.
    if (name.isEmpty() || !confirmSaveName(name, "Save project", "json")) return;
    const std::string path = localPath(name);
    const Status saved = app::saveProject(path, app::projectOf(currentSettings(), path));
    if (!saved) warn(QString::fromStdString(saved.message));
}

void MainWindow::openProjectFile() {
    const QString name = dialogs_.openFile(this, "Open project", kProjectFilter);
    if (name.isEmpty()) return;
    openProject(name);
}

// Only the ending decides, in any letter case: "a.JSON" is opened as a project, and whatever lacks
// the ending is tried as a picture. The result of the chosen way is passed through.
bool MainWindow::openFile(const QString& path) {
    return path.endsWith(".json", Qt::CaseInsensitive) ? openProject(path) : openPicture(path);
}

// Reads the project, turns it into window settings, loads the picture it names and hands both to
// applySettings. A failure in reading, translating or applying gives a warning and false, with the
// window as it was. A picture that cannot be loaded, or keys that are ignored, only give a
// warning, and the rest of the project is still opened.
bool MainWindow::openProject(const QString& path) {
    const std::string file = localPath(path);
    const Result<app::Project> project = app::readProject(file);
    if (!project) {
        warn(QString::fromStdString(project.message));
        return false;
    }
    std::vector<std::string> ignored;
    Result<app::WindowSettings> settings = app::settingsOfProject(*project, file, &ignored);
    if (!settings) {
        warn(QString::fromStdString(settings.message));
        return false;
    }
    // The picture it names, when it can be read; else the source stays and so does the rest.
    std::optional<Picture> picture;
    if (settings->input) {
        const std::string& input = *settings->input;
        if (settings->frames) {
            // The sheet has to load and also fit the tile view; if either fails, picture stays
            // empty and the shared warning below handles it.
            Result<io::FrameSheet> sheet = io::loadFrameSheet(input);
            if (sheet && TileView::canShow(sheet->sheet)) {
                // The frames overrule what the project says about grid and animation: the grid
                // becomes one tile per frame, and the program is rebuilt from the file's own
                // delays. A file of 6 frames gives 6 tiles in one line.
                settings->grid = {sheet->frames, 1};
                settings->linkAnim = true;
                std::string program;
                // The line break goes before every line but the first, so three lines get two
                // breaks and the program does not end in an empty line.
                for (const std::string& line : frameAnimationLines(sheet->delays))
                    program += (program.empty() ? "" : "\n") + line;
                settings->animProgram = program;
                picture = std::move(sheet->sheet);
            }
        } else if (Result<Picture> loaded = io::loadPictureFile(input, io::PageSize::Small);
                   loaded && TileView::canShow(*loaded)) {
            picture = std::move(*loaded);
        }
        // Reached by an unreadable file as well as by a picture too large to show. Input and
        // frames are cleared together, so that applySettings does not record a file whose picture
        // was not loaded.
        if (!picture) {
            warn(QString::fromStdString(input + ": " + io::kLoadFileMessage));
            settings->input.reset();
            settings->frames = false;
        }
    }
    // Covers a project that names no picture and one whose picture failed to load. applySettings
    // overwrites the file name and the frames flag from the settings, so the present values are
    // put in here; otherwise the window would forget where its picture came from.
    if (!picture && document_.hasSource()) {
        // The source stays what it was, and so does the file it came from.
        settings->input =
            sourceFile_.isEmpty() ? std::nullopt : std::optional(localPath(sourceFile_));
        settings->frames = sourceFrames_;
    }
    // Noted before the picture is moved away, since the variable should not be asked afterwards.
    const bool newPicture = picture.has_value();
    const Status applied = applySettings(*settings, std::move(picture));
    if (!applied) {
        warn(QString::fromStdString(applied.message));
        return false;
    }
    // applySettings has just set sourceFile_ from the project's input, so this remembers the new
    // picture and not the previous one.
    if (newPicture) rememberPicture(sourceFile_);
    // Told only after the settings are in place: ignored keys do not stop the project from
    // opening.
    if (!ignored.empty()) {
        QString keys;
        for (const std::string& key : ignored)
            keys += (keys.isEmpty() ? "" : ", ") + QString::fromStdString(key);
        warn(QString("Keys this window has no use for were ignored: %1").arg(keys));
    }
    return true;
}

// Applies default settings without a picture, which leaves the document's source as it is. The
// controls, side windows and preview follow through applySettings, as for a project.
void MainWindow::resetToStartValues() {
    app::WindowSettings start;
    // The picture stays; frames loaded as tiles no longer make the grid.
    if (!sourceFrames_ && !sourceFile_.isEmpty()) start.input = localPath(sourceFile_);
    const Status applied = applySettings(start, std::nullopt);
    if (!applied) warn(QString::fromStdString(applied.message));
}

// Either everything changes or nothing does: the picture and the settings are tried on a copy of
// the document, and both failures return before the window is touched. An empty picture means that
// the source stays.
Status MainWindow::applySettings(const app::WindowSettings& settings,
                                 std::optional<Picture> picture) {
    // All checks run on this copy; document_ is replaced only after the last of them has passed.
    app::ConversionDocument next = document_;
    const bool newSource = picture.has_value();
    // The new picture goes in before the settings, so that they are applied to the source they
    // belong to.
    if (picture) {
        const Result<app::Effect> loaded = next.loadSource(std::move(*picture));
        if (!loaded) return Status::failure(loaded.message);
    }
    if (const Status applied = app::applySettings(next, settings); !applied) return applied;

    // Everything checked: the document, the views, the controls and the side windows change.
    sourceView_->showLent(nullptr); // the view paints the document's picture, which moves
    document_ = std::move(next);
    if (newSource && !sourceView_->hasPicture()) sourceView_->setPicture(Picture());
    // The view paints straight from document_'s picture without owning it. Whoever replaces
    // document_ must first take the picture back with showLent(nullptr) and lend the new one
    // afterwards, as done here.
    if (document_.hasSource()) sourceView_->showLent(&document_.source());
    const int W = document_.sourceWidth(), H = document_.sourceHeight();
    if (newSource) {
        sourceSizeLabel_->setText(QString("Src Dim: %1 x %2").arg(W).arg(H));
        // The old result does not belong to the new source, so a white picture of the new size
        // takes its place; the view's zoom is handed back to keep it.
        destinationView_->setPicture(Picture(W, H, 0x00FFFFFF), 1, 1, destinationView_->zoom());
    }
    sourceFile_ = settings.input ? QString::fromStdString(*settings.input) : QString();
    // The frames flag holds only together with a file, whatever the settings say.
    sourceFrames_ = settings.input && settings.frames;
    // No value means unlinked, which is different from a linked but empty program.
    linkedProgram_ = settings.linkAnim ? std::optional(settings.animProgram) : std::nullopt;
    exportNames_ = settings.names;
    // Must follow the move into document_, because showSettings reads the colour settings, the
    // grid and the source size from there.
    showSettings(settings);
    const TileCounts grid = document_.tileGrid();
    sourceView_->setTileGrid(grid.cols, grid.rows);
    showQuickInfo();
    // The controls were set with their signals blocked, so none of them asked for a new preview;
    // it is rendered once here, when everything is in place.
    renderPreview();
    return Status::success();
}

// Conversion values are read from document_, and what belongs to the window alone from the
// argument. The lists, boxes, bars and tile fields are set with signals blocked, so that a
// half-updated window does not write back into the document.
void MainWindow::showSettings(const app::WindowSettings& settings) {
    const ConversionSettings& s = document_.settings();
    // The scheme counts only in Emulated mode; for other modes 0 is passed, so that a scheme left
    // in the settings does not reach the item's text.
    showListText(colorModeList_,
                 itemText(ColorModeItem{
                     s.colorMode, s.colorMode == ColorMode::Emulated ? s.scheme : uint8_t{0}}));
    showListText(ditheringList_, itemText(s.dithering));
    // Settings without a value show a default entry: one sprite here, rows and the OkuImage format
    // below.
    showListText(spriteList_, itemText(s.sprites.value_or(SpriteCount::One)));
    showListText(bufferLayoutList_, itemText(s.layout.value_or(BufferLayout::Rows)));
    showListText(outputFormatList_,
                 itemText(settings.outputFormat.value_or(OutputFormat::OkuImage)));
    showChecked(createBackgroundCheck_, s.background);
    showChecked(transparentAsBackgroundCheck_, document_.transparentAsBackground());
    showChecked(stabilizeCheck_, s.stabilize);
    showChecked(linkFontCheck_, settings.linkFont);
    showChecked(linkAnimationCheck_, settings.linkAnim);
    showChecked(writeHeaderCheck_, settings.writeHeader);
    showChecked(appendFileCheck_, settings.appendFile);
    showChecked(rleCheck_, settings.rle);
    backgroundColorPanel_->setColor(fromTColor(s.bkColor));
    // The bars, their number labels and kFilterRanges share one index, so their order must agree.
    // The label is written here because the blocked bar does not announce its new value.
    for (size_t i = 0; i < filterBars_.size(); ++i) {
        const int value = s.filters.*kFilterRanges[i].field;
        const QSignalBlocker quiet(filterBars_[i]);
        filterBars_[i]->setValue(value);
        filterValues_[i]->setNum(value);
    }
    // The tile fields: the grid and its tile size, in black.
    const TileCounts grid = document_.tileGrid();
    const bool sized = document_.hasSource();
    const QString texts[4] = {
        QString::number(grid.cols), QString::number(grid.rows),
        sized ? QString::number(document_.sourceWidth() / grid.cols) : tileFields_[2]->text(),
        sized ? QString::number(document_.sourceHeight() / grid.rows) : tileFields_[3]->text()};
    // Without a source the fields keep their text and only turn black again.
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker quiet(tileFields_[i]);
        QPalette p = tileFields_[i]->palette();
        p.setColor(QPalette::Text, Qt::black);
        p.setColor(QPalette::WindowText, Qt::black);
        tileFields_[i]->setPalette(p);
        if (sized) tileFields_[i]->setText(texts[i]);
    }
    // The side windows: the palette's user colours, the gamma appliance, the program.
    const CfxPalette& palette = s.cfxPalette;
    // Only a palette that differs from both built-in ones is passed on as user colours; with a
    // built-in palette the dialog keeps the ones it has.
    if (palette != kVirtualCfxPalette && palette != kRealCfxPalette) {
        std::array<uint32_t, 4> user{};
        for (size_t k = 0; k < user.size(); ++k)
            user[k] = swapRedBlue(palette[k]);
        cfxPaletteDialog_->setUserColors(user);
    }
    gammaDialog_->showAppliance(s.gammaGenerate, s.gammaView);
    // The text is shown even when the animation is not linked; only linkedProgram_ depends on
    // that.
    animationDialog_->setProgramText(QString::fromStdString(settings.animProgram));
}

} // namespace poku::ui
