// The sequence command: the sequence window's "Process" and "Save sequence" without windows.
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

// The setters write into this object through `this`, so the table is only good while the command
// lives. run() builds it and uses it within one call.
cmdline::FlagGroup SequenceCommand::flags() {
    using cmdline::Flag;
    return {"sequence  processes a buffer sequence as the sequence window's \"Process\" does, one\n"
            "          LINE per argument ('$0800'), and prints [Subdivision], [Layer values],\n"
            "          [Colors] and [Overview].",
            24,
            {Flag::choice("--mode", "bw|grey", "the window's Mode (default grey)", {"bw", "grey"},
                          "bw or grey", [this](size_t k) { mode_ = static_cast<int>(k); })
                 .missing("needs bw or grey")
                 .exactOnly(),
             Flag::text("--save", "FILE.cmu", "also write the sequence as a CMU file", savePath_)
                 .missing("needs a file name")
                 .exactOnly(),
             Flag::listed("--", "ends the flags: later arguments are lines, even \"-2048\"")}};
}

// Bad arguments end in kUsage, a sequence or file that cannot be processed in kRefused. The lists
// are printed before saving is tried, so a refused save still leaves all four on `out`.
int SequenceCommand::run(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
    // Only "--x" is a flag, so that a line such as "-2048" needs no "--" before it.
    cmdline::Syntax syntax;
    syntax.shape = cmdline::Syntax::Shape::DoubleDash;
    // Arguments that are not flags land in lines_ in the order given, unchecked here;
    // processSequence judges them together later.
    syntax.positional = [this](const std::string& line) {
        lines_.push_back(line);
        return cmdline::kTaken;
    };
    const cmdline::FlagGroup table = flags();
    if (const cmdline::Parsed parsed = cmdline::parseArguments(args, 0, {&table}, syntax);
        parsed.error) {
        err << "pokuimg-cli: " << parsed.error->text << '\n' << usageText();
        return kUsage;
    }
    SequenceRun run = processSequence(lines_, mode_);
    if (!run.ok()) {
        err << run.status.message << '\n';
        return kRefused;
    }
    // The four results are dereferenced without a test of their own, so these calls must stay
    // behind the ok() check.
    printList(out, "[Subdivision]", *run.subdivision);
    printList(out, "[Layer values]", *run.layerValues);
    printList(out, "[Colors]", *run.colors);
    printList(out, "[Overview]", *run.overview);

    // A continuous spectrum is demanded only for saving: without --save, a sequence lacking one is
    // still listed and the command returns kDone.
    if (!savePath_.empty()) {
        if (!run.analysis.continuum) {
            err << "Cannot export this emulation sequence cause there is no continuous color "
                   "spectrum!\n";
            return kRefused;
        }
        Status saved = writeCmu(savePath_, run.analysis.descriptor());
        if (!saved) {
            err << saved.message << '\n';
            return kRefused;
        }
    }
    return kDone;
}

} // namespace poku::cli
