// Project files read and written: every key's type is checked here, a flag's value is the
// caller's to check against its flag (the window's controls, the command line's table).
#include "pokuimg/app/project_file.h"

#include "base/atomic_file.h"
#include "base/file_read.h"
#include "pokuimg/core/settings.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace poku::app {
namespace {

// The refusal in readSequence spells this limit out as "64", so the two must change together.
constexpr size_t kMaxSequenceLines = 64;

// The filters' keys, in the order of kFilterRanges.
constexpr std::array<const char*, kFilterCount> kFilterKeys = {
    "brightness", "contrast", "contrast-mid", "red", "green", "blue"};

// Puts the key between the fixed opening and the reason, as in "Invalid project file! version:
// must be 1". Callers pass the bare key, or "(top)" when the root itself is refused.
Result<Project> invalid(const std::string& key, const std::string& reason) {
    return Result<Project>::failure(std::string(kInvalidProject) + " " + key + ": " + reason);
}

// Reads the gamma object; the reason it is refused otherwise.
std::optional<std::string> readGamma(const json::Value& v, ProjectGamma& g) {
    // Members are written into g as they are checked, so a refusal can leave g half filled.
    // parseProject therefore hands in a local object and copies it to the project only on success.
    if (!v.isObject()) return "must be an object with curve, dir, generate and view";
    const json::Value* curve = v.find("curve");
    // The curve is the one required member. Without dir, generate or view the defaults of
    // ProjectGamma stay.
    if (curve == nullptr || !curve->isArray() || curve->asArray().size() != g.curve.size())
        return "curve must be an array of 256 numbers";
    for (size_t k = 0; k < g.curve.size(); ++k) {
        const json::Value& point = curve->asArray()[k];
        if (!point.isNumber() || !std::isfinite(point.asNumber()))
            return "curve must be an array of 256 numbers";
        // Only the type and finiteness are checked here; a point outside the curve's usual range
        // is taken as it is.
        g.curve[k] = point.asNumber();
    }
    const json::Value* dir = v.find("dir");
    if (dir != nullptr) {
        if (!dir->isString() || (dir->asString() != "pc" && dir->asString() != "calc"))
            return "dir must be pc or calc";
        g.calcDirection = dir->asString() == "calc";
    }
    // Each pair carries a pointer to the field, so the loop's copy of the pair still writes
    // through to g.
    for (auto [name, into] : {std::pair{"generate", &g.generate}, std::pair{"view", &g.view}}) {
        const json::Value* b = v.find(name);
        if (b == nullptr) continue;
        if (!b->isBool()) return std::string(name) + " must be true or false";
        *into = b->asBool();
    }
    // Refusing unknown members keeps a misspelt optional one, such as "veiw", from silently
    // leaving the default in force.
    for (const auto& [key, unused] : v.asObject())
        if (key != "curve" && key != "dir" && key != "generate" && key != "view")
            return "unknown member '" + key + "'";
    return std::nullopt;
}

// Works like readGamma: s may be half filled on a refusal and is then dropped. A missing mode
// leaves the default 1, which is grey.
std::optional<std::string> readSequence(const json::Value& v, ProjectSequence& s) {
    if (!v.isObject()) return "must be an object with lines and mode";
    const json::Value* lines = v.find("lines");
    if (lines == nullptr || !lines->isArray() || lines->asArray().size() > kMaxSequenceLines)
        return "lines must be an array of at most 64 strings";
    for (const json::Value& line : lines->asArray()) {
        // The flag "sequence-lines" holds the same lines joined by commas, so a line with a comma
        // in it could not be told from two lines.
        if (!line.isString() || line.asString().find(',') != std::string::npos)
            return "lines must be strings without commas";
        s.lines.push_back(line.asString());
    }
    if (const json::Value* mode = v.find("mode")) {
        if (!mode->isString() || (mode->asString() != "bw" && mode->asString() != "grey"))
            return "mode must be bw or grey";
        s.mode = mode->asString() == "bw" ? 0 : 1;
    }
    for (const auto& [key, unused] : v.asObject())
        if (key != "lines" && key != "mode") return "unknown member '" + key + "'";
    return std::nullopt;
}

} // namespace

std::optional<int64_t> wholeNumberText(std::string_view text) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // Writing the number back and comparing accepts one spelling per value: "12" and "-3" pass,
    // while "012" and "-0" parse but differ from "12" and "0". The end check refuses "12x", and a
    // number beyond int64_t sets ec.
    if (ec != std::errc() || ptr != end || text.empty() || std::to_string(v) != text)
        return std::nullopt;
    return v;
}

// Checks the format and version before any other key, so a foreign file is refused for what it is
// and not for its first odd key. The first fault found ends the reading, and no partial project is
// returned.
Result<Project> parseProject(std::string_view text) {
    Result<json::Value> parsed = json::parse(text);
    if (!parsed)
        return Result<Project>::failure(std::string(kInvalidProject) + " " + parsed.message);
    const json::Value& root = *parsed;
    if (!root.isObject()) return invalid("(top)", "must be an object");
    const json::Value* format = root.find("format");
    if (format == nullptr || !format->isString() || format->asString() != kProjectFormat)
        return invalid("format", std::string("must be \"") + kProjectFormat + "\"");
    const json::Value* version = root.find("version");
    if (version == nullptr || version->asInteger() != std::optional<int64_t>(kProjectVersion))
        return invalid("version", "must be " + std::to_string(kProjectVersion));

    Project project;
    for (const auto& [key, value] : root.asObject()) {
        // Both were checked above and projectText writes them itself; kept as flags they would
        // appear twice in a saved file.
        if (key == "format" || key == "version") continue;
        if (key == "input") {
            if (!value.isString() || value.asString().empty())
                return invalid(key, "must be a file name");
            project.input = value.asString();
        } else if (key == "gamma" && value.isObject()) {
            // Only an object lands here. "gamma" with a string falls through to the flags, where
            // it names a preset or a GMC file; "sequence" and "anim" are split the same way
            // between content and file name.
            ProjectGamma g;
            if (const auto why = readGamma(value, g)) return invalid(key, *why);
            project.gamma = g;
        } else if (key == "sequence" && value.isObject()) {
            ProjectSequence s;
            if (const auto why = readSequence(value, s)) return invalid(key, *why);
            project.sequence = std::move(s);
        } else if (key == "anim" && value.isObject()) {
            // The size test refuses members beside "text", as the unknown member checks do for
            // gamma and sequence.
            const json::Value* program = value.find("text");
            if (program == nullptr || !program->isString() || value.asObject().size() != 1)
                return invalid(key, "must be an object with the program's text");
            project.anim = program->asString();
        } else if (value.isString() || value.isBool()) {
            project.flags.emplace_back(key, value);
        } else if (value.isNumber()) {
            // A fraction such as 1.5 yields no integer. No flag takes one, so it is refused here
            // for all keys, even those this reader does not know.
            if (!value.asInteger()) return invalid(key, "must be a whole number");
            project.flags.emplace_back(key, value);
        } else {
            return invalid(key, "must be a string, a whole number, true or false");
        }
        // The filters' ranges are those of their scroll bars.
        for (size_t k = 0; k < kFilterKeys.size(); ++k) {
            if (key != kFilterKeys[k]) continue;
            // A filter may be stored as 10 or as "10", and both forms meet the same range test.
            // The value is already in project.flags by now, which is harmless because a refusal
            // discards the project.
            const std::optional<int64_t> n =
                value.isString() ? wholeNumberText(value.asString()) : value.asInteger();
            const FilterRange& r = kFilterRanges[k];
            if (!n || *n < r.minimum || *n > r.maximum)
                return invalid(key, "must be a whole number from " + std::to_string(r.minimum) +
                                        " to " + std::to_string(r.maximum));
        }
    }
    return Result<Project>::of(std::move(project));
}

// The size limit, 16 << 20 or 16777216 bytes, holds while reading, before any JSON is parsed. The
// view passed on borrows from bytes, which lives until parseProject has returned.
Result<Project> readProject(const std::string& path) {
    const Result<Bytes> bytes = readFileBounded(path, kMaxProjectBytes);
    if (!bytes) return Result<Project>::failure(bytes.message);
    return parseProject(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::string projectText(const Project& project) {
    json::Value::Object root;
    root.emplace_back("format", kProjectFormat);
    root.emplace_back("version", kProjectVersion);
    if (project.input) root.emplace_back("input", *project.input);
    // Flags go out unchecked and in their own order. They must not hold "gamma", "sequence" or
    // "anim" when the member of that name is set, or the key would be written twice.
    for (const auto& member : project.flags)
        root.push_back(member);
    if (project.gamma) {
        json::Value::Array curve(project.gamma->curve.begin(), project.gamma->curve.end());
        root.emplace_back("gamma",
                          json::Value::Object{{"curve", std::move(curve)},
                                              {"dir", project.gamma->calcDirection ? "calc" : "pc"},
                                              {"generate", project.gamma->generate},
                                              {"view", project.gamma->view}});
    }
    // A mode other than 0 is written as "grey", so the text is one of the two words readSequence
    // accepts.
    if (project.sequence) {
        json::Value::Array lines(project.sequence->lines.begin(), project.sequence->lines.end());
        root.emplace_back(
            "sequence", json::Value::Object{{"lines", std::move(lines)},
                                            {"mode", project.sequence->mode == 0 ? "bw" : "grey"}});
    }
    if (project.anim) root.emplace_back("anim", json::Value::Object{{"text", *project.anim}});
    return json::write(json::Value(std::move(root)));
}

Status saveProject(const std::string& path, const Project& project) {
    return saveFileAtomic(path, projectText(project));
}

std::string storedInputPath(const std::string& projectPath, const std::string& inputPath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::absolute(fs::path(projectPath), ec).parent_path();
    const fs::path input = fs::absolute(fs::path(inputPath), ec).lexically_normal();
    if (ec) return inputPath;
    // The comparison works on the path texts alone and does not follow links on disk. With the
    // project in /a/p and the input /a/pics/b.png the result is ../pics/b.png.
    const fs::path relative = input.lexically_relative(folder.lexically_normal());
    // The relative path is empty when none exists, as between two Windows drives; the absolute one
    // is stored then. The generic form uses forward slashes, which keeps the file readable on
    // other systems.
    return relative.empty() ? input.generic_string() : relative.generic_string();
}

std::string resolvedInputPath(const std::string& projectPath, const std::string& stored) {
    namespace fs = std::filesystem;
    const fs::path input(stored);
    if (input.is_absolute()) return stored;
    // A bare project name such as "x.json" has an empty parent, and the stored path is then used
    // as it stands, relative to the current folder.
    const fs::path folder = fs::path(projectPath).parent_path();
    // For p/x.json and ../b.png this gives b.png. Normalizing also drops a leading "./", so the
    // guard against '-' has to come after it.
    std::string path = (folder / input).lexically_normal().string();
    // A relative name starting with '-' would read as a flag.
    if (!path.empty() && path[0] == '-') path = "./" + path;
    return path;
}

} // namespace poku::app
