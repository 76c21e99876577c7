// The info command: what the readers found in each record, as text lines or as JSON.
#include "pokuimg/cli/info_command.h"

#include "pokuimg/cli/cli.h"
#include "pokuimg/core/settings.h"
#include "pokuimg/readback/decode.h"
#include "pokuimg/readback/stored_file.h"

#include <optional>

namespace poku::cli {

namespace {

using namespace poku::readback;

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char* kHex = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string textLine(size_t index, const StoredRecord& r) {
    return std::to_string(index + 1) + ": " + recordSummary(r);
}

std::string jsonRecord(size_t index, const StoredRecord& r) {
    const RecordLayers d = recordLayers(r);
    std::string modes = "[";
    for (size_t i = 0; i < r.modeItems.size(); ++i) {
        std::string text = colorModeItems()[static_cast<size_t>(r.modeItems[i])];
        modes += (i ? ", " : "") + jsonString(text);
    }
    modes += "]";
    std::string counts = "[";
    for (size_t i = 0; i < r.userColorCounts.size(); ++i)
        counts += (i ? ", " : "") + std::to_string(r.userColorCounts[i]);
    counts += "]";
    const auto flag = [](bool v) { return v ? "true" : "false"; };
    std::string j =
        "    {\"index\": " + std::to_string(index + 1) +
        ", \"format\": " + jsonString(kindName(r.kind)) + ", \"mode\": " + jsonString(modeText(r)) +
        ", \"modeItems\": " + modes + ", \"userColors\": " + counts +
        ", \"modeKnown\": " + flag(!modeNeedsChoice(r)) +
        ", \"tileWidth\": " + std::to_string(r.tileWidth) +
        ", \"tileHeight\": " + std::to_string(r.tileHeight) +
        ", \"margin\": " + std::to_string(r.margin) + ", \"tiles\": " + std::to_string(r.tiles) +
        ", \"sprites\": " + std::to_string(r.sprites) +
        ", \"layers\": " + std::to_string(d.layers) +
        ", \"background\": " + (d.background ? flag(*d.background) : "null") +
        ", \"layout\": " + (r.rows ? "\"Rows\"" : "\"Columns\"") + ", \"rle\": " + flag(r.rle) +
        ", \"font\": ";
    j += r.font ? "{\"chars\": " + std::to_string(r.font->count) +
                      ", \"first\": " + std::to_string(r.font->first) + "}"
                : "null";
    j += ", \"animation\": ";
    j += r.animBytes ? "{\"entries\": " + std::to_string(*r.animBytes / 2) +
                           ", \"bytes\": " + std::to_string(*r.animBytes) + "}"
                     : "null";
    return j + ", \"dataBytes\": " + std::to_string(r.storedBytes) + "}";
}

} // namespace

cmdline::FlagGroup InfoCommand::flags() {
    return {"info      describes each record of an image file (.img) or CAT file (.cat), one line "
            "each.",
            24,
            {cmdline::Flag::toggle("--json", "the same as one JSON document", [this] {
                 json_ = true;
             }).exactOnly()}};
}

int InfoCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto usage = [&](const std::string& message) {
        err << "pokuimg-cli: " << message << '\n' << usageText();
        return kUsage;
    };
    std::string path;
    cmdline::Syntax syntax;
    syntax.positional = [&path](const std::string& arg) -> cmdline::Taken {
        if (!path.empty()) return cmdline::UsageError{"info takes one FILE"};
        path = arg;
        return cmdline::kTaken;
    };
    const cmdline::FlagGroup table = flags();
    const cmdline::Parsed parsed = cmdline::parseArguments(args, 0, {&table}, syntax);
    if (parsed.error) return usage(parsed.error->text);
    if (path.empty()) return usage("info needs a FILE (.img or .cat)");
    const Result<StoredFile> file = readStoredFile(path);
    if (!file) {
        err << path << ": " << file.message << '\n';
        return kRefused;
    }
    if (!json_) {
        for (size_t i = 0; i < file->records.size(); ++i)
            out << textLine(i, file->records[i]) << '\n';
        return kDone;
    }
    out << "{\n  \"file\": " << jsonString(path) << ",\n  \"records\": [\n";
    for (size_t i = 0; i < file->records.size(); ++i)
        out << jsonRecord(i, file->records[i]) << (i + 1 < file->records.size() ? ",\n" : "\n");
    out << "  ]\n}\n";
    return kDone;
}

} // namespace poku::cli
