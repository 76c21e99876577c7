// ExportPrompts on top of Dialogs and the "Attention!" window.
#include "pokuimg/ui/export_prompts_qt.h"

#include "pokuimg/ui/dialogs.h"
#include "pokuimg/ui/paths.h"
#include "pokuimg/ui/warning_dialog.h"

#include <QDialog>

namespace poku::ui {

// The text is split at its first bar, and the name is then cut at its first " (" so that the
// pattern is not listed twice. A pattern already in lower case appears once: "Raw (*.bin)|*.bin"
// becomes "Raw (*.bin)".
QString qtfilter(const std::string& filter) {
    const QString f = QString::fromStdString(filter);
    const int bar = f.indexOf('|');
    // Without a bar there is no separate pattern to rebuild from, so the text goes through
    // unchanged.
    if (bar < 0) return f;
    QString name = f.left(bar);
    const QString pattern = f.mid(bar + 1);
    const int paren = name.indexOf(" (");
    if (paren >= 0) name = name.left(paren);
    const QString lower = pattern.toLower();
    return lower == pattern ? QString("%1 (%2)").arg(name, pattern)
                            : QString("%1 (%2 %3)").arg(name, lower, pattern);
}

QtExportPrompts::QtExportPrompts(QWidget* owner, Dialogs& dialogs, WarningDialog& warnings)
    : owner_(owner), dialogs_(dialogs), warnings_(warnings) {}

// The same window also serves confirmOverwrite, so its list has to be replaced before each run.
bool QtExportPrompts::confirmWarnings(const WarningList& list) {
    warnings_.setWarnings(list);
    return dialogs_.runModal(&warnings_) == QDialog::Accepted;
}

// The dialog's empty string for a cancel becomes nullopt here.
std::optional<std::string> QtExportPrompts::saveName(const std::string& filter) {
    QString name = dialogs_.saveFile(owner_, "Export Dst", qtfilter(filter));
    if (name.isEmpty()) return std::nullopt;
    return localPath(name);
}

bool QtExportPrompts::confirmOverwrite(const WarningList& list) {
    // Works on a copy because the caller's list is const and keeps its caption.
    WarningList shown = list;
    shown.caption.clear(); // the overwrite question shows under an empty caption
    warnings_.setWarnings(shown);
    return dialogs_.runModal(&warnings_) == QDialog::Accepted;
}

std::optional<std::string> QtExportPrompts::askName(const std::string& caption,
                                                    const std::string& initial) {
    // The caption alone carries the question, so the prompt stays empty. Accepting an empty text
    // returns an empty string, which differs from the nullopt of a cancel.
    auto text = dialogs_.askText(owner_, QString::fromStdString(caption), QString(),
                                 QString::fromStdString(initial));
    if (!text) return std::nullopt;
    return text->toStdString();
}

void QtExportPrompts::message(const std::string& text) {
    dialogs_.warn(owner_, QString::fromStdString(text));
}

} // namespace poku::ui
