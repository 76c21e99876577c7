// `ExportPrompts`: every question the export asks, without windows. The main window answers it
// with its dialogs and the "Attention!" window; pokuimg-cli answers it from its flags.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace poku {

// What the "Attention!" window shows: the group box caption and the list lines.
struct WarningList {
    std::string caption;
    std::vector<std::string> lines;
    int warningCount = 0;
};

class ExportPrompts {
  public:
    virtual ~ExportPrompts() = default;

    // The warning window after the checks; true for "Export image -->".
    virtual bool confirmWarnings(const WarningList& list) = 0;
    // The save dialog with the output format's filter; nothing when cancelled. The name is used
    // exactly as returned.
    virtual std::optional<std::string> saveName(const std::string& filter) = 0;
    // The warning window again, holding only the overwrite warning under an empty caption; true
    // for "Export image -->".
    virtual bool confirmOverwrite(const WarningList& list) = 0;
    // A name prompt of a writer (caption, no prompt text, default); nothing when cancelled.
    virtual std::optional<std::string> askName(const std::string& caption,
                                               const std::string& initial) = 0;
    // A warning message box.
    virtual void message(const std::string& text) = 0;
};

// The answer of a name prompt: the typed text, or the default when the prompt was cancelled.
inline std::string promptedName(ExportPrompts& prompts, const std::string& caption,
                                const std::string& initial) {
    auto name = prompts.askName(caption, initial);
    return name ? *name : initial;
}

} // namespace poku
