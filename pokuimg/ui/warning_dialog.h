// The "Attention!" window: the export's warnings, to be accepted or aborted together.
#pragma once

#include "pokuimg/export/prompts.h"

#include "pokuimg/ui/side_dialog.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace poku::ui {

// WarningDialog: the "Attention!" window; "Export image -->" accepts, "!-- Abort" rejects.
class WarningDialog : public SideDialog {
    Q_OBJECT
  public:
    explicit WarningDialog(QWidget* parent = nullptr);

    // Fill the group caption and the list before a showing.
    void setWarnings(const WarningList& list);

    QString groupCaption() const;
    QStringList warningLines() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QGroupBox* warningsGroup_;
    QPlainTextEdit* warningsText_;
    QPushButton* exportButton_; // "Export image -->"
    QPushButton* abortButton_;  // "!-- Abort"
};

} // namespace poku::ui
