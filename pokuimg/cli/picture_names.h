// The data names of the pictures of one convert run with several INPUTs: each picture's file name
// made an identifier of the output language, unique in the run ignoring letter case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace poku::cli {

// The language the names appear in: its reserved words get a trailing underscore.
enum class NameLanguage { None, Pascal, C, Assembler };

// `path`'s file name without its last extension, every character (UTF-8) other than an ASCII
// letter, digit or underscore made an underscore, a leading digit preceded by one, a reserved word
// of `language` followed by one. Never empty.
std::string identifierOf(std::string_view path, NameLanguage language);

// identifierOf() of each path, in order; a name equal to an earlier one ignoring letter case
// gets "_2", "_3", ... (the first suffix that makes it unique).
std::vector<std::string> pictureNames(const std::vector<std::string>& paths, NameLanguage language);

} // namespace poku::cli
