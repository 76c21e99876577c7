#include "pokuimg/cli/cli.h"

#include "pokuimg/cli/convert_command.h"
#include "pokuimg/cli/render_command.h"
#include "pokuimg/cli/sequence_command.h"
#include "pokuimg/cli/settings_flags.h"

#include <string>

namespace poku::cli {

const char* usageText() {
    static const std::string text =
        std::string("usage: pokuimg-cli sequence [--mode bw|grey] [--save FILE.cmu] [--] LINE...\n"
                    "       pokuimg-cli render INPUT [SETTINGS] [--preview OUT.bmp|.png] [--image OUT.bin] [--mlc-order]\n"
                    "       pokuimg-cli convert INPUT [SETTINGS] [EXPORT] -o OUTPUT\n"
                    "       pokuimg-cli --help | --version\n") +
        kSettingsUsage + kExportUsage;
    return text.c_str();
}

const char* versionText() { return "pokuimg-cli 2.0\n"; }

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) {
        err << usageText();
        return kUsage;
    }
    const std::string& command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "--help" || command == "-h") {
        out << usageText();
        return kDone;
    }
    if (command == "--version") {
        out << versionText();
        return kDone;
    }
    if (command == "sequence") return SequenceCommand().run(rest, out, err);
    if (command == "render") return RenderCommand().run(rest, out, err);
    if (command == "convert") return ConvertCommand().run(rest, out, err);
    err << "pokuimg-cli: unknown command '" << command << "'\n" << usageText();
    return kUsage;
}

} // namespace poku::cli
