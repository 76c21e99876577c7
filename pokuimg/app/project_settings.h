// The main window's whole conversion as one value and its project file: every key and value text
// is that of the pokuimg-cli flag it names, so that the command line converts a project the
// window saved exactly as the window does.
#pragma once

#include "base/result.h"
#include "pokuimg/app/conversion_document.h"
#include "pokuimg/app/project_file.h"
#include "pokuimg/core/font_link.h"
#include "pokuimg/export/prompts.h"

#include <optional>
#include <string>
#include <vector>

namespace poku::app {

// The names the export's prompts were answered with; nothing (or an empty tile name) stands for
// the writer's own default.
struct ExportNames {
    std::optional<std::string> image; // "Image name" of the source formats
    std::optional<std::string> item;  // "CAT item name"
    std::vector<std::string> tiles;   // "Tile #k name" at k - 1
    bool operator==(const ExportNames&) const = default;
};

// Prompts that offer the kept names in place of the writers' defaults and keep what the user
// answered (a name equal to the writer's default is kept as that default).
class NamingPrompts : public ExportPrompts {
  public:
    NamingPrompts(ExportPrompts& inner, ExportNames& names) : inner_(inner), names_(names) {}

    bool confirmWarnings(const WarningList& list) override { return inner_.confirmWarnings(list); }
    std::optional<std::string> saveName(const std::string& filter) override {
        return inner_.saveName(filter);
    }
    bool confirmOverwrite(const WarningList& list) override {
        return inner_.confirmOverwrite(list);
    }
    // A cancelled prompt takes the name it offered.
    std::optional<std::string> askName(const std::string& caption,
                                       const std::string& initial) override;
    void message(const std::string& text) override { inner_.message(text); }

  private:
    ExportPrompts& inner_;
    ExportNames& names_;
};

// Everything the window converts and exports with, but the picture itself. Each member starts
// at the window's start value.
struct WindowSettings {
    ConversionSettings settings;
    bool transparentAsBackground = true;
    TileCounts grid; // taken only while there is a picture
    // A project's "tile-size": the grid of tiles of that size, in place of `grid`.
    std::optional<std::pair<int, int>> tileSize;
    ProjectGamma gamma{GammaTable().curve, false, false, false};
    ProjectSequence sequence; // the user sequence's lines and Mode
    bool linkFont = false;    // "Link font data", with the char assignment below
    CharTable fontTable = emptyCharTable();
    bool linkAnim = false; // "link animation data", with the program the link data is made of
    std::string animProgram;
    std::optional<OutputFormat> outputFormat = OutputFormat::OkuImage;
    bool writeHeader = true;
    bool appendFile = true;
    bool rle = false;
    ExportNames names;
    // The picture file (its path from the current folder), and whether its frames are the tiles.
    std::optional<std::string> input;
    bool frames = false;

    WindowSettings();
    bool operator==(const WindowSettings&) const = default;
};

// The user sequence's lines and Mode as the sequence window shows them.
ProjectSequence sequenceOf(const EmulationDescriptor& sequence);

// The project of `settings` for a file at `projectPath` (the input picture is stored relative to
// its folder). Every key is written, so that the file does not depend on the flags' defaults.
Project projectOf(const WindowSettings& settings, const std::string& projectPath);

// The settings a project holds: keys it does not have take their start values. Every value is
// checked (refused with kInvalidProject, the key and the reason); keys the window has no use for
// are left out and listed in `ignored`. Files the values name (a gamma curve, a sequence, a
// program) are read here.
Result<WindowSettings> settingsOfProject(const Project& project, const std::string& projectPath,
                                         std::vector<std::string>* ignored = nullptr);

// Applies `settings` to `doc` (its picture already loaded, when there is one) in the order the
// window's controls take effect: the grid, the font table and the program must fit the picture.
// A refusal names the key and leaves `doc` unchanged.
Status applySettings(ConversionDocument& doc, const WindowSettings& settings);

// The document's own part of the settings (conversion, gamma, user sequence, grid, font link):
// what the window adds (export controls, names, program text, input) is left as in `into`.
void readDocument(const ConversionDocument& doc, WindowSettings& into);

} // namespace poku::app
