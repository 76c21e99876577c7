// The convert command: the main window's "Export Dst" without windows. The flags stand for the
// export controls, the font and animation link data, and the answers to the export's questions.
#include "pokuimg/cli/convert_command.h"

#include "base/file_read.h"
#include "pokuimg/anim/vam_compiler.h"
#include "pokuimg/app/flag_values.h"
#include "pokuimg/cli/band_build.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/input_picture.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/core/font_link.h"
#include "pokuimg/export/driver.h"
#include "pokuimg/io/picture_file.h"

#include "pokuimg/cli/convert_batch.h"
#include "pokuimg/cli/picture_names.h"
#include "pokuimg/cli/pipes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace poku::cli {

namespace {

// Turns the convert flags into members, then exports each picture from them. One INPUT with a
// named OUTPUT goes straight from run to exportPicture and the disk; several INPUTs, or a pipe as
// OUTPUT, go through runPictureBatch, which calls exportPicture with a store. The members are
// filled before the first export and only read afterwards, because exportPicture may run for
// several pictures at once; what differs per picture lives in its locals. The mutable render table
// cache is the one member those calls share for writing. Inputs are appended to a member, so an
// object serves one run.
constexpr uint64_t kMaxProgramBytes = 16u << 20;

// The export's questions answered from the flags. Warnings go to `err` (each line after
// `warningPrefix`; none with --quiet), a refusal is kept for the caller to print.
class FlagPrompts : public ExportPrompts {
  public:
    FlagPrompts(std::ostream& err, std::string output, bool strict, bool quiet,
                std::string warningPrefix)
        : err_(err), output_(std::move(output)), strict_(strict), quiet_(quiet),
          warningPrefix_(std::move(warningPrefix)) {}

    // Left unset, these make askName return no answer to the matching question.
    std::optional<std::string> name, itemName;
    // Entry k - 1 belongs to tile k; an empty entry counts as not given.
    std::vector<std::string> tileNames;
    std::optional<std::string> tileNameStem; // several INPUTs: tile k is STEM_k
    // Holds the latest message only. exportPicture reads it once the driver has returned and
    // compares it with kUnableToWrite to tell which file the refusal is about.
    std::string refusal;

    // The answer depends on --strict alone, so --strict with --quiet still stops the export, just
    // without printing why.
    bool confirmWarnings(const WarningList& list) override {
        if (!quiet_) {
            err_ << warningPrefix_ << list.caption << '\n';
            for (const auto& line : list.lines)
                err_ << warningPrefix_ << line << '\n';
        }
        return !strict_;
    }
    std::optional<std::string> saveName(const std::string&) override { return output_; }
    // Without --append an existing OUTPUT is replaced: that is what was asked for.
    bool confirmOverwrite(const WarningList&) override { return true; }
    // Questions are recognised by their caption, so these strings must stay equal to those the
    // export driver asks with. With tile names A, (empty), C, "Tile #3" gives C, while "Tile #2"
    // finds an empty entry and gets no answer. With the stem hero instead, "Tile #2" gives hero_2.
    std::optional<std::string> askName(const std::string& caption, const std::string&) override {
        if (caption == "Image name") return name;
        if (caption == "CAT item name") return itemName;
        const std::string prefix = "Tile #";
        if (caption.rfind(prefix, 0) == 0) {
            // strtoul yields 0 when no digits follow the prefix; the test for at least 1 keeps
            // that from wrapping round in number - 1.
            const size_t number = std::strtoul(caption.c_str() + prefix.size(), nullptr, 10);
            if (number >= 1 && number <= tileNames.size() && !tileNames[number - 1].empty())
                return tileNames[number - 1];
            if (tileNameStem) return *tileNameStem + "_" + std::to_string(number);
        }
        return std::nullopt;
    }
    void message(const std::string& text) override { refusal = text; }

  private:
    // Held by reference: the stream must outlive the prompts, which exportPicture ensures by
    // making them a local of the call that was given the stream.
    std::ostream& err_;
    std::string output_;
    bool strict_, quiet_;
    std::string warningPrefix_;
};

// `message` ("pokuimg-cli: ...") with `picture` named after the program, unless it is already.
std::string withPicture(const std::string& message, const std::string& picture) {
    // "pokuimg-cli: bad value" with a.png becomes "pokuimg-cli: a.png: bad value". Text that does
    // not begin with the program's name, an empty text included, comes back unchanged, so a load
    // without messages prints nothing.
    const std::string program = "pokuimg-cli: ";
    if (message.rfind(program, 0) != 0 || message.rfind(program + picture + ": ", 0) == 0)
        return message;
    return program + picture + ": " + message.substr(program.size());
}

// The language the names of `format` appear in.
NameLanguage languageOf(std::optional<OutputFormat> format) {
    // An unset format, and any format not tested here, takes the None rules.
    if (format == OutputFormat::PascalSource) return NameLanguage::Pascal;
    if (format == OutputFormat::CSource) return NameLanguage::C;
    if (format == OutputFormat::AsmSource) return NameLanguage::Assembler;
    return NameLanguage::None;
}

} // namespace

cmdline::FlagGroup ConvertCommand::flags() {
    return {"convert   exports INPUT as \"Export Dst\" does, with the same checks and warnings.",
            24,
            {cmdline::Flag::text(
                "-o", "OUTPUT", "the file to write (created or replaced; see --append)", output_)}};
}

// The callbacks hold this object's address, so the table must not be used after the object is gone
// or moved. Paired flags write the same member, so the last one on the command line wins.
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
                            const Result<OutputFormat> format = app::parseOutputFormatValue(v);
                            if (!format) return cmdline::UsageError{format.message};
                            controls_.outputFormat = *format;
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
                            Result<std::vector<app::FontPair>> pairs = app::parseFontPairs(v);
                            if (!pairs) return cmdline::UsageError{pairs.message};
                            // Assignment, not appending: a second --font replaces the pairs of the
                            // first.
                            font_ = std::move(*pairs);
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
            Flag::toggle("--quiet", "print no warnings (they still stop --strict)",
                         [this] { quiet_ = true; }),
        },
    };
}

// Mistakes in the arguments are reported with the usage text and kUsage before the first picture
// is exported; from there on the exit code is that of exportPicture or of the batch.
int ConvertCommand::run(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
    const auto usage = [&](const std::string& message) {
        err << "pokuimg-cli: " << message << '\n' << usageText();
        return kUsage;
    };
    // Sets the default the help text promises. It has to precede parsing, or it would undo an
    // --append that was given.
    controls_.appendFile = false;
    cmdline::Syntax syntax;
    syntax.unknownJoined = cmdline::Syntax::UnknownJoined::TakesNoValue;
    syntax.positional = [this](const std::string& arg) -> cmdline::Taken {
        inputs_.push_back(arg);
        return cmdline::kTaken;
    };
    // Named locals because the parser is handed their addresses; the tables must live until it
    // returns.
    const cmdline::FlagGroup ownFlags = flags(), exportTable = exportFlags(),
                             settingsFlags = settings_.flags(), sourceFlags = source_.flags();
    const cmdline::Parsed parsed = cmdline::parseArguments(
        args, 0, {&ownFlags, &exportTable, &settingsFlags, &sourceFlags}, syntax);
    if (parsed.error) return usage(parsed.error->text);
    // A program counts as present whether it comes from --anim or from the text set by
    // useAnimProgram.
    if (const auto wrong =
            source_.check("convert", !inputs_.empty(), !animPath_.empty() || animText_,
                          font_.has_value(), settings_))
        return usage(wrong->text);
    // --font-from draws the one picture; its refusals name the font.
    if (inputs_.empty()) inputs_.push_back("");
    if (!output_) return usage("convert needs -o OUTPUT");
    // Standard input can be read to its end once, so a second "-" would find nothing left.
    if (std::count(inputs_.begin(), inputs_.end(), std::string(kPipeName)) > 1)
        return usage("convert reads INPUT '-' (standard input) once only");
    // One name cannot serve several pictures, so the naming flags are refused here rather than
    // ignored.
    if (inputs_.size() > 1) {
        if (name_)
            return usage("--name names one picture; several INPUTs are named by their files");
        if (itemName_)
            return usage("--item-name names one picture; several INPUTs are named by their files");
        if (!tileNames_.empty())
            return usage(
                "--tile-names names one picture's tiles; several INPUTs are named by their files");
        // Entry i names inputs_[i], which exportPicture relies on when it indexes by picture. The
        // format must already be parsed, as the names have to suit the language they will appear
        // in.
        names_ = pictureNames(inputs_, languageOf(controls_.outputFormat));
    }
    // Without a store the driver works on the disk's OUTPUT. A single picture for a pipe still
    // takes the batch route, since only that one is given `out`.
    if (inputs_.size() == 1 && !isPipeName(*output_)) return exportPicture(0, err, nullptr);
    return runPictureBatch(
        inputs_, *output_,
        [this](size_t index, std::ostream& messages, ExportFileStore& store) {
            return exportPicture(index, messages, &store);
        },
        out, err);
}

// Loads or opens the picture, applies the settings, attaches the font and animation links and runs
// the driver. Being const and called concurrently, it must change nothing but its locals, `err`
// and `store`. It returns kDone, kStrict for warnings under --strict, kUsage for a font tile
// outside the grid, and kRefused for the rest.
int ConvertCommand::exportPicture(size_t index, std::ostream& err, ExportFileStore* store) const {
    const std::string& input = inputs_[index].empty() ? source_.fontRequest().font : inputs_[index];
    const auto usage = [&](const std::string& message) {
        err << "pokuimg-cli: " << message << '\n' << usageText();
        return kUsage;
    };
    const bool several = inputs_.size() > 1;
    // A refusal about `file`; with several INPUTs after the picture it came up with.
    const auto refusedAbout = [&](const std::string& file, const std::string& message) {
        // With a.png among several INPUTs, a problem with walk.txt is reported about "a.png:
        // walk.txt"; with one INPUT the subject is just walk.txt. A problem with the picture
        // itself never names it twice.
        printRefusal(err, several && file != input ? input + ": " + file : file, message);
        return kRefused;
    };
    const auto refused = [&](const std::string& message) { return refusedAbout(input, message); };
    // An uncompressed 24- or 32-bit bitmap is not loaded: the export's build renders it from the
    // file a band at a time (such a bitmap has no transparent pixels, so --alpha changes nothing
    // there). Other pictures are loaded whole.
    const io::DirectBmpFile file(source_.frames() || source_.fromFont() ? std::string() : input);
    app::ConversionDocument doc;
    SourceExtras extras;
    // Collected first, so that the picture's name can be put into the text before it reaches
    // `err`.
    std::ostringstream loadMessages;
    bool loaded = true;
    // On this path the document gets the size and settings but no pixels; those come later through
    // the callback in `picture`.
    if (file.ok()) {
        (void)doc.setSourceSize(file.width(), file.height());
        if (const Status applied = settings_.apply(doc); !applied) {
            loadMessages << applied.message << '\n';
            loaded = false;
        }
    } else {
        loaded = loadInputPicture(input, settings_, source_, loadMessages, doc, extras);
    }
    // Printed before the result is tested, so notes from a successful load are shown as well as
    // the reason for a failed one.
    err << (several ? withPicture(loadMessages.str(), input) : loadMessages.str());
    if (!loaded) return kRefused;
    // A font drawn in place of INPUT links its char assignment as --font would.
    std::optional<std::vector<app::FontPair>> font = font_;
    // Codes 65 and 66 become the pairs 65:0 and 66:1: a code's position in the list is its tile.
    // The result replaces any pairs taken from font_.
    if (extras.fontCodes) {
        std::vector<app::FontPair> entries;
        for (size_t tile = 0; tile < extras.fontCodes->size(); ++tile)
            entries.push_back({(*extras.fontCodes)[tile], static_cast<int32_t>(tile)});
        font = std::move(entries);
    }
    // Widened before multiplying, so the product is computed in 64 bits.
    const int64_t tiles = static_cast<int64_t>(doc.tileGrid().cols) * doc.tileGrid().rows;
    // A copy, because the append and link switches set below belong to this picture while other
    // calls read controls_. The first picture keeps the user's --append choice, which decides
    // whether OUTPUT's earlier content stays.
    ExportControls controls = controls_;
    if (index > 0) controls.appendFile = true; // the later pictures append to the first's

    // The char assignment window's "OK": the table cut down to the font link data.
    if (font) {
        // Pairs are entered in order, so if two with the same code reach this loop, the later one
        // stands.
        CharTable table = emptyCharTable();
        for (const app::FontPair& e : *font) {
            // Only now is the grid known, so this usage error cannot be found while parsing. A
            // grid of 4 by 2 has 8 tiles: tile 7 is accepted, tile 8 is not.
            if (e.tile >= tiles)
                return usage("--font tile " + std::to_string(e.tile) + " is not in the grid of " +
                             std::to_string(tiles) + " tiles");
            table[static_cast<size_t>(e.code)] = e.tile;
        }
        Result<FontLink> link = fontLinkOfCharTable(table);
        if (!link) return refused(link.message);
        doc.setFontLink(std::move(*link));
        // Switched on only after the link data was built and stored, so the driver is not told to
        // link a font that is not there.
        controls.linkFont = true;
    }
    // The animation window's "OK": the program (the file's, or that of the frames' delays)
    // compiled against the grid, cut to the link data.
    std::optional<std::vector<std::string>> program;
    // The sources rank in this order: the --anim file, the text set beforehand, then the lines
    // made from the frames. The first one present is used alone.
    if (!animPath_.empty()) {
        // Reading is limited to 16 << 20 = 16,777,216 bytes. A failure is reported about the
        // program's file, not the picture.
        const Result<Bytes> text = readFileBounded(animPath_, kMaxProgramBytes);
        if (!text) return refusedAbout(animPath_, kUnableToRead);
        program = splitProgramLines(
            std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    } else if (animText_) {
        program = splitProgramLines(*animText_);
    } else if (source_.frames()) {
        program = extras.animationLines;
    }
    if (program) {
        // Compiled anew for each picture, since the tile count can differ: one program may fit the
        // first grid and be refused for the next.
        const VamCompile compiled = compilevamlines(*program, tiles);
        if (!compiled.status)
            return refused(compiled.status.message); // the program does not fit the grid
        doc.setAnimLink(animlinkdata(compiled.program));
        controls.linkAnim = true;
    }

    // Each call has its own prompts, so answers and refusals of pictures exported at the same time
    // do not mix.
    FlagPrompts prompts(err, *output_, strict_, quiet_, several ? input + ": " : "");
    if (several) {
        // A picture named hero answers hero for the image and the CAT item, and hero_3 for tile 3.
        // The tile name list stays empty, as run has refused --tile-names for several INPUTs.
        prompts.name = prompts.itemName = prompts.tileNameStem = names_[index];
    } else {
        prompts.name = name_;
        prompts.itemName = itemName_;
        prompts.tileNames = tileNames_;
    }
    // Several pictures are already converted side by side: each renders on one core.
    const int threads = several ? 1 : renderThreads();
    // Used only when file.ok(). The callback refers to locals of this call, so it must not be kept
    // beyond exportImage. Each call prepares a fresh BandRender, and a failed preparation is
    // returned before any band is read.
    ExportPicture picture{file.width(), file.height(), [&](const ImageOutput& image) {
                              BandRender bands;
                              const Status prepared = bands.prepare(
                                  doc.settings(), doc.modes(), doc.gamma(), file.width(),
                                  file.height(), doc.tileGrid(), &image, &renderTables_);
                              return prepared ? renderFileBands(file, bands, threads) : prepared;
                          }};
    // Both routes get the same controls, prompts and store, so checks and questions are answered
    // alike; they differ in whether the pixels come from the file in bands or from the loaded
    // document.
    const ExportResult result =
        file.ok() ? exportImage(doc.state(), picture, doc.tileGrid(), controls, prompts, store)
                  : doc.exportImage(controls, prompts, nullptr, store);
    switch (result.outcome) {
    case ExportOutcome::Written:
        return kDone;
    // Reached when confirmWarnings said no, which it does only under --strict. Nothing more is
    // printed here.
    case ExportOutcome::WarningsAborted:
        return kStrict;
    default:
        break;
    }
    // A write failure concerns OUTPUT, any other refusal the picture.
    if (prompts.refusal != kUnableToWrite) return refused(prompts.refusal);
    // The folder is added only after the comparison with kUnableToWrite, which the longer text
    // would no longer match. An OUTPUT of out/a.img without a folder out gets " (no folder out)"
    // appended.
    if (const auto folder = missingFolderOf(*output_))
        prompts.refusal += " (no folder " + *folder + ")";
    return refusedAbout(*output_, prompts.refusal);
}

} // namespace poku::cli
