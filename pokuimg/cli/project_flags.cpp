// Project flags: the command line is read once by the command's own tables to learn what it
// sets; the project's values and those flags are merged (the command line's last) and the
// command runs on the merged flags, so a project means exactly the flags it names.
#include "pokuimg/cli/project_flags.h"

#include "base/file_read.h"
#include "base/result.h"
#include "pokuimg/app/project_file.h"
#include "pokuimg/cli/cli.h"
#include "pokuimg/cli/convert_command.h"
#include "pokuimg/cli/render_command.h"
#include "pokuimg/core/cmu.h"

#include <algorithm>
#include <memory>
#include <set>

namespace poku::cli {
namespace {

// 16 MiB, the bound passed when --save-project reads the animation program named by --anim.
constexpr uint64_t kMaxProgramBytes = 16u << 20;

// The flags of one command split into those a project keeps and the others (outputs, --strict).
template <class Command> struct Tables {
    // On the heap, so that the command's address stays the same when a Tables object is moved and
    // the setters in both groups remain valid. The flags must not be used after their Tables
    // object is gone.
    std::unique_ptr<Command> command = std::make_unique<Command>(); // the setters point here
    cmdline::FlagGroup kept, other;
};

// Copies the flags only; the title and column width of `group` are dropped, as these tables are
// for parsing and not for the help page.
void append(cmdline::FlagGroup& into, const cmdline::FlagGroup& group) {
    into.flags.insert(into.flags.end(), group.flags.begin(), group.flags.end());
}

// Flags that belong to one run and not to its settings.
bool runOnly(const cmdline::Flag& flag) {
    // Looks at the first name only, so the flag must keep "--strict" in front if it gets further
    // names.
    return flag.names.front() == "--strict";
}

// The command's own flags() all go to `other`. The settings, source and, for convert, export flags
// go to `kept` and so become project keys, except for those that runOnly picks out. A flag added
// to one of these groups is thereby stored in projects.
template <class Command> Tables<Command> tablesOf() {
    Tables<Command> t;
    append(t.other, t.command->flags());
    std::vector<cmdline::FlagGroup> groups = {t.command->settings().flags(),
                                              t.command->source().flags()};
    // if constexpr, so that the exportFlags() call is not compiled at all for another Command.
    if constexpr (std::is_same_v<Command, ConvertCommand>)
        groups.push_back(t.command->exportFlags());
    for (const cmdline::FlagGroup& g : groups)
        for (const cmdline::Flag& f : g.flags)
            (runOnly(f) ? t.other : t.kept).flags.push_back(f);
    return t;
}

// The project key of a flag: its name without dashes, a negation's without "no-".
std::string keyOf(const cmdline::Flag& flag) {
    // "--no-gamma-view" and "--gamma-view" both give "gamma-view", so a switch and its negation
    // share one key and the later one replaces the earlier. Only switches lose the "no-"; a flag
    // with a value keeps its full name.
    std::string key = flag.names.front().substr(flag.names.front().find_first_not_of('-'));
    if (flag.kind == cmdline::Flag::Kind::Switch && key.rfind("no-", 0) == 0) key = key.substr(3);
    return key == "format" ? app::kOutputFormatKey : key;
}

// The flag name a key's value stands for.
std::string flagName(const std::string& key, const json::Value& value) {
    // Reverses keyOf: "gamma-view" with false gives "--no-gamma-view", with true "--gamma-view",
    // and a key with a string or number gives the plain "--" name.
    const std::string name = key == app::kOutputFormatKey ? "format" : key;
    return (value.isBool() && !value.asBool() ? "--no-" : "--") + name;
}

// The flag's value as the project stores it: a switch as true or false, a whole number of an
// "N" flag as a number, anything else as its text.
json::Value storedValue(const cmdline::Flag& flag, const std::string& text) {
    // The value comes from the flag's own first name, as a switch passes no text: a name that
    // starts with "--no-" is stored as false.
    if (flag.kind == cmdline::Flag::Kind::Switch)
        return json::Value(flag.names.front().find("--no-") != 0);
    // A text that wholeNumberText can't read falls through and is stored as it is.
    if (flag.valueName == "N")
        if (const auto n = app::wholeNumberText(text)) return json::Value(*n);
    return json::Value(text);
}

// Not for a bool: callers test for that first, since a switch takes no text. A number must be
// whole, as the result of asInteger is used without a test.
std::string valueText(const json::Value& v) {
    if (v.isNumber()) return std::to_string(*v.asInteger());
    return v.asString();
}

// Removes each member with this key and keeps the order of the rest, which is also the order of
// the flags in the final run.
void eraseKey(json::Value::Object& object, const std::string& key) {
    std::erase_if(object, [&](const json::Value::Member& m) { return m.first == key; });
}
// The pointer leads into `object` and is valid only until a member is added or erased.
const json::Value* find(const json::Value::Object& object, const std::string& key) {
    for (const json::Value::Member& m : object)
        if (m.first == key) return &m.second;
    return nullptr;
}

// A project value checked by the flag of `table` it names.
struct Check {
    // The table has no flag for this key, neither the plain name nor its negation; `refusal` is
    // then empty and says nothing about the value.
    bool missing = false;
    std::string refusal; // empty when the value was taken
};
// Checks by really calling the flag's setter, which changes the command behind `table`. So it must
// be given tables made for checking, not those of the command that will run.
Check checkValue(const cmdline::FlagGroup& table, const std::string& key,
                 const json::Value& value) {
    const cmdline::Flag* flag = cmdline::findFlag({&table}, flagName(key, value));
    if (flag == nullptr) {
        // The key with a value of the other kind: a switch without that negation, or a flag
        // with a value given true or false.
        const std::string bare = flagName(key, json::Value(true));
        // Finds the flag under its other spelling, only to word the refusal. If just "--x" exists
        // as a switch, false looks for "--no-x", fails, and ends here with "must be true"; if just
        // "--no-x" exists, true ends with "must be false".
        const cmdline::Flag* named = cmdline::findFlag({&table}, bare);
        if (named == nullptr) named = cmdline::findFlag({&table}, "--no-" + bare.substr(2));
        if (named == nullptr) return {true, {}};
        if (named->kind != cmdline::Flag::Kind::Switch) return {false, "must be a string"};
        return {false, value.isBool() ? (value.asBool() ? "must be false" : "must be true")
                                      : "must be true or false"};
    }
    // The name was found but the kind can still differ: a string given to a switch, or true given
    // to a flag that wants a value.
    const bool isSwitch = flag->kind == cmdline::Flag::Kind::Switch;
    if (isSwitch != value.isBool())
        return {false, isSwitch ? "must be true or false" : "must be a string"};
    // A filled Taken is a refusal, an empty one means that the value was accepted.
    if (const cmdline::Taken refused = flag->set(isSwitch ? std::string() : valueText(value)))
        return {false, refused->text};
    return {};
}

// What the command line gives, read by the command's tables.
struct CommandLine {
    // One entry for each key, the last one given. `other` instead keeps repeated flags in the
    // order they came.
    json::Value::Object kept;
    std::vector<std::pair<std::string, std::optional<std::string>>> other; // name, value
    std::vector<std::string> positionals;
    std::optional<std::string> project, saveProject;
    // Set by a flag with a value among `other`, --strict aside; decides whether the command still
    // runs after --save-project.
    bool hasOutput = false;
};

// Either pointer may be null; the setter then checks the value but stores nothing, which is enough
// for the help page.
cmdline::FlagGroup projectFlags(std::optional<std::string>* project,
                                std::optional<std::string>* save) {
    using cmdline::Flag;
    return {"PROJECT (render and convert):",
            24,
            {Flag::value("--project", "FILE.json",
                         "start from the settings of a project file; flags given\n"
                         "override them, INPUT defaults to the project's picture",
                         [project](const std::string& v) -> cmdline::Taken {
                             if (v.empty()) return cmdline::mustBe("--project", "a file", v);
                             if (project) *project = v;
                             return cmdline::kTaken;
                         })
                 .missing("needs a file name"),
             Flag::value("--save-project", "FILE.json",
                         "write the settings in effect and INPUT as a project first;\n"
                         "without outputs only the project is written",
                         [save](const std::string& v) -> cmdline::Taken {
                             if (v.empty()) return cmdline::mustBe("--save-project", "a file", v);
                             if (save) *save = v;
                             return cmdline::kTaken;
                         })
                 .missing("needs a file name")}};
}

// A prefix test, so that a value joined to the flag name is noticed too. It only chooses the path;
// parseArguments then decides what each argument means. After "--" come positionals, so a file
// named "--project" there doesn't count.
bool mentionsProject(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--") return false;
        if (a.rfind("--project", 0) == 0 || a.rfind("--save-project", 0) == 0) return true;
    }
    return false;
}

template <class Command>
int runWithProject(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   cmdline::Syntax::UnknownJoined unknownJoined) {
    // Without a project flag the command gets its arguments untouched and does its own parsing and
    // reporting.
    if (!mentionsProject(args)) return Command().run(args, out, err);
    const auto usage = [&](const std::string& message) {
        err << "pokuimg-cli: " << message << '\n' << usageText();
        return kUsage;
    };

    // The command line, read by the command's own tables with every value recorded.
    Tables<Command> reading = tablesOf<Command>();
    // The setters below write into `line` by reference, so it has to outlive `all`.
    CommandLine line;
    cmdline::FlagGroup all = projectFlags(&line.project, &line.saveProject);
    // Each flag's own setter runs first and only a value it accepts is recorded, so `line.kept`
    // holds nothing that the command would refuse by itself. Erasing before adding makes the last
    // of several equal keys win.
    for (cmdline::Flag f : reading.kept.flags) {
        // `set` copies the original setter before f.set is replaced; a call through f.set would
        // end up in this lambda again. `flag` is a copy as well, because f is gone after this turn
        // of the loop.
        f.set = [&line, flag = f, set = f.set](const std::string& v) {
            cmdline::Taken taken = set(v);
            if (!taken) {
                const std::string key = keyOf(flag);
                eraseKey(line.kept, key);
                line.kept.emplace_back(key, storedValue(flag, v));
            }
            return taken;
        };
        all.flags.push_back(std::move(f));
    }
    for (cmdline::Flag f : reading.other.flags) {
        f.set = [&line, flag = f, set = f.set](const std::string& v) {
            cmdline::Taken taken = set(v);
            if (!taken) {
                const bool isValue = flag.kind == cmdline::Flag::Kind::Value;
                // A switch is recorded without a value, so that no extra argument follows its name
                // when the line is rebuilt.
                line.other.emplace_back(flag.names.front(),
                                        isValue ? std::optional(v) : std::nullopt);
                if (isValue && flag.names.front() != "--strict") line.hasOutput = true;
            }
            return taken;
        };
        all.flags.push_back(std::move(f));
    }
    cmdline::Syntax syntax;
    syntax.unknownJoined = unknownJoined;
    // Collected without a limit on their number; the command judges that when it reads the merged
    // arguments.
    syntax.positional = [&line](const std::string& a) {
        line.positionals.push_back(a);
        return cmdline::kTaken;
    };
    // The setters have changed only reading.command, which never runs; what counts from here on is
    // the record in `line`.
    const cmdline::Parsed parsed = cmdline::parseArguments(args, 0, {&all}, syntax);
    if (parsed.error) return usage(parsed.error->text);

    // The project's values, each checked by its flag.
    json::Value::Object merged;
    // A project's gamma curve and animation text have no flag that could carry them, so they
    // travel beside `merged` and are handed to the command directly.
    std::optional<GammaTable> gammaTable;
    std::optional<std::string> animText, projectInput;
    if (line.project) {
        const Result<app::Project> project = app::readProject(*line.project);
        if (!project) {
            err << project.message << '\n';
            return kRefused;
        }
        // Each value is checked by this command's flag, or the other command's for its keys.
        Tables<Command> checking = tablesOf<Command>();
        // Both are built, though one is used, because `others` refers into one of them and must
        // stay valid through the loop.
        Tables<RenderCommand> render = tablesOf<RenderCommand>();
        Tables<ConvertCommand> convert = tablesOf<ConvertCommand>();
        const cmdline::FlagGroup& others =
            std::is_same_v<Command, RenderCommand> ? convert.kept : render.kept;
        // A key of this command is checked and merged. A key of the other command only is checked
        // and then left out, so render accepts a project with convert's keys but still refuses a
        // bad value in them. A key that neither knows gives a warning and is skipped.
        for (const auto& [key, value] : project->flags) {
            const Check own = checkValue(checking.kept, key, value);
            const Check other = own.missing ? checkValue(others, key, value) : Check{};
            if (own.missing && other.missing) {
                err << "pokuimg-cli: " << *line.project << ": unknown key '" << key
                    << "' ignored\n";
                continue;
            }
            if (const std::string& why = own.missing ? other.refusal : own.refusal; !why.empty()) {
                err << app::kInvalidProject << " " << key << ": " << why << '\n';
                return kRefused;
            }
            if (!own.missing) merged.emplace_back(key, value);
        }
        if (project->gamma) {
            GammaTable g;
            g.curve = project->gamma->curve;
            // True is stored as direction 0; saving turns it back with curveDirection == 0, so the
            // two places must change together.
            g.curveDirection = project->gamma->calcDirection ? 0 : 1;
            // Comes after the curve and its direction are set, as those are the fields it has to
            // work from.
            deriveGammaTables(g);
            gammaTable = g;
            // A key among the project's flags wins over the same setting in its gamma section.
            if (!find(merged, "gamma-generate"))
                merged.emplace_back("gamma-generate", project->gamma->generate);
            if (!find(merged, "gamma-view"))
                merged.emplace_back("gamma-view", project->gamma->view);
        }
        if (project->sequence) {
            // The lines become the one comma-separated value of a flag: "a" and "b" give "a,b",
            // which splitCommas takes apart again when a project is saved.
            std::string lines;
            for (const std::string& l : project->sequence->lines)
                lines += (lines.empty() ? "" : ",") + l;
            // The lines held in the project replace a sequence file that its flags name.
            eraseKey(merged, "sequence");
            merged.emplace_back("sequence-lines", lines);
            if (!find(merged, "sequence-mode"))
                merged.emplace_back("sequence-mode", project->sequence->mode == 0 ? "bw" : "grey");
        }
        animText = project->anim;
        if (project->input) projectInput = app::resolvedInputPath(*line.project, *project->input);
    }

    // The command line's flags over the project's; a flag replaces the others of its kind.
    for (const auto& [key, value] : line.kept) {
        if (key == "tiles") eraseKey(merged, "tile-size");
        if (key == "tile-size") eraseKey(merged, "tiles");
        // The mode goes as well, since it belonged to the sequence that is being replaced.
        if (key == "sequence" || key == "sequence-lines") {
            eraseKey(merged, "sequence");
            eraseKey(merged, "sequence-lines");
            eraseKey(merged, "sequence-mode");
        }
        // Only --gamma drops the project's table; --gamma-dir and the two gamma switches are
        // applied on top of it.
        if (key == "gamma") gammaTable.reset();
        if (key == "anim") animText.reset();
    }
    for (const auto& [key, value] : line.kept) {
        // Erasing first leaves the command line's value as the only one for its key.
        eraseKey(merged, key);
        merged.emplace_back(key, value);
    }
    std::vector<std::string> positionals = line.positionals;
    // The project's picture is used only when the command line names none.
    if (positionals.empty() && projectInput) positionals.push_back(*projectInput);

    if (line.saveProject) {
        app::Project saved;
        // With several inputs, or none, the project is saved without a picture.
        if (positionals.size() == 1)
            saved.input = app::storedInputPath(*line.saveProject, positionals.front());
        const bool gammaSet = gammaTable || find(merged, "gamma") || find(merged, "gamma-dir") ||
                              find(merged, "gamma-generate") || find(merged, "gamma-view");
        if (gammaSet) {
            // The table as the command's gamma flags leave it.
            SettingsFlags gammaFlags;
            std::vector<std::string> gammaArgs;
            // Only these four keys are turned back into arguments, a switch as its name alone and
            // the others as name and value.
            for (const char* key : {"gamma", "gamma-dir", "gamma-generate", "gamma-view"}) {
                if (const json::Value* v = find(merged, key)) {
                    gammaArgs.push_back(flagName(key, *v));
                    if (!v->isBool()) gammaArgs.push_back(valueText(*v));
                }
            }
            // Before read(), so that the flags work on the project's table, in the same order as
            // in the final run.
            if (gammaTable) gammaFlags.useGammaTable(*gammaTable);
            gammaFlags.read(gammaArgs);
            // A document of one pixel is enough to apply the flags and read the resulting curve
            // and direction back; no picture has to be loaded for saving.
            app::ConversionDocument doc;
            (void)doc.setSourceSize(1, 1);
            if (const Status applied = gammaFlags.apply(doc); !applied) {
                err << applied.message << '\n';
                return kRefused;
            }
            saved.gamma = app::ProjectGamma{doc.gamma().curve, doc.gamma().curveDirection == 0,
                                            doc.settings().gammaGenerate, doc.settings().gammaView};
        }
        const json::Value* sequenceFile = find(merged, "sequence");
        const json::Value* sequenceLines = find(merged, "sequence-lines");
        if (sequenceFile || sequenceLines) {
            app::ProjectSequence s;
            if (sequenceFile) {
                // The file's lines and mode go into the project instead of its name, so the
                // project doesn't need the file later.
                Result<CmuContent> cmu = readCmu(sequenceFile->asString());
                if (!cmu) {
                    err << cmu.message << '\n';
                    return kRefused;
                }
                s.lines = cmu->lines;
                s.mode = cmu->mode;
            } else {
                s.lines = cmdline::splitCommas(sequenceLines->asString());
            }
            // A mode given as a flag wins over the one that came with the lines.
            if (const json::Value* mode = find(merged, "sequence-mode"))
                s.mode = mode->asString() == "bw" ? 0 : 1;
            saved.sequence = std::move(s);
        }
        if (const json::Value* anim = find(merged, "anim")) {
            const Result<Bytes> text = readFileBounded(anim->asString(), kMaxProgramBytes);
            if (!text) {
                err << kUnableToRead << '\n';
                return kRefused;
            }
            saved.anim = std::string(text->begin(), text->end());
        } else {
            // No --anim in effect: pass on the text that the loaded project held, if there was
            // one.
            saved.anim = animText;
        }
        for (const json::Value::Member& m : merged) {
            static const std::set<std::string> content = {
                "gamma",    "gamma-dir",      "gamma-generate", "gamma-view",
                "sequence", "sequence-lines", "sequence-mode",  "anim"};
            // What is stored by content above is not repeated as a flag. A sequence-mode without a
            // sequence has no section to go to, so it is kept as a plain flag.
            if (content.count(m.first) == 0 || (m.first == "sequence-mode" && !saved.sequence) ||
                (m.first.rfind("gamma", 0) == 0 && !saved.gamma))
                saved.flags.push_back(m);
        }
        if (const Status written = app::saveProject(*line.saveProject, saved); !written) {
            err << written.message << '\n';
            return kRefused;
        }
        // A switch such as one in `other` does not count as an output, so on its own it starts no
        // run.
        if (!line.hasOutput) return kDone;
    }

    // The run itself, on the merged flags.
    std::vector<std::string> merge;
    // The project flags are in neither `merged` nor `line.other`, so the command never sees them.
    // A false switch becomes its "--no-" name, anything else a name followed by its value.
    for (const auto& [key, value] : merged) {
        merge.push_back(flagName(key, value));
        if (!value.isBool()) merge.push_back(valueText(value));
    }
    for (const auto& [name, value] : line.other) {
        merge.push_back(name);
        if (value) merge.push_back(*value);
    }
    // Keeps a picture whose name starts with a dash from being read as a flag.
    if (!positionals.empty()) merge.push_back("--");
    merge.insert(merge.end(), positionals.begin(), positionals.end());
    // A new command, because the setters have already changed the ones used for reading and
    // checking.
    Command command;
    // Set before run(), so that gamma flags among the merged arguments are read after the table is
    // in place.
    if (gammaTable) command.settings().useGammaTable(*gammaTable);
    if constexpr (std::is_same_v<Command, ConvertCommand>)
        if (animText) command.useAnimProgram(*animText);
    return command.run(merge, out, err);
}

} // namespace

// For the help page only: with null targets, parsing by this group would check the values and keep
// none.
cmdline::FlagGroup projectHelpFlags() {
    return projectFlags(nullptr, nullptr);
}

// The UnknownJoined choice, which differs between the two commands, is used in the first parse
// here; the merged arguments are then read by the command's own run().
int runRenderWithProject(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
    return runWithProject<RenderCommand>(args, out, err,
                                         cmdline::Syntax::UnknownJoined::UnknownFlag);
}

int runConvertWithProject(const std::vector<std::string>& args, std::ostream& out,
                          std::ostream& err) {
    return runWithProject<ConvertCommand>(args, out, err,
                                          cmdline::Syntax::UnknownJoined::TakesNoValue);
}

} // namespace poku::cli
