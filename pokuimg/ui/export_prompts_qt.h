// The export's questions answered by the windows: the "Attention!" window, the save dialog with
// the format's filter, the name input dialogs and warning boxes.
#pragma once

#include "pokuimg/export/prompts.h"

#include <QString>

class QWidget;

namespace poku::ui {

class Dialogs;
class WarningDialog;

// "OKU Image (*.img)|*.IMG" -> "OKU Image (*.img *.IMG)": a filter for the save dialog that
// matches the extension in either case.
QString qtfilter(const std::string& filter);

class QtExportPrompts : public ExportPrompts {
  public:
    QtExportPrompts(QWidget* owner, Dialogs& dialogs, WarningDialog& warnings);

    bool confirmWarnings(const WarningList& list) override;
    std::optional<std::string> saveName(const std::string& filter) override;
    bool confirmOverwrite(const WarningList& list) override;
    std::optional<std::string> askName(const std::string& caption,
                                       const std::string& initial) override;
    void message(const std::string& text) override;

  private:
    QWidget* owner_;
    Dialogs& dialogs_;
    WarningDialog& warnings_;
};

} // namespace poku::ui
