// The choice "Load Src" asks for when it opens an exported file: which record becomes the
// source, how its tiles lie, and its colour mode where the file cannot tell.
#pragma once

#include "pokuimg/ui/side_dialog.h"

#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QSpinBox;

namespace poku::ui {

class RecordChoiceDialog : public SideDialog {
    Q_OBJECT
  public:
    // What the dialog shows of one record.
    struct Record {
        QString summary;   // one line: format, mode, tiles, layers ...
        int tiles = 1;     // the grid must hold exactly this many
        QStringList modes; // the colour modes to choose from where the file cannot tell
    };
    RecordChoiceDialog(QWidget* parent, std::vector<Record> records);

    int record() const; // from 0
    int tileCols() const;
    int tileRows() const;
    int mode() const; // index into the record's modes; -1 without a choice

  private:
    void showRecord(int index);
    void updateOk();

    std::vector<Record> records_;
    QListWidget* recordList_;
    QLabel* summary_;
    QSpinBox* colsBox_;
    QSpinBox* rowsBox_;
    QLabel* modeLabel_;
    QComboBox* modeList_;
    QDialogButtonBox* buttons_;
};

} // namespace poku::ui
