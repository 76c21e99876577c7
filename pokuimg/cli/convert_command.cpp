// The convert command: the main window's "Export Dst" without windows. The flags stand for the
// export controls, the font and animation link data, and the answers to the export's questions.
#include "pokuimg/cli/convert_command.h"

#include "base/file_read.h"
#include "pokuimg/anim/vam_compiler.h"
#include "pokuimg/cli/band_build.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/input_picture.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/core/font_link.h"
#include "pokuimg/export/driver.h"
#include "pokuimg/io/picture_file.h"

#include <array>
#include <cstdlib>
#include <optional>

namespace poku::cli {

namespace {

constexpr uint64_t kMaxProgramBytes = 16u << 20;

// The --format keys, in the order of the output formats.
constexpr std::array<const char*, 6> kFormatKeys = {"img", "pas",     "c",
                                                    "asm", "cat-mlc", "cat-picture"};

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

} // namespace

cmdline::FlagGroup ConvertCommand::flags() {
    return {"convert   exports INPUT as \"Export Dst\" does, with the same checks and warnings.",
            24,
            {cmdline::Flag::text(
                "-o", "OUTPUT", "the file to write (created or replaced; see --append)", output_)}};
}

cmdline::FlagGroup ConvertCommand::exportFlags() {
    using cmdline::Flag;
    using cmdline::kTaken;
    return {
        "EXPORT (convert):",
        22,
        {
            Flag::value("--format", "img|pas|c|asm|cat-mlc|cat-picture",
                        "or the output list's item text (default img)",
                        [this](const std::string& v) -> cmdline::Taken {
                            std::optional<OutputFormat> format = outputFormatFromText(v);
                            for (size_t k = 0; k < kFormatKeys.size(); ++k)
                                if (v == kFormatKeys[k]) format = static_cast<OutputFormat>(k);
                            if (!format)
                                return cmdline::mustBe(
                                    "--format", "img, pas, c, asm, cat-mlc or cat-picture", v);
                            controls_.outputFormat = format;
                            return kTaken;
                        })
                .gap(3),
            Flag::toggle("--header", "", [this] { controls_.writeHeader = true; }).sharesRow(" | "),
            Flag::toggle("--no-header", "with or without the header (default --header)",
                         [this] { controls_.writeHeader = false; }),
            Flag::toggle("--append", "", [this] { controls_.appendFile = true; }).sharesRow(" | "),
            Flag::toggle("--no-append", "append to OUTPUT (default: create or replace it)",
                         [this] { controls_.appendFile = false; }),
            Flag::toggle("--rle", "", [this] { controls_.rle = true; }).sharesRow(" | "),
            Flag::toggle("--no-rle", "RLE compression (default off)",
                         [this] { controls_.rle = false; }),
            Flag::value("--font", "CODE:TILE,...",
                        "char codes 0 to 255 (decimal, $HH or 0xHH) and their tiles",
                        [this](const std::string& v) -> cmdline::Taken {
                            std::vector<FontEntry> entries;
                            if (!v.empty()) {
                                for (const std::string& part : cmdline::splitCommas(v)) {
                                    const auto colon = part.find(':');
                                    const auto code = colon == std::string::npos
                                                          ? std::nullopt
                                                          : parseVamInteger(part.substr(0, colon));
                                    const auto tile = colon == std::string::npos
                                                          ? std::nullopt
                                                          : parseVamInteger(part.substr(colon + 1));
                                    if (!code || !tile || *code < 0 || *code > 255 || *tile < 0)
                                        return cmdline::UsageError{
                                            "--font needs CODE:TILE pairs with codes 0 to 255, "
                                            "not '" +
                                            part + "'"};
                                    entries.push_back({*code, *tile});
                                }
                            }
                            font_ = std::move(entries);
                            return kTaken;
                        }),
            Flag::text("--anim", "PROGRAM.txt", "VAM program compiled against the tile grid",
                       animPath_),
            Flag::text("--name", "NAME", "(default MyImage)", name_).sharesRow("  "),
            Flag::text("--item-name", "NAME", "", itemName_).sharesRow("  "),
            Flag::value("--tile-names", "A,B,...", "",
                        [this](const std::string& v) {
                            tileNames_ = cmdline::splitCommas(v);
                            return kTaken;
                        }),
            Flag::toggle("--strict", "stop (exit 3) when there are warnings",
                         [this] { strict_ = true; }),
        },
    };
}

int ConvertCommand::run(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    const auto usage = [&](const std::string& message) {
        err << "pokuimg-cli: " << message << '\n' << usageText();
        return kUsage;
    };
    controls_.appendFile = false;
    cmdline::Syntax syntax;
    syntax.unknownJoined = cmdline::Syntax::UnknownJoined::TakesNoValue;
    syntax.positional = [this](const std::string& arg) -> cmdline::Taken {
        if (!input_.empty()) return cmdline::UsageError{"convert takes one INPUT picture"};
        input_ = arg;
        return cmdline::kTaken;
    };
    const cmdline::FlagGroup ownFlags = flags(), exportTable = exportFlags(),
                             settingsFlags = settings_.flags(), sourceFlags = source_.flags();
    const cmdline::Parsed parsed = cmdline::parseArguments(
        args, 0, {&ownFlags, &exportTable, &settingsFlags, &sourceFlags}, syntax);
    if (parsed.error) return usage(parsed.error->text);
    if (const auto wrong =
            source_.check("convert", !input_.empty(), !animPath_.empty() || animText_,
                          font_.has_value(), settings_))
        return usage(wrong->text);
    if (!output_) return usage("convert needs -o OUTPUT");
    // An uncompressed 24- or 32-bit bitmap is not loaded: the export's build renders it from the
    // file a band at a time on every core (such a bitmap has no transparent pixels, so --alpha
    // changes nothing there). Other pictures are loaded whole.
    const io::DirectBmpFile file(source_.frames() || source_.fromFont() ? std::string() : input_);
    app::ConversionDocument doc;
    SourceExtras extras;
    if (file.ok()) {
        (void)doc.setSourceSize(file.width(), file.height());
        if (const Status applied = settings_.apply(doc); !applied) {
            err << applied.message << '\n';
            return kRefused;
        }
    } else if (!loadInputPicture(input_, settings_, source_, err, doc, extras)) {
        return kRefused;
    }
    // A font drawn in place of INPUT links its char assignment as --font would.
    if (extras.fontCodes) {
        std::vector<FontEntry> entries;
        for (size_t tile = 0; tile < extras.fontCodes->size(); ++tile)
            entries.push_back({(*extras.fontCodes)[tile], static_cast<int32_t>(tile)});
        font_ = std::move(entries);
    }
    const int64_t tiles = static_cast<int64_t>(doc.tileGrid().cols) * doc.tileGrid().rows;

    // The char assignment window's "OK": the table cut down to the font link data.
    if (font_) {
        CharTable table = emptyCharTable();
        for (const FontEntry& e : *font_) {
            if (e.tile >= tiles)
                return usage("--font tile " + std::to_string(e.tile) + " is not in the grid of " +
                             std::to_string(tiles) + " tiles");
            table[static_cast<size_t>(e.code)] = e.tile;
        }
        Result<FontLink> link = fontLinkOfCharTable(table);
        if (!link) {
            err << link.message << '\n';
            return kRefused;
        }
        doc.setFontLink(std::move(*link));
        controls_.linkFont = true;
    }
    // The animation window's "OK": the program (the file's, or that of the frames' delays)
    // compiled against the grid, cut to the link data.
    std::optional<std::vector<std::string>> program;
    if (!animPath_.empty()) {
        const Result<Bytes> text = readFileBounded(animPath_, kMaxProgramBytes);
        if (!text) {
            err << kUnableToRead << '\n';
            return kRefused;
        }
        program = splitProgramLines(
            std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    } else if (animText_) {
        program = splitProgramLines(*animText_);
    } else if (source_.frames()) {
        program = extras.animationLines;
    }
    if (program) {
        const VamCompile compiled = compilevamlines(*program, tiles);
        if (!compiled.status) {
            err << compiled.status.message << '\n';
            return kRefused;
        }
        doc.setAnimLink(animlinkdata(compiled.program));
        controls_.linkAnim = true;
    }

    FlagPrompts prompts(err, *output_, strict_);
    prompts.name = name_;
    prompts.itemName = itemName_;
    prompts.tileNames = tileNames_;
    ExportPicture picture{
        file.width(), file.height(), [&](const ImageOutput& image) {
            BandRender bands;
            const Status prepared =
                bands.prepare(doc.settings(), doc.modes(), doc.gamma(), file.width(), file.height(),
                              doc.tileGrid(), &image);
            return prepared ? renderFileBands(file, bands, renderThreads()) : prepared;
        }};
    const ExportResult result =
        file.ok() ? exportImage(doc.state(), picture, doc.tileGrid(), controls_, prompts)
                  : doc.exportImage(controls_, prompts);
    switch (result.outcome) {
    case ExportOutcome::Written:
        return kDone;
    case ExportOutcome::WarningsAborted:
        return kStrict;
    default:
        return kRefused;
    }
}

} // namespace poku::cli
