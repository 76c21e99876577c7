// pokuimg-cli: the converter without windows. Each sub-command is one small class; `runCli`
// dispatches to them and is what the program's main and the tests call.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace poku::cli {

// Exit codes of pokuimg-cli.
enum Exit { kDone = 0, kUsage = 1, kRefused = 2, kStrict = 3 };

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

const char* usageText();
// A usage error: "pokuimg-cli: MESSAGE" and the usage pointer on `err`; returns kUsage.
int usageError(std::ostream& err, const std::string& message);
const char* versionText();

} // namespace poku::cli
