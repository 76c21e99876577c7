#include "pokuimg/cli/sequence_command.h"

#include "pokuimg/cli/cli.h"
#include "pokuimg/core/cmu.h"
#include "pokuimg/core/sequence.h"

namespace poku::cli {
namespace {

void printList(std::ostream& out, const char* title, const std::vector<std::string>& lines) {
    out << title << '\n';
    for (const auto& line : lines)
        out << line << '\n';
}

} // namespace

int SequenceCommand::run(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
    int mode = 1;
    std::string savePath;
    std::vector<std::string> lines;
    bool flags = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (flags && a == "--") {
            flags = false;
        } else if (flags && a == "--mode") {
            if (i + 1 >= args.size()) {
                err << "pokuimg-cli: --mode needs bw or grey\n" << usageText();
                return kUsage;
            }
            const std::string& m = args[++i];
            if (m == "bw")
                mode = 0;
            else if (m == "grey")
                mode = 1;
            else {
                err << "pokuimg-cli: --mode must be bw or grey, not '" << m << "'\n" << usageText();
                return kUsage;
            }
        } else if (flags && a == "--save") {
            if (i + 1 >= args.size()) {
                err << "pokuimg-cli: --save needs a file name\n" << usageText();
                return kUsage;
            }
            savePath = args[++i];
        } else if (flags && a.size() > 2 && a.compare(0, 2, "--") == 0) {
            err << "pokuimg-cli: unknown flag '" << a << "'\n" << usageText();
            return kUsage;
        } else {
            lines.push_back(a);
        }
    }

    SequenceRun run = processsequence(lines, mode);
    if (!run.ok()) {
        err << run.status.message << '\n';
        return kRefused;
    }
    printList(out, "[Subdivision]", *run.subdivision);
    printList(out, "[Layer values]", *run.layervalues);
    printList(out, "[Colors]", *run.colors);
    printList(out, "[Overview]", *run.overview);

    if (!savePath.empty()) {
        if (!run.analysis.continuum) {
            err << "Cannot export this emulation sequence cause there is no continuous color "
                   "spectrum!\n";
            return kRefused;
        }
        Status saved = writeCmu(savePath, run.analysis.descriptor());
        if (!saved) {
            err << saved.message << '\n';
            return kRefused;
        }
    }
    return kDone;
}

} // namespace poku::cli
