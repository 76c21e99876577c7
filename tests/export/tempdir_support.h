// The export tests' fixture: a fresh temporary folder per test and whole-file helpers.
#pragma once

#include "base/atomic_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace poku::testing {

class TempDir : public ::testing::Test {
  protected:
    void TearDown() override { setSaveFaultHook({}); }

    std::string path(const std::string& name) const { return folder_.file(name); }

    static Bytes readAll(const std::string& p) { return test::readFileBytes(p); }
    static void writeAll(const std::string& p, const Bytes& b) { test::writeFileBytes(p, b); }
    // Names in the folder, so a test can tell that no temporary file was left behind.
    std::vector<std::string> entries() const { return folder_.entries(); }

    test::TempDir folder_{"poku-export"};
    const std::filesystem::path& dir_ = folder_.path();
};

} // namespace poku::testing
