// Project files: the settings of one conversion and its export as JSON that people read and keep
// with their pictures. Keys are pokuimg-cli flag names; what no flag value can carry (a gamma
// curve, a user sequence, an animation program) is held as itself.
#pragma once

#include "base/json.h"
#include "base/result.h"
#include "pokuimg/core/gamma.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace poku::app {

inline constexpr const char* kProjectFormat = "pokuimg-project";
inline constexpr int kProjectVersion = 1;
inline constexpr const char* kInvalidProject = "Invalid project file!";
// The output format's key: "format" names the file's own format.
inline constexpr const char* kOutputFormatKey = "output-format";
inline constexpr uint64_t kMaxProjectBytes = uint64_t{16} << 20;

// The gamma window's table as "OK" left it.
struct ProjectGamma {
    GammaCurve curve{};
    bool calcDirection = false; // the curve maps calculator values to PC values
    bool generate = false;
    bool view = false;
    bool operator==(const ProjectGamma&) const = default;
};

struct ProjectSequence {
    std::vector<std::string> lines;
    int mode = 1; // 0 BW, 1 Grey
    bool operator==(const ProjectSequence&) const = default;
};

struct Project {
    // The input picture as stored: relative to the project file's folder (or absolute).
    std::optional<std::string> input;
    // The flag settings in file order: a flag's name without its dashes and its value as a
    // string, a whole number, or true and false for a switch and its negation.
    json::Value::Object flags;
    std::optional<ProjectGamma> gamma;
    std::optional<ProjectSequence> sequence;
    std::optional<std::string> anim; // the animation program's text
    bool operator==(const Project&) const = default;
};

// A project from a file's text. A refusal says kInvalidProject and what is wrong (the JSON
// reader's line and column, or the key and the reason).
Result<Project> parseProject(std::string_view text);
// The same from the file at `path`; a file that cannot be read is refused with the system's
// message.
Result<Project> readProject(const std::string& path);

// The file's text: the format and version first, the flags in their order, the content last.
std::string projectText(const Project& project);
// Writes the project to `path` atomically.
Status saveProject(const std::string& path, const Project& project);

// The input picture's path as a project at `projectPath` stores it (relative to its folder),
// and the path a stored input names from the current folder.
std::string storedInputPath(const std::string& projectPath, const std::string& inputPath);
std::string resolvedInputPath(const std::string& projectPath, const std::string& stored);

// The text of a whole number flag value as the project stores it ("12"), else nothing.
std::optional<int64_t> wholeNumberText(std::string_view text);

} // namespace poku::app
