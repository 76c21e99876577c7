// Reading arguments by a flag table and printing the table's help rows.
#include "base/command_line.h"

#include <charconv>

namespace poku::cmdline {

// Builds the entries of a flag table, reads a program's arguments by that table and lays the same
// entries out as help text. The Flag factories fill an entry and the modifiers adjust it;
// parseArguments then finds entries by name and runs their setters as it goes, so flags read
// before a usage error have already taken effect. Usage errors travel back as values. Setters that
// fill a variable hold a reference to it, so that variable must outlive the table.
UsageError mustBe(std::string_view flag, std::string_view expected, std::string_view value) {
    std::string text(flag);
    text.append(" must be ").append(expected).append(", not '").append(value).append("'");
    return {std::move(text)};
}

Flag Flag::value(std::string name, std::string valueName, std::string help,
                 std::function<Taken(const std::string&)> set) {
    Flag f;
    f.kind = Kind::Value;
    f.names = {std::move(name)};
    f.valueName = std::move(valueName);
    f.help = std::move(help);
    f.set = std::move(set);
    return f;
}

Flag Flag::toggle(std::string name, std::string help, std::function<void()> set) {
    Flag f;
    f.kind = Kind::Switch;
    f.names = {std::move(name)};
    f.help = std::move(help);
    // The wrapper gives a switch the same setter signature as a value flag, so parseArguments can
    // call either alike. The text it ignores is empty, since a switch given a value is refused
    // earlier.
    f.set = [set = std::move(set)](const std::string&) {
        set();
        return kTaken;
    };
    return f;
}

Flag Flag::text(std::string name, std::string valueName, std::string help, std::string& into) {
    return value(std::move(name), std::move(valueName), std::move(help),
                 [&into](const std::string& v) {
                     into = v;
                     return kTaken;
                 });
}

Flag Flag::text(std::string name, std::string valueName, std::string help,
                std::optional<std::string>& into) {
    return value(std::move(name), std::move(valueName), std::move(help),
                 [&into](const std::string& v) {
                     into = v;
                     return kTaken;
                 });
}

Flag Flag::choice(std::string name, std::string valueName, std::string help,
                  std::vector<std::string> keys, std::string expected,
                  std::function<void(size_t)> set) {
    // Copied before the call, because `name` is moved from in the same argument list that builds
    // the lambda, and the order of those two is unspecified.
    std::string flag = name;
    return value(std::move(name), std::move(valueName), std::move(help),
                 [flag = std::move(flag), keys = std::move(keys), expected = std::move(expected),
                  set = std::move(set)](const std::string& v) -> Taken {
                     // The match is exact, and the index passed on follows the order of `keys`, so
                     // reordering the keys changes what `set` receives.
                     for (size_t k = 0; k < keys.size(); ++k)
                         if (v == keys[k]) {
                             set(k);
                             return kTaken;
                         }
                     return mustBe(flag, expected, v);
                 });
}

// A Stop entry has no setter; parseArguments returns before it would call one.
Flag Flag::stop(std::vector<std::string> names, std::string help) {
    Flag f;
    f.kind = Kind::Stop;
    f.names = std::move(names);
    f.help = std::move(help);
    f.joined = false;
    return f;
}

Flag Flag::listed(std::string name, std::string help) {
    Flag f;
    f.kind = Kind::Listed;
    f.names = {std::move(name)};
    f.help = std::move(help);
    f.joined = false;
    return f;
}

Flag Flag::missing(std::string text) && {
    whenMissing = std::move(text);
    return std::move(*this);
}

Flag Flag::exactOnly() && {
    joined = false;
    return std::move(*this);
}

Flag Flag::sharesRow(std::string separator) && {
    rowWithNext = std::move(separator);
    return std::move(*this);
}

Flag Flag::gap(int blanks) && {
    overflowGap = blanks;
    return std::move(*this);
}

// The first match in group order wins. The pointer leads into the caller's group, so it is valid
// only while that group's flags stay in place.
const Flag* findFlag(std::initializer_list<const FlagGroup*> groups, std::string_view name) {
    for (const FlagGroup* group : groups)
        for (const Flag& flag : group->flags) {
            // Listed entries carry no setter, so returning one would make parseArguments call an
            // empty function.
            if (flag.kind == Flag::Kind::Listed) continue;
            for (const std::string& n : flag.names)
                if (n == name) return &flag;
        }
    return nullptr;
}

namespace {

// A lone "-" is an ordinary argument in both shapes.
bool looksLikeFlag(const std::string& arg, Syntax::Shape shape) {
    if (shape == Syntax::Shape::DoubleDash) return arg.size() > 2 && arg.compare(0, 2, "--") == 0;
    return arg.size() > 1 && arg[0] == '-';
}

Parsed failed(std::string text) {
    return {UsageError{std::move(text)}, nullptr};
}

} // namespace

// syntax.positional must be set if an argument may be something other than a flag, since calling
// an empty std::function throws.
Parsed parseArguments(const std::vector<std::string>& args, size_t first,
                      std::initializer_list<const FlagGroup*> groups, const Syntax& syntax) {
    bool flags = true;
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (flags && arg == "--" && syntax.dashDashEndsFlags) {
            // Only the first "--" is dropped; a later one goes to syntax.positional like the rest.
            flags = false;
            continue;
        }
        if (!flags || !looksLikeFlag(arg, syntax.shape)) {
            if (Taken error = syntax.positional(arg)) return {std::move(error), nullptr};
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        // The split is at the first "=", so "--out=a=b" gives the value "a=b", while "-x=1" is
        // looked up whole. "--out=" gives an empty value, which the optional keeps apart from no
        // value at all.
        if (const size_t eq = arg.find('='); arg.compare(0, 2, "--") == 0 && eq != arg.npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        }
        const Flag* flag = findFlag(groups, name);
        // Dropping the match sends a flag that refuses the joined form down the same path as an
        // unknown one.
        if (flag != nullptr && value && !flag->joined) flag = nullptr;
        if (flag == nullptr) {
            if (value && syntax.unknownJoined == Syntax::UnknownJoined::TakesNoValue)
                return failed(name + " takes no value");
            return failed(syntax.unknownFlag + " '" + arg + "'");
        }
        switch (flag->kind) {
        case Flag::Kind::Stop:
            // Later arguments stay unread, and so do any errors in them.
            return {std::nullopt, flag};
        case Flag::Kind::Switch:
            if (value) return failed(name + " takes no value");
            break;
        case Flag::Kind::Value:
            if (!value) {
                if (i + 1 >= args.size()) return failed(name + " " + flag->whenMissing);
                // The next argument is taken whatever it looks like, even "--" or another flag's
                // name, and the loop then passes over it.
                value = args[++i];
            }
            break;
        case Flag::Kind::Listed:
            break; // never found
        }
        if (Taken error = flag->set(value.value_or(std::string())))
            return {std::move(error), nullptr};
    }
    return {};
}

namespace {

std::string synopsis(const Flag& flag) {
    std::string text;
    for (const std::string& name : flag.names)
        text += (text.empty() ? "" : ", ") + name;
    if (!flag.valueName.empty()) text += " " + flag.valueName;
    return text;
}

} // namespace

std::string helpRows(const FlagGroup& group) {
    std::string out = group.heading.empty() ? "" : group.heading + "\n";
    const std::string indent(2 + static_cast<size_t>(group.column), ' ');
    for (size_t i = 0; i < group.flags.size(); ++i) {
        // The row: this flag and every one the one before it shares its row with.
        std::string left = synopsis(group.flags[i]);
        // Advancing `i` here keeps the outer loop from printing the joined flags again. Help texts
        // before the last go inline; only the last flag's help and gap setting shape the help
        // column.
        while (!group.flags[i].rowWithNext.empty() && i + 1 < group.flags.size()) {
            if (!group.flags[i].help.empty()) left += " " + group.flags[i].help;
            left += group.flags[i].rowWithNext + synopsis(group.flags[i + 1]);
            ++i;
        }
        const Flag& last = group.flags[i];
        out += "  " + left;
        if (!last.help.empty()) {
            const size_t column = static_cast<size_t>(group.column);
            // With a column of 24, a left part of 20 characters gets 4 blanks. One of exactly 24
            // counts as too wide, as no blank would be left before the help.
            if (left.size() < column)
                out += std::string(column - left.size(), ' ');
            else if (last.overflowGap > 0)
                out += std::string(static_cast<size_t>(last.overflowGap), ' ');
            else
                out += "\n" + indent;
            for (const char c : last.help)
                out += c == '\n' ? "\n" + indent : std::string(1, c);
        }
        out += "\n";
    }
    return out;
}

std::string usageBlock(std::string_view program, const std::vector<UsageLine>& lines) {
    size_t noteColumn = 0;
    // Synopses without a note are left out, so a long one doesn't push the notes to the right.
    for (const UsageLine& line : lines)
        if (!line.note.empty()) noteColumn = std::max(noteColumn, line.synopsis.size() + 2);
    std::string out;
    for (const UsageLine& line : lines) {
        out += out.empty() ? "usage: " : "       ";
        out += program;
        if (!line.synopsis.empty() || !line.note.empty()) out += " " + line.synopsis;
        // The subtraction can't wrap: a line with a note has itself raised noteColumn to at least
        // its own length plus 2.
        if (!line.note.empty())
            out += std::string(noteColumn - line.synopsis.size(), ' ') + line.note;
        out += "\n";
    }
    return out;
}

std::optional<int64_t> parseWhole(std::string_view text) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // Comparing `ptr` with the end refuses trailing text such as "12x"; a number too large for 64
    // bits is refused through `ec`.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

std::function<Taken(const std::string&)> onePositional(std::string& into, std::string tooMany) {
    return [&into, tooMany = std::move(tooMany)](const std::string& arg) -> Taken {
        // A non-empty `into` is the only sign that an argument was taken, so it must start out
        // empty, and an empty argument doesn't count as one.
        if (!into.empty()) return UsageError{tooMany};
        into = arg;
        return kTaken;
    };
}

std::vector<std::string> splitCommas(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // Without another comma the count is huge and substr cuts it at the end of the text.
        // "a,,b" gives "a", "" and "b", and "a," ends with an empty part.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

} // namespace poku::cmdline
