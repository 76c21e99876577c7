// The identifier rule of several pictures' names, and the reserved words of the three source
// languages the source writer emits (Pascal and C with the record type "timg" it declares names
// of, the x86 assembler with its directives, operators and registers).
#include "pokuimg/cli/picture_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace poku::cli {
namespace {

// Compared with the name in lower case, as Pascal ignores case, so an entry with a capital letter
// would never match.
constexpr std::array kPascalWords = {"absolute",   "and",
                                     "array",      "asm",
                                     "begin",      "case",
                                     "const",      "constructor",
                                     "destructor", "div",
                                     "do",         "downto",
                                     "else",       "end",
                                     "external",   "file",
                                     "for",        "forward",
                                     "function",   "goto",
                                     "if",         "implementation",
                                     "in",         "inherited",
                                     "inline",     "interface",
                                     "interrupt",  "label",
                                     "mod",        "nil",
                                     "not",        "object",
                                     "of",         "or",
                                     "packed",     "private",
                                     "procedure",  "program",
                                     "public",     "record",
                                     "repeat",     "set",
                                     "shl",        "shr",
                                     "string",     "then",
                                     "timg",       "to",
                                     "type",       "unit",
                                     "until",      "uses",
                                     "var",        "virtual",
                                     "while",      "with",
                                     "xor",        "byte",
                                     "word",       "integer",
                                     "boolean",    "char",
                                     "true",       "false"};

// Compared with the name as it stands, as C tells cases apart: "int" is reserved but "Int" is not.
// Entries such as "_Bool" must therefore keep their exact spelling.
constexpr std::array kCWords = {
    "auto",    "break",  "case",     "char",   "const",    "continue", "default",
    "do",      "double", "else",     "enum",   "extern",   "float",    "for",
    "goto",    "if",     "inline",   "int",    "long",     "register", "restrict",
    "return",  "short",  "signed",   "sizeof", "static",   "struct",   "switch",
    "typedef", "union",  "unsigned", "void",   "volatile", "while",    "timg",
    "far",     "near",   "huge",     "asm",    "_Bool",    "_Complex", "_Imaginary"};

// Matched in lower case like the Pascal words, so "AX" is caught by "ax"; new entries must be in
// lower case too.
constexpr std::array kAssemblerWords = {
    "db",      "dw",     "dd",     "dq",     "dt",   "equ",    "org",   "end",     "proc",  "endp",
    "segment", "ends",   "assume", "offset", "seg",  "ptr",    "byte",  "word",    "dword", "near",
    "far",     "short",  "model",  "code",   "data", "public", "extrn", "include", "macro", "endm",
    "label",   "length", "size",   "type",   "this", "and",    "or",    "xor",     "not",   "shl",
    "shr",     "mod",    "eq",     "ne",     "lt",   "le",     "gt",    "ge",      "ax",    "bx",
    "cx",      "dx",     "si",     "di",     "bp",   "sp",     "al",    "ah",      "bl",    "bh",
    "cl",      "ch",     "dl",     "dh",     "cs",   "ds",     "es",    "ss",      "ip",    "mov",
    "add",     "sub",    "jmp",    "call",   "ret",  "push",   "pop",   "int",     "nop",   "dup"};

// The cast to unsigned char is needed because std::tolower is undefined for the negative values
// that a plain char can hold.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// `word` is a std::string, so == compares the characters and not the pointers. N is deduced, which
// lets the three lists differ in length.
template <size_t N> bool listed(const std::array<const char*, N>& words, const std::string& word) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
}

bool reserved(const std::string& name, NameLanguage language) {
    switch (language) {
    case NameLanguage::Pascal:
        return listed(kPascalWords, lower(name));
    case NameLanguage::C:
        return listed(kCWords, name);
    case NameLanguage::Assembler:
        return listed(kAssemblerWords, lower(name));
    case NameLanguage::None:
        break;
    }
    return false;
}

} // namespace

// The steps depend on their order: the directory goes first, then the extension, then characters
// are replaced, and the finished name is checked last. "art/2 tiles.v1.png" becomes "2
// tiles.v1.png", "2 tiles.v1", "2_tiles_v1" and at last "_2_tiles_v1".
std::string identifierOf(std::string_view path, NameLanguage language) {
    const size_t slash = path.rfind('/');
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Searched only after the directory is cut off, so a dot in a directory name is not taken for
    // an extension. For ".png" the dot is at 0 and nothing remains, which the empty test below
    // turns into "_".
    if (const size_t dot = base.rfind('.'); dot != std::string_view::npos)
        base = base.substr(0, dot);
    std::string name;
    for (const char c : base) {
        // A character of several UTF-8 bytes becomes one underscore, at its first byte.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        // The ranges are spelled out so that the result doesn't depend on the locale, as
        // std::isalnum would.
        const bool kept =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        name += kept ? c : '_';
    }
    // From here on the name has at least one character and doesn't start with a digit.
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) name.insert(0, "_");
    // Tested on the finished name, since replacing characters can itself produce a reserved word.
    // No listed word ends in an underscore, so one is enough: "end.png" gives "end_" in Pascal.
    if (reserved(name, language)) name += '_';
    return name;
}

// `taken` holds the names handed out, suffixes included, so a made-up name can't collide with a
// later file's own. For "a.png", "a_2.png" and "A.bmp" the result is "a", "a_2" and "A_3", because
// "A_2" equals "a_2" when case is ignored.
std::vector<std::string> pictureNames(const std::vector<std::string>& paths,
                                      NameLanguage language) {
    std::vector<std::string> names;
    std::set<std::string> taken; // lower case
    for (const std::string& path : paths) {
        const std::string base = identifierOf(path, language);
        std::string name = base;
        // Each try starts again from `base`, so suffixes don't pile up as in "a_2_3". Only the
        // comparison is in lower case; the returned name keeps its letters.
        for (int n = 2; taken.count(lower(name)) > 0; ++n)
            name = base + "_" + std::to_string(n);
        taken.insert(lower(name));
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace poku::cli
