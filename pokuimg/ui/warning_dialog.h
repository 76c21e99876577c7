// The "Attention!" window: the export's warnings, to be accepted or aborted together.
#pragma once

#include "pokuimg/export/prompts.h"

#include <QDialog>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace poku::ui {

// WarningDialog: the "Attention!" window; "Export image -->" accepts, "!-- Abort" rejects.
class WarningDialog : public QDialog {
    Q_OBJECT
  public:
    explicit WarningDialog(QWidget* parent = nullptr);

    // Fill the group caption and the list before a showing.
    void setwarnings(const WarningList& list);

    QString caption() const;
    QStringList lines() const;
    QPushButton* exportButton() const { return Button1; }
    QPushButton* abortButton() const { return Button2; }

  private:
    QGroupBox* GroupBox1;
    QPlainTextEdit* Memo1;
    QPushButton* Button1; // "Export image -->"
    QPushButton* Button2; // "!-- Abort"
};

} // namespace poku::ui
