// The decode command. The colour flags are the SETTINGS flags of render, applied the same way,
// so that a record decodes with exactly the colours its conversion previewed; where the file
// names the mode, it is applied as --colors would apply it.
#include "pokuimg/cli/decode_command.h"

#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/io/picture_file.h"
#include "pokuimg/readback/decode.h"
#include "pokuimg/readback/stored_file.h"

#include <charconv>
#include <optional>

namespace poku::cli {
namespace {

using namespace poku::readback;

// Rebuilds one stored record as a picture file. Colour flags are first kept as text; run checks
// their syntax, reads the file, picks the record, settles its colour mode, then decodes and saves.
// The mode comes from --colors, else from a sequence flag, else from the record, in which case it
// is put before the kept flags and all are applied again. That insertion changes a member, so an
// object serves one run. Number flags share a strict parse: the whole text must be a number that
// fits an int and reaches the least value, so "3x" is refused.
std::optional<int> parseCount(const std::string& text, int least) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || v < least) return std::nullopt;
    return v;
}

// The --colors keys of the modes the record leaves open, for the message that asks for one.
std::string colourKeys(const StoredRecord& r) {
    // Indexed by mode item, so the order must follow the item numbers and a new mode needs its key
    // at the same place. Items 3 and 4 give "--colors bw or --colors grey".
    static const char* const kKeys[] = {"rgb", "rgb-cfx", "grey-cfx", "bw", "grey", "4",   "5",
                                        "7",   "8",       "9",        "11", "13",   "user"};
    std::string keys;
    for (size_t i = 0; i < r.modeItems.size(); ++i)
        keys +=
            std::string(i ? " or " : "") + "--colors " + kKeys[static_cast<size_t>(r.modeItems[i])];
    return keys.empty() ? "--colors KEY" : keys;
}

// A 1 x 1 picture's document with the colour flags applied: where decode reads the colours.
Result<app::ConversionDocument> colourDocument(const SettingsFlags& flags) {
    // No pixels are needed, since only the document's settings and modes are read; the smallest
    // size is enough for the flags to be applied.
    app::ConversionDocument doc;
    (void)doc.setSourceSize(1, 1);
    if (const Status applied = flags.apply(doc); !applied)
        return Result<app::ConversionDocument>::failure(applied);
    return Result<app::ConversionDocument>::of(std::move(doc));
}

} // namespace

cmdline::FlagGroup DecodeCommand::flags() {
    using cmdline::Flag;
    using cmdline::kTaken;
    // The SETTINGS flags that say which colours the preview had: kept as given, read by the
    // SETTINGS table once every argument is read.
    const auto colour = [this](const char* name, const char* valueName, const char* help) {
        // The callback keeps the name as a bare pointer, so callers must pass string literals or
        // other text that outlives the table.
        return Flag::value(name, valueName, help, [this, name](const std::string& v) {
            // Stored in the joined form, in the order given, so the list can be read twice: once
            // for its syntax and again with the record's mode in front.
            colourArgs_.push_back(std::string(name) + "=" + v);
            const std::string_view flag = name;
            // Or-ing keeps an earlier yes when another colour flag follows. --sequence-mode alone
            // does not count as giving a sequence.
            colorsGiven_ |= flag == "--colors";
            sequenceGiven_ |= flag == "--sequence" || flag == "--sequence-lines";
            return kTaken;
        });
    };
    return {
        "decode    rebuilds a record as the picture the Destination view showed.",
        24,
        {
            Flag::value("--record", "N", "the record to decode, from 1 (default 1)",
                        [this](const std::string& v) -> cmdline::Taken {
                            const auto n = parseCount(v, 1);
                            if (!n)
                                return cmdline::UsageError{
                                    "--record must be a record number from 1, not '" + v + "'"};
                            record_ = *n;
                            return kTaken;
                        }),
            Flag::value(
                "--tiles", "COLSxROWS", "how the record's tiles lie (default: all in one row)",
                [this](const std::string& v) -> cmdline::Taken {
                    // Split at the first x: 16x4 gives 16 columns and 4 rows. In 16x4x2 the second
                    // part is "4x2", which parseCount refuses, as it does the empty part in "x4".
                    const auto x = v.find('x');
                    const auto cols =
                        x == std::string::npos ? std::nullopt : parseCount(v.substr(0, x), 1);
                    const auto rows =
                        x == std::string::npos ? std::nullopt : parseCount(v.substr(x + 1), 1);
                    // The layout is changed only once both numbers are good, so it never holds
                    // half of a value.
                    if (!cols || !rows) return cmdline::mustBe("--tiles", "COLSxROWS", v);
                    layout_.cols = *cols;
                    layout_.rows = *rows;
                    return kTaken;
                }),
            Flag::value("--sprite", "K", "the sprite copy, from 0 (default 0, the unshifted one)",
                        [this](const std::string& v) -> cmdline::Taken {
                            const auto n = parseCount(v, 0);
                            if (!n)
                                return cmdline::UsageError{
                                    "--sprite must be a sprite copy from 0, not '" + v + "'"};
                            layout_.sprite = *n;
                            return kTaken;
                        }),
            colour("--colors", "KEY",
                   "the record's colour mode where the file cannot tell (CAT files)"),
            colour("--bkcolor", "", "").sharesRow(", "),
            colour("--palette", "", "").sharesRow(", "),
            colour("--sequence", "", "").sharesRow(", "),
            colour("--sequence-lines", "", "").sharesRow(", "),
            colour("--sequence-mode", "", "as for render").gap(1),
            Flag::text("-o", "OUT.bmp|OUT.png", "the picture to write (BMP: 32 bits per pixel)",
                       output_),
        }};
}

// Mistakes in the flags end with kUsage before the file is opened. A mode the record leaves open
// is a usage error too, though it shows only after reading, because another flag can settle it.
// Failures of the file, the record or the saving end with kRefused.
int DecodeCommand::run(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    const auto usage = [&err](const std::string& message) { return usageError(err, message); };
    std::string path;
    cmdline::Syntax syntax;
    syntax.positional = cmdline::onePositional(path, "decode takes one FILE");
    const cmdline::FlagGroup table = flags();
    const cmdline::Parsed parsed = cmdline::parseArguments(args, 0, {&table}, syntax);
    if (parsed.error) return usage(parsed.error->text);
    // Syntax of the colour flags first: a malformed value is a usage error before any file is read.
    SettingsFlags colours;
    if (const auto error = colours.read(colourArgs_)) return usage(error->text);
    if (path.empty()) return usage("decode needs a FILE (.img or .cat)");
    if (!output_) return usage("decode needs -o OUT");

    const auto refused = [&](const std::string& message) {
        err << path << ": " << message << '\n';
        return kRefused;
    };
    const Result<StoredFile> file = readStoredFile(path);
    if (!file) return refused(file.message);
    // record_ is at least 1, so the cast loses nothing, and passing this test makes index valid.
    // With 3 records, --record 4 is refused; a file with none refuses even the default 1.
    if (static_cast<size_t>(record_) > file->records.size())
        return refused("the file holds " + std::to_string(file->records.size()) +
                       (file->records.size() == 1 ? " record" : " records") + ", not " +
                       std::to_string(record_));
    const size_t index = static_cast<size_t>(record_ - 1);
    const StoredRecord& r = file->records[index];
    const std::string name = "record " + std::to_string(record_);

    Result<app::ConversionDocument> applied = colourDocument(colours);
    if (!applied) return refused(applied.message);
    // A pointer rather than a reference, because it is aimed at the document again after `applied`
    // is replaced below.
    const app::ConversionDocument* doc = &*applied;
    // A sequence given without --colors is the record's user sequence.
    const int chosen = colorsGiven_ ? itemOf(doc->settings()) : sequenceGiven_ ? kItemUser : -1;
    // A negative `chosen` means that neither --colors nor a sequence was given. A record whose
    // only possible mode is the user sequence is caught before the general test below, so that the
    // message asks for the sequence and not for a --colors key.
    if (chosen < 0 && r.modeItems == std::vector<int>{kItemUser}) {
        err << "pokuimg-cli: " << path << ": " << name << " holds " << modeText(r)
            << "; give it with --sequence or --sequence-lines\n"
            << usageText();
        return kUsage;
    }
    if (chosen < 0 && modeNeedsChoice(r)) {
        // Called without a choice for the sake of its message, which explains what is open; the
        // item is not used.
        const Result<int> item = decodeItem(r, -1, doc->modes());
        err << "pokuimg-cli: " << path << ": " << name << ": " << item.message << "; give "
            << colourKeys(r) << '\n'
            << usageText();
        return kUsage;
    }
    // From here the mode is settled, either by the flags or by the record alone; a choice that
    // cannot be used for this record is refused with the record's number.
    const Result<int> item = decodeItem(r, chosen, doc->modes());
    if (!item) return refused(name + ": " + item.message);
    // With --colors given, the document already has the right mode. Otherwise the mode goes in
    // front, so "--sequence=V" becomes "--colors=ITEM", "--sequence=V" and the user's own flags
    // are still read after it.
    if (!colorsGiven_) {
        // The mode the file names, applied as --colors applies it (the CFX modes' palettes).
        colourArgs_.insert(colourArgs_.begin(),
                           "--colors=" + colorModeItems()[static_cast<size_t>(*item)]);
        // A fresh object, so that nothing from the first reading, which lacked the mode, carries
        // over.
        SettingsFlags named;
        (void)named.read(colourArgs_); // read without error above, --colors is the list's item
        applied = colourDocument(named);
        if (!applied) return refused(applied.message);
        // Taken again from the new result, so decoding uses the second document's settings and
        // modes.
        doc = &*applied;
    }

    const Result<Bytes> image = recordImage(*file, index);
    if (!image) return refused(image.message);
    const Result<Picture> picture = decodeRecord(r, *image, doc->settings(), doc->modes(), layout_);
    // Decoding problems name the record as well as the file, while the failure above to get its
    // bytes is reported with the file's path alone.
    if (!picture) return refused(name + ": " + picture.message);
    // A failure here concerns the written picture, so its message is printed as it is, without the
    // input path that `refused` puts in front.
    const Status saved = io::savePictureFile(*output_, *picture);
    if (!saved) {
        err << saved.message << '\n';
        return kRefused;
    }
    return kDone;
}

} // namespace poku::cli
