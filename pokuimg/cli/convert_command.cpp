// The convert command: the main window's "Export Dst" without windows. The flags stand for the
// export controls, the font and animation link data, and the answers to the export's questions.
#include "pokuimg/cli/convert_command.h"

#include "base/file_read.h"
#include "pokuimg/anim/vam_compiler.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/input_picture.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/core/font_link.h"
#include "pokuimg/export/driver.h"

#include <array>
#include <cstdlib>
#include <optional>

namespace poku::cli {

const char* const kExportUsage =
    "EXPORT (convert):\n"
    "  --format img|pas|c|asm|cat-mlc|cat-picture   or the output list's item text (default img)\n"
    "  --no-header  --append (default: create or replace OUTPUT)  --rle\n"
    "  --font CODE:TILE,...  char codes 0 to 255 (decimal, $HH or 0xHH) and their tiles\n"
    "  --anim PROGRAM.txt    VAM program compiled against the tile grid\n"
    "  --name NAME (default MyImage)  --item-name NAME  --tile-names A,B,...\n"
    "  --strict              stop (exit 3) when there are warnings\n";

namespace {

constexpr uint64_t kMaxProgramBytes = 16u << 20;

constexpr std::array<std::pair<const char*, const char*>, 6> kFormats = {
    {{"img", "OKU Image"},
     {"pas", "Pascal Source"},
     {"c", "C Source"},
     {"asm", "ASM Source"},
     {"cat-mlc", "CAT/MLC"},
     {"cat-picture", "CAT/Picture"}}};

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// The export's questions answered from the flags; warnings and messages go to stderr.
class FlagPrompts : public ExportPrompts {
  public:
    FlagPrompts(std::ostream& err, std::string output, bool strict)
        : err_(err), output_(std::move(output)), strict_(strict) {}

    std::optional<std::string> name, itemName;
    std::vector<std::string> tileNames;

    bool confirmWarnings(const WarningList& list) override {
        err_ << list.caption << '\n';
        for (const auto& line : list.lines)
            err_ << line << '\n';
        return !strict_;
    }
    std::optional<std::string> saveName(const std::string&) override { return output_; }
    // Without --append an existing OUTPUT is replaced: that is what was asked for.
    bool confirmOverwrite(const WarningList&) override { return true; }
    std::optional<std::string> askName(const std::string& caption, const std::string&) override {
        if (caption == "Image name") return name;
        if (caption == "CAT item name") return itemName;
        const std::string prefix = "Tile #";
        if (caption.rfind(prefix, 0) == 0) {
            const size_t number = std::strtoul(caption.c_str() + prefix.size(), nullptr, 10);
            if (number >= 1 && number <= tileNames.size() && !tileNames[number - 1].empty())
                return tileNames[number - 1];
        }
        return std::nullopt;
    }
    void message(const std::string& text) override { err_ << text << '\n'; }

  private:
    std::ostream& err_;
    std::string output_;
    bool strict_;
};

struct FontEntry {
    int32_t code, tile;
};

} // namespace

int ConvertCommand::run(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    SettingsFlags settings;
    ExportControls controls;
    controls.appendfile = false;
    std::string input, output, animPath;
    std::optional<std::string> name, itemName;
    std::vector<std::string> tileNames;
    std::optional<std::vector<FontEntry>> font;
    bool strict = false, flags = true, haveOutput = false;

    const auto usage = [&](const std::string& message) {
        err << "pokuimg-cli: " << message << '\n' << usageText();
        return kUsage;
    };
    static const std::vector<std::string> valueFlags = {
        "--format", "--font", "--anim", "--name", "--item-name", "--tile-names", "-o"};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (flags && a == "--") {
            flags = false;
            continue;
        }
        if (!flags || a.size() < 2 || a[0] != '-') {
            if (!input.empty()) return usage("convert takes one INPUT picture");
            input = a;
            continue;
        }
        std::string flag = a;
        std::optional<std::string> value;
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            flag = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        if (itemindex(valueFlags, flag) < 0) {
            switch (settings.take(args, i)) {
            case SettingsFlags::Take::Taken:
                continue;
            case SettingsFlags::Take::Usage:
                return usage(settings.usageError());
            case SettingsFlags::Take::NotMine:
                break;
            }
            if (value) return usage(flag + " takes no value");
            if (flag == "--no-header")
                controls.writeheader = false;
            else if (flag == "--append")
                controls.appendfile = true;
            else if (flag == "--rle")
                controls.rle = true;
            else if (flag == "--strict")
                strict = true;
            else
                return usage("unknown flag '" + a + "'");
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size()) return usage(flag + " needs a value");
            value = args[++i];
        }
        if (flag == "-o") {
            output = *value;
            haveOutput = true;
        } else if (flag == "--format") {
            std::string item;
            for (const auto& [key, text] : kFormats)
                if (*value == key || *value == text) item = text;
            if (item.empty())
                return usage("--format must be img, pas, c, asm, cat-mlc or cat-picture, not '" +
                             *value + "'");
            controls.outputFormat = item;
        } else if (flag == "--font") {
            std::vector<FontEntry> entries;
            if (!value->empty()) {
                for (const std::string& part : splitList(*value)) {
                    const auto colon = part.find(':');
                    const auto code = colon == std::string::npos
                                          ? std::nullopt
                                          : parseVamInteger(part.substr(0, colon));
                    const auto tile = colon == std::string::npos
                                          ? std::nullopt
                                          : parseVamInteger(part.substr(colon + 1));
                    if (!code || !tile || *code < 0 || *code > 255 || *tile < 0)
                        return usage("--font needs CODE:TILE pairs with codes 0 to 255, not '" +
                                     part + "'");
                    entries.push_back({*code, *tile});
                }
            }
            font = std::move(entries);
        } else if (flag == "--anim") {
            animPath = *value;
        } else if (flag == "--name") {
            name = *value;
        } else if (flag == "--item-name") {
            itemName = *value;
        } else {
            tileNames = splitList(*value);
        }
    }
    if (input.empty()) return usage("convert needs an INPUT picture");
    if (!haveOutput) return usage("convert needs -o OUTPUT");

    InputPicture in;
    if (!loadInputPicture(input, settings, err, in)) return kRefused;
    ConverterState& state = in.state;
    const Picture* source = &in.source;
    const RenderGrid* grid = &in.grid;
    controls.geometry = grid->controls;
    const int64_t tiles = static_cast<int64_t>(grid->tilecols) * grid->tilerows;

    // The char assignment window's "OK": the table cut down to the font link data.
    if (font) {
        CharTable table = emptychartable();
        for (const FontEntry& e : *font) {
            if (e.tile >= tiles)
                return usage("--font tile " + std::to_string(e.tile) + " is not in the grid of " +
                             std::to_string(tiles) + " tiles");
            table[static_cast<size_t>(e.code)] = e.tile;
        }
        Result<FontLink> link = fontfromchartable(table);
        if (!link) {
            err << link.message << '\n';
            return kRefused;
        }
        state.font = std::move(*link);
        controls.linkfont = true;
    }
    // The animation window's "OK": the program compiled against the grid, cut to the link data.
    if (!animPath.empty()) {
        const Result<Bytes> text = readFileBounded(animPath, kMaxProgramBytes);
        if (!text) {
            err << kUnableToRead << '\n';
            return kRefused;
        }
        const VamCompile compiled =
            compilevamlines(splitProgramLines(std::string_view(
                                reinterpret_cast<const char*>(text->data()), text->size())),
                            tiles);
        if (!compiled.status) {
            err << compiled.status.message << '\n';
            return kRefused;
        }
        state.anim = animlinkdata(compiled.program);
        controls.linkanim = true;
    }

    FlagPrompts prompts(err, output, strict);
    prompts.name = name;
    prompts.itemName = itemName;
    prompts.tileNames = tileNames;
    switch (Button5Click(state, *source, grid->tilecols, grid->tilerows, controls, prompts)) {
    case ExportOutcome::Written:
        return kDone;
    case ExportOutcome::WarningsAborted:
        return kStrict;
    default:
        return kRefused;
    }
}

} // namespace poku::cli
