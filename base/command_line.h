// Command lines read and explained from one table: each flag holds its names, its value's name,
// its help text and what it sets. parseArguments() reads arguments by the table and helpRows()
// prints the table's rows of the help page, so that the two cannot disagree. No Qt.
//
// Adding a subcommand and its flags is a few declarative lines:
//
//   // The options the command reads, and the table that fills them.
//   struct InfoOptions { std::string file; int record = 0; bool json = false; };
//   cmdline::FlagGroup infoFlags(InfoOptions& o) {
//       using cmdline::Flag;
//       return {"info      prints what FILE holds.", 24,
//               {Flag::toggle("--json", "the same as JSON", [&o] { o.json = true; }),
//                Flag::value("--record", "N", "only record N",
//                            [&o](const std::string& v) -> cmdline::Taken {
//                                const auto n = cmdline::parseWhole(v);
//                                if (!n) return cmdline::mustBe("--record", "a number", v);
//                                o.record = static_cast<int>(*n);
//                                return cmdline::kTaken;
//                            })}};
//   }
//   // Reading: other arguments go to `syntax.positional`; the first usage error stops.
//   InfoOptions o;
//   const cmdline::FlagGroup flags = infoFlags(o);
//   cmdline::Syntax syntax;
//   syntax.positional = [&o](const std::string& a) { o.file = a; return cmdline::kTaken; };
//   const cmdline::Parsed parsed = cmdline::parseArguments(args, 0, {&flags}, syntax);
//
// then one entry in the program's list of commands (kCommands in pokuimg/cli/cli.cpp: name,
// usage line, run, help rows), and its rows on the help page come from the same table.
// Flag::missing, exactOnly, sharesRow and gap adjust one entry's message or layout.
//
// Reading rules, the same for every command: "--" ends the flags (unless the syntax says not); a
// value follows as the next argument or, for a flag that allows it, after "=" ("--colors=7"); a
// repeated flag sets again.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace poku::cmdline {

// A usage error's text, without the program's name before it or the usage pointer after it.
struct UsageError {
    std::string text;
};

// What a flag's setter returns: nothing when the value was taken, else the usage error.
using Taken = std::optional<UsageError>;
inline const Taken kTaken = std::nullopt;

// "FLAG must be EXPECTED, not 'VALUE'", the usage error of a malformed value.
UsageError mustBe(std::string_view flag, std::string_view expected, std::string_view value);

struct Flag {
    enum class Kind {
        Switch, // no value
        Value,  // one value
        Stop,   // ends the reading at once (--help): the caller decides what follows
        Listed, // shown in the help only; the reading handles it itself ("--")
    };
    Kind kind = Kind::Switch;
    std::vector<std::string> names; // the first is the one messages name; the help shows all
    std::string valueName;          // "KEY" in "--colors KEY"
    std::string help;               // in the help column; '\n' starts another line there
    std::function<Taken(const std::string& value)> set;
    std::string whenMissing = "needs a value"; // after the name when the value is missing
    bool joined = true;      // also read as "--flag=VALUE"; if not, that form is unknown
    std::string rowWithNext; // the next flag shares this help row, after this separator
    int overflowGap = 0;     // blanks before the help when the row is wider than the column;
                             // 0 puts the help on the next line

    static Flag value(std::string name, std::string valueName, std::string help,
                      std::function<Taken(const std::string&)> set);
    static Flag toggle(std::string name, std::string help, std::function<void()> set);
    // A value flag that keeps its value's text as given.
    static Flag text(std::string name, std::string valueName, std::string help, std::string& into);
    static Flag text(std::string name, std::string valueName, std::string help,
                     std::optional<std::string>& into);
    // A value flag that takes one of `keys` and passes on its index; any other value is
    // "NAME must be EXPECTED, not 'VALUE'".
    static Flag choice(std::string name, std::string valueName, std::string help,
                       std::vector<std::string> keys, std::string expected,
                       std::function<void(size_t)> set);
    static Flag stop(std::vector<std::string> names, std::string help);
    static Flag listed(std::string name, std::string help);

    // Modifiers for the declarations above.
    Flag missing(std::string text) &&;
    Flag exactOnly() &&; // "--flag=VALUE" is not this flag
    Flag sharesRow(std::string separator) &&;
    Flag gap(int blanks) &&;
};

// The flags of one command or one block of the help page, under their heading.
struct FlagGroup {
    std::string heading; // the lines above the rows; empty for none
    int column = 24;     // where the help texts start, counted after the two-blank indent
    std::vector<Flag> flags;
};

// How a command tells flags from other arguments and names unknown ones.
struct Syntax {
    // "-x" and longer are flags, or only "--x" and longer (so that "-2048" is an argument).
    enum class Shape { Dash, DoubleDash } shape = Shape::Dash;
    // What "--unknown=VALUE" is called: an unknown flag (the whole argument) or a switch that
    // "takes no value".
    enum class UnknownJoined {
        UnknownFlag,
        TakesNoValue
    } unknownJoined = UnknownJoined::UnknownFlag;
    std::string unknownFlag = "unknown flag"; // "unknown flag '-x'"
    bool dashDashEndsFlags = true;            // false: "--" is an unknown flag
    std::function<Taken(const std::string&)> positional;
};

struct Parsed {
    std::optional<UsageError> error;
    const Flag* stoppedBy = nullptr; // the Stop flag that ended the reading
};

// Reads args[first...] in order: flags of `groups` by their setters, other arguments by
// `syntax.positional`. Stops at the first usage error or Stop flag.
Parsed parseArguments(const std::vector<std::string>& args, size_t first,
                      std::initializer_list<const FlagGroup*> groups, const Syntax& syntax);

// The flag of `groups` named `name` (not Listed ones), or nothing.
const Flag* findFlag(std::initializer_list<const FlagGroup*> groups, std::string_view name);

// The heading and one row per flag (or per run of flags sharing a row), each line ending "\n".
std::string helpRows(const FlagGroup& group);

// One usage line: the command's synopsis and an optional note; notes line up two blanks after
// the longest synopsis that has one.
struct UsageLine {
    std::string synopsis = {}; // after the program's name; may hold "\n" and its continuation
    std::string note = {};
};
// "usage: PROGRAM LINE" and "       PROGRAM LINE" for the rest.
std::string usageBlock(std::string_view program, const std::vector<UsageLine>& lines);

// Whole numbers as the flags read them: decimal, an optional '-', nothing else.
std::optional<int64_t> parseWhole(std::string_view text);

// A Syntax::positional that keeps the one argument a command takes in `into` and refuses a second
// one with `tooMany` ("info takes one FILE").
std::function<Taken(const std::string&)> onePositional(std::string& into, std::string tooMany);

// Comma-separated parts; an empty text is one empty part.
std::vector<std::string> splitCommas(const std::string& text);

} // namespace poku::cmdline
