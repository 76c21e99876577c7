// Turns a program's --help text (on standard input) into a manual page (on standard output), so
// that the installed manual says exactly what --help says.
#include <iostream>
#include <iterator>
#include <string>

namespace {

// One line of text as roff shows it literally: backslashes doubled, and a line that starts with
// a control character ('.' or '\'') protected by a zero-width escape.
std::string roffLine(const std::string& line) {
    std::string out;
    if (!line.empty() && (line[0] == '.' || line[0] == '\'')) out += "\\&";
    for (char c : line) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: manpage_from_help NAME VERSION SUMMARY < HELP > NAME.1\n";
        return 1;
    }
    const std::string name = argv[1], version = argv[2], summary = argv[3];
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');

    std::cout << ".TH " << upper << " 1 \"\" \"" << name << " " << version
              << "\" \"User Commands\"\n"
              << ".SH NAME\n"
              << roffLine(name) << " \\- " << roffLine(summary) << "\n"
              << ".SH DESCRIPTION\n"
              << ".nf\n";
    std::string line;
    while (std::getline(std::cin, line))
        std::cout << roffLine(line) << "\n";
    std::cout << ".fi\n";
    return std::cin.bad() ? 2 : 0;
}
