// The info command: what the readers found in each record, as text lines or as JSON.
#include "pokuimg/cli/info_command.h"

#include "base/json.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/core/settings.h"
#include "pokuimg/readback/decode.h"
#include "pokuimg/readback/stored_file.h"

#include <optional>

namespace poku::cli {

namespace {

using namespace poku::readback;

// Records count from 0 in memory and from 1 in the output, here and in the JSON "index".
std::string textLine(size_t index, const StoredRecord& r) {
    return std::to_string(index + 1) + ": " + recordSummary(r);
}

// Each record gets the same set of keys. One without a font, an animation or a background keeps
// the key with a default json::Value, so a reader of the JSON need not test whether a key exists.
json::Value jsonRecord(size_t index, const StoredRecord& r) {
    const RecordLayers d = recordLayers(r);
    json::Value::Array modes, counts;
    // modeItems holds indexes into colorModeItems(); the JSON carries the texts found there
    // instead of the numbers.
    for (int item : r.modeItems)
        modes.emplace_back(colorModeItems()[static_cast<size_t>(item)]);
    for (int count : r.userColorCounts)
        counts.emplace_back(count);
    json::Value font, animation;
    if (r.font) font = json::Value::Object{{"chars", r.font->count}, {"first", r.font->first}};
    // An entry takes two bytes, so 64 stored bytes are reported as 32 entries.
    if (r.animBytes)
        animation = json::Value::Object{{"entries", *r.animBytes / 2}, {"bytes", *r.animBytes}};
    return json::Value::Object{
        {"index", static_cast<int64_t>(index + 1)},
        {"format", kindName(r.kind)},
        {"mode", modeText(r)},
        {"modeItems", std::move(modes)},
        {"userColors", std::move(counts)},
        {"modeKnown", !modeNeedsChoice(r)},
        {"tileWidth", r.tileWidth},
        {"tileHeight", r.tileHeight},
        {"margin", r.margin},
        {"tiles", r.tiles},
        {"sprites", r.sprites},
        {"layers", d.layers},
        {"background", d.background ? json::Value(*d.background) : json::Value()},
        {"layout", r.rows ? "Rows" : "Columns"},
        {"rle", r.rle},
        {"font", std::move(font)},
        {"animation", std::move(animation)},
        {"dataBytes", static_cast<int64_t>(r.storedBytes)},
    };
}

} // namespace

// The setter captures `this`, so the group may be used only while this InfoCommand lives at the
// same address.
cmdline::FlagGroup InfoCommand::flags() {
    return {"info      describes each record of an image file (.img) or CAT file (.cat), one line "
            "each.",
            24,
            {cmdline::Flag::toggle("--json", "the same as one JSON document", [this] {
                 json_ = true;
             }).exactOnly()}};
}

// Parsing fills `path` and json_ through the setters, so both are read only after parseArguments
// returns without an error. Bad arguments end in the usage error and an unreadable file in
// kRefused, in both cases before anything is written to `out`.
int InfoCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto usage = [&err](const std::string& message) { return usageError(err, message); };
    std::string path;
    cmdline::Syntax syntax;
    syntax.positional = cmdline::onePositional(path, "info takes one FILE");
    const cmdline::FlagGroup table = flags();
    const cmdline::Parsed parsed = cmdline::parseArguments(args, 0, {&table}, syntax);
    if (parsed.error) return usage(parsed.error->text);
    // An empty path means that no FILE was given, or that it was given as an empty argument.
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
    // All records are gathered before the one write, because they form a single document; a file
    // with no records gives an empty array.
    json::Value::Array records;
    for (size_t i = 0; i < file->records.size(); ++i)
        records.push_back(jsonRecord(i, file->records[i]));
    out << json::write(json::Value::Object{{"file", path}, {"records", std::move(records)}});
    return kDone;
}

} // namespace poku::cli
