// The colour emulation sequence window: the buffer sequence editor, its processing into the four
// result lists and the emulation test, CMU files, and adopting the result as `userSequence`.
#pragma once

#include "pokuimg/core/sequence.h"
#include "pokuimg/core/state.h"
#include "pokuimg/ui/side_dialog.h"

#include <QDialog>
#include <QWidget>

#include <string>
#include <vector>

class QButtonGroup;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace poku::ui {

class Dialogs;

// Paints the emulated grey ramp of one processing run.
class EmulationTestBox : public QWidget {
    Q_OBJECT
  public:
    EmulationTestBox(const SequenceAnalysis& analysis, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const SequenceAnalysis& analysis_;
};

// Paints the emulation test of `a` into a `width` x `height` box: one bar per colour index, black
// to white, orange where a colour is impossible. Nothing unless the run completed with colours.
void paintEmulationTest(QPainter& painter, const SequenceAnalysis& a, int width, int height);

// SequenceDialog: the "Color emulation sequence table" window.
class SequenceDialog : public SideDialog {
    Q_OBJECT
  public:
    SequenceDialog(ConverterState& state, Dialogs& dialogs, QWidget* parent = nullptr);

    // The editor's lines (a final line break starts no line of its own) and the Mode choice.
    std::vector<std::string> editorLines() const;
    int modeIndex() const;

    // Shows `sequence`: its values in the editor, its mode, and the lists and emulation test of
    // processing them, so that everything the window shows belongs to one sequence.
    void showSequence(const EmulationDescriptor& sequence);

    const SequenceAnalysis& analysis() const { return analysis_; }
    bool processed() const { return analysis_.processed; }
    bool firstShowPending() const { return firstShowPending_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Processes the editor lines in the chosen mode and writes the four lists; clears the
    // first-show flag. A refusal is shown and false returned.
    bool processLines();
    void saveSequence();  // "Save sequence"
    void loadSequence();  // "Load sequence"
    void adoptSequence(); // "OK"
    void setEditorLines(const std::vector<std::string>& lines);
    void setModeIndex(int index);
    static void showList(QListWidget* list, const std::optional<std::vector<std::string>>& lines);

    ConverterState& state_;
    Dialogs& dialogs_;
    SequenceAnalysis analysis_;      // the last run
    SequenceAnalysis shownAnalysis_; // the last completed run, shown by the emulation test
    bool firstShowPending_ = true;

    QPlainTextEdit* sequenceEditor_;
    QButtonGroup* modeGroup_; // 0 "BW (C3/CB)", 1 "Grey (DB/D3)"
    EmulationTestBox* emulationTest_;
    QListWidget* subdivisionList_;
    QListWidget* layerValuesList_;
    QListWidget* colorsList_;
    QListWidget* overviewList_;
};

// The main window's "Edit Sequence Table": show `userSequence` in the window (editor, Mode, lists
// and emulation test), run it modally, and keep `userSequence` unless it closed with "OK". True
// when it closed with "OK" while the colour list shows "User sequence" (`userSequenceListed`):
// the settings' colour mode has been set from the new sequence and the caller must recompute the
// geometry and render anew.
bool editSequenceTable(SequenceDialog& dialog, ConverterState& state, Dialogs& dialogs,
                       bool userSequenceListed);

} // namespace poku::ui
