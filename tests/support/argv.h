// A program's argument vector as main receives it, built by a test: argc, then argv[0] to
// argv[argc - 1] as writable C strings and a null pointer after them.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace poku::test {

class Argv {
  public:
    // `program` becomes argv[0], `args` follow it in order.
    Argv(std::string program, const std::vector<std::string>& args) {
        words_.push_back(std::move(program));
        words_.insert(words_.end(), args.begin(), args.end());
        for (std::string& word : words_)
            pointers_.push_back(word.data());
        pointers_.push_back(nullptr);
    }
    Argv(const Argv&) = delete;
    Argv& operator=(const Argv&) = delete;

    int argc() const { return static_cast<int>(words_.size()); }
    char** argv() { return pointers_.data(); }

  private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
};

} // namespace poku::test
