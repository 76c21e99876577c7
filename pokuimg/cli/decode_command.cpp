// The decode command. The colour flags are the SETTINGS flags of render, applied the same way,
// so that a record decodes with exactly the colours its conversion previewed; where the file
// names the mode, it is applied as --colors would apply it.
#include "pokuimg/cli/decode_command.h"

#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/settings_flags.h"
#include "pokuimg/core/state.h"
#include "pokuimg/io/picture_file.h"
#include "pokuimg/readback/decode.h"
#include "pokuimg/readback/stored_file.h"

#include <charconv>
#include <optional>

namespace poku::cli {
namespace {

using namespace poku::readback;

// The SETTINGS flags decode takes: those that say which colours the preview had.
const std::vector<std::string> kColourFlags = {"--colors",   "--bkcolor",        "--palette",
                                               "--sequence", "--sequence-lines", "--sequence-mode"};

std::optional<int> parseCount(const std::string& text, int least) {
    int v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || v < least) return std::nullopt;
    return v;
}

// The --colors keys of the modes the record leaves open, for the message that asks for one.
std::string colourKeys(const StoredRecord& r) {
    static const char* const kKeys[] = {"rgb", "rgb-cfx", "grey-cfx", "bw", "grey", "4",   "5",
                                        "7",   "8",       "9",        "11", "13",   "user"};
    std::string keys;
    for (size_t i = 0; i < r.modeItems.size(); ++i)
        keys +=
            std::string(i ? " or " : "") + "--colors " + kKeys[static_cast<size_t>(r.modeItems[i])];
    return keys.empty() ? "--colors KEY" : keys;
}

} // namespace

int DecodeCommand::run(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    std::string path, output;
    bool haveOutput = false, flags = true, colorsGiven = false, sequenceGiven = false;
    int record = 1;
    DecodeLayout layout;
    std::vector<std::string> colourArgs;
    const auto usage = [&](const std::string& message) {
        err << "pokuimg-cli: " << message << '\n' << usageText();
        return kUsage;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (flags && a == "--") {
            flags = false;
            continue;
        }
        if (!flags || a.size() < 2 || a[0] != '-') {
            if (!path.empty()) return usage("decode takes one FILE");
            path = a;
            continue;
        }
        std::string flag = a;
        std::optional<std::string> value;
        if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            flag = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        static const std::vector<std::string> own = {"--record", "--tiles", "--sprite", "-o"};
        const bool colour = itemindex(kColourFlags, flag) >= 0;
        if (!colour && itemindex(own, flag) < 0) return usage("unknown flag '" + a + "'");
        if (!value) {
            if (i + 1 >= args.size()) return usage(flag + " needs a value");
            value = args[++i];
        }
        if (colour) {
            colourArgs.push_back(flag + "=" + *value);
            colorsGiven |= flag == "--colors";
            sequenceGiven |= flag == "--sequence" || flag == "--sequence-lines";
        } else if (flag == "-o") {
            output = *value;
            haveOutput = true;
        } else if (flag == "--record") {
            const auto n = parseCount(*value, 1);
            if (!n) return usage("--record must be a record number from 1, not '" + *value + "'");
            record = *n;
        } else if (flag == "--sprite") {
            const auto n = parseCount(*value, 0);
            if (!n) return usage("--sprite must be a sprite copy from 0, not '" + *value + "'");
            layout.sprite = *n;
        } else {
            const auto x = value->find('x');
            const auto cols =
                x == std::string::npos ? std::nullopt : parseCount(value->substr(0, x), 1);
            const auto rows =
                x == std::string::npos ? std::nullopt : parseCount(value->substr(x + 1), 1);
            if (!cols || !rows) return usage("--tiles must be COLSxROWS, not '" + *value + "'");
            layout.cols = *cols;
            layout.rows = *rows;
        }
    }
    // Syntax of the colour flags first: a malformed value is a usage error before any file is read.
    SettingsFlags colours;
    for (size_t i = 0; i < colourArgs.size(); ++i)
        if (colours.take(colourArgs, i) != SettingsFlags::Take::Taken)
            return usage(colours.usageError());
    if (path.empty()) return usage("decode needs a FILE (.img or .cat)");
    if (!haveOutput) return usage("decode needs -o OUT");

    const auto refused = [&](const std::string& message) {
        err << path << ": " << message << '\n';
        return kRefused;
    };
    const Result<StoredFile> file = readStoredFile(path);
    if (!file) return refused(file.message);
    if (static_cast<size_t>(record) > file->records.size())
        return refused("the file holds " + std::to_string(file->records.size()) +
                       (file->records.size() == 1 ? " record" : " records") + ", not " +
                       std::to_string(record));
    const size_t index = static_cast<size_t>(record - 1);
    const StoredRecord& r = file->records[index];
    const std::string name = "record " + std::to_string(record);

    ConverterState state;
    Result<RenderGrid> applied = colours.apply(state, 1, 1);
    if (!applied) return refused(applied.message);
    // A sequence given without --colors is the record's user sequence.
    const int chosen = colorsGiven ? itemOf(state.settings) : sequenceGiven ? kItemUser : -1;
    if (chosen < 0 && r.modeItems == std::vector<int>{kItemUser}) {
        err << "pokuimg-cli: " << path << ": " << name << " holds " << modeText(r)
            << "; give it with --sequence or --sequence-lines\n"
            << usageText();
        return kUsage;
    }
    if (chosen < 0 && modeNeedsChoice(r)) {
        const Result<int> item = decodeItem(r, -1, state.modes);
        err << "pokuimg-cli: " << path << ": " << name << ": " << item.message << "; give "
            << colourKeys(r) << '\n'
            << usageText();
        return kUsage;
    }
    const Result<int> item = decodeItem(r, chosen, state.modes);
    if (!item) return refused(name + ": " + item.message);
    if (!colorsGiven) {
        // The mode the file names, applied as --colors applies it (the CFX modes' palettes).
        colourArgs.insert(colourArgs.begin(),
                          "--colors=" + colorModeItems()[static_cast<size_t>(*item)]);
        SettingsFlags named;
        for (size_t i = 0; i < colourArgs.size(); ++i)
            named.take(colourArgs, i);
        state = ConverterState();
        applied = named.apply(state, 1, 1);
        if (!applied) return refused(applied.message);
    }

    const Result<Bytes> image = recordImage(*file, index);
    if (!image) return refused(image.message);
    const Result<Picture> picture = decodeRecord(r, *image, state.settings, state.modes, layout);
    if (!picture) return refused(name + ": " + picture.message);
    const Status saved = io::savePictureFile(output, *picture);
    if (!saved) {
        err << saved.message << '\n';
        return kRefused;
    }
    return kDone;
}

} // namespace poku::cli
