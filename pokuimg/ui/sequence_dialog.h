// The colour emulation sequence window: the buffer sequence editor, its processing into the four
// result lists and the emulation test, CMU files, and adopting the result as `usersequence`.
#pragma once

#include "pokuimg/core/sequence.h"
#include "pokuimg/core/state.h"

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

// Paints the emulation test of `a` into a W x H box: one bar per colour index, black to white,
// orange where a colour is impossible. Nothing unless the run completed with colours.
void paintemulationtest(QPainter& painter, const SequenceAnalysis& a, int W, int H);

// SequenceDialog: the "Color emulation sequence table" window.
class SequenceDialog : public QDialog {
    Q_OBJECT
  public:
    SequenceDialog(ConverterState& state, Dialogs& dialogs, QWidget* parent = nullptr);

    // The processing of the editor lines and the Mode choice, writing the four lists; clears
    // the first-show flag. A refusal is shown and false returned.
    bool Button6Click();

    void Button1Click(); // "Save sequence"
    void Button2Click(); // "Load sequence"
    void Button3Click(); // "Process"
    void Button4Click(); // "OK"

    // The editor's lines (a final line break starts no line of its own) and the Mode choice.
    std::vector<std::string> lines() const;
    void setlines(const std::vector<std::string>& lines);
    int modeindex() const;
    void setmodeindex(int index);

    const SequenceAnalysis& analysis() const { return analysis_; }
    bool processed() const { return analysis_.processed; }
    bool firstshow() const { return firstshow_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    static void showList(QListWidget* list, const std::optional<std::vector<std::string>>& lines);

    ConverterState& state_;
    Dialogs& dialogs_;
    SequenceAnalysis analysis_;
    bool firstshow_ = true;

    QPlainTextEdit* Memo1;
    QButtonGroup* RadioGroup1;
    EmulationTestBox* PaintBox1;
    QListWidget* ListBox1; // Subdivision
    QListWidget* ListBox2; // Layer values
    QListWidget* ListBox3; // Colors
    QListWidget* ListBox4; // Overview
};

// The main window's "Edit Sequence Table": refill the editor from `usersequence`, show the window
// modally, and keep `usersequence` unless it closed with "OK". True when the window closed with
// "OK" while "User sequence" is the selected scheme: `colormode` has been set from the new
// sequence and the caller must run calcsize and then updatedst.
bool editSequenceTable(SequenceDialog& form, ConverterState& state, Dialogs& dialogs);

} // namespace poku::ui
