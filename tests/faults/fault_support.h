// Shared pieces of the fault tests: a scratch folder per test, whole-file helpers, scripted export
// answers, a file that shrinks right after a reader has taken its size, and checks run in a child
// process under a time limit and a lowered address-space limit.
#pragma once

#include "base/atomic_file.h"
#include "base/picture.h"
#include "base/result.h"
#include "pokuimg/export/prompts.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace poku::faults {

namespace fs = std::filesystem;

Bytes readAll(const fs::path& p);
void writeAll(const fs::path& p, const Bytes& content);
Bytes bytesOf(const std::string& text);
// The names in a folder, sorted; a temporary file left behind shows up here.
std::vector<std::string> entries(const fs::path& folder);
// The permission bits of a file (links followed).
unsigned modeOf(const fs::path& p);

// A fresh folder per test, removed afterwards together with any fault hook or armed shrink.
class ScratchFolder : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::optional<poku::test::TempDir> folder_;
    fs::path dir_;
};

// Export answers: the save name, "Export image -->" on every warning and overwrite question, the
// default for every name prompt; every message is kept.
class ScriptedPrompts : public ExportPrompts {
  public:
    std::optional<std::string> saveAnswer;
    std::vector<std::string> messages;

    bool confirmWarnings(const WarningList&) override { return true; }
    std::optional<std::string> saveName(const std::string&) override { return saveAnswer; }
    bool confirmOverwrite(const WarningList&) override { return true; }
    std::optional<std::string> askName(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void message(const std::string& text) override { messages.push_back(text); }
};

// One export run of a 16 x 8 black-and-white picture in `format` to `path`, as the main window's
// "Export image -->" with "Append file" as given. Success, or the messages the run showed.
Status exportTo(const std::string& path, const std::string& format, bool append);

// The next fstat of the file at `path` (the same inode) cuts the file to `size` bytes just after
// its size was taken, as if another program shrank it between the reader's check and its read.
void shrinkAfterStat(const std::string& path, off_t size);
bool shrinkHappened();
void disarmShrink();

// Runs `body` in a child process that is stopped after `seconds` and whose address space may grow
// by at most `headroom` bytes (0: no limit). "passed" when body returned true, else what happened.
std::string inChild(const std::function<bool()>& body, unsigned seconds, uint64_t headroom = 0);

// A file of `size` bytes that takes no disk space, starting with `head`.
void writeSparse(const fs::path& p, const Bytes& head, uint64_t size);

} // namespace poku::faults
