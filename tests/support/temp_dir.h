// Test support shared by every test program: a fresh temporary folder per test (unique even when
// ctest runs the cases of one program side by side) and whole-file read and write helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace poku::test {

// A new empty folder under the system's temporary folder, removed with everything in it when the
// object goes.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "poku");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // The names in the folder, sorted, so that a test can tell no temporary file was left.
    std::vector<std::string> entries() const;

  private:
    std::filesystem::path path_;
};

// A TempDir that is the process's working folder while it lives.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::string& prefix = "poku");
    ~WorkingFolder();
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    std::string file(const std::string& name) const { return dir_.file(name); }

  private:
    std::filesystem::path previous_;
    TempDir dir_;
};

// The whole content of a file (empty when it cannot be read).
std::vector<uint8_t> readFileBytes(const std::string& path);
std::string readFileText(const std::string& path);
// Replaces the file's content (plain writes, for composing test inputs).
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void writeFileText(const std::string& path, const std::string& text);

} // namespace poku::test
