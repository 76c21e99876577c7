// An ExportPrompts for tests: answers come from queues and every question is recorded.
#pragma once

#include "pokuimg/export/prompts.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace poku::testing {

// Each override records the question and its arguments first and then takes its answer, so a test
// sets up only the answers it cares about and reads the records after the call.
class ScriptedPrompts : public ExportPrompts {
  public:
    std::deque<bool> warningAnswers;   // default when empty: true
    std::deque<bool> overwriteAnswers; // default: true
    // Not a queue: every save question gets this same answer, and it stays nullopt until a test
    // sets it.
    std::optional<std::string> saveAnswer;
    // A nullopt element and an empty queue give the same answer.
    std::deque<std::optional<std::string>> nameAnswers; // default: cancelled

    std::vector<WarningList> warningsShown;
    std::vector<WarningList> overwritesShown;
    std::vector<std::string> filters;
    std::vector<std::string> nameCaptions;
    std::vector<std::string> nameDefaults;
    std::vector<std::string> messages;
    // Every question in the order asked: "warnings", "save", "overwrite", "name", "message".
    std::vector<std::string> order;

    bool confirmWarnings(const WarningList& list) override {
        order.push_back("warnings");
        warningsShown.push_back(list);
        return pop(warningAnswers, true);
    }
    std::optional<std::string> saveName(const std::string& filter) override {
        order.push_back("save");
        filters.push_back(filter);
        return saveAnswer;
    }
    bool confirmOverwrite(const WarningList& list) override {
        order.push_back("overwrite");
        overwritesShown.push_back(list);
        return pop(overwriteAnswers, true);
    }
    std::optional<std::string> askName(const std::string& caption,
                                       const std::string& initial) override {
        order.push_back("name");
        nameCaptions.push_back(caption);
        nameDefaults.push_back(initial);
        // The fallback is spelled out in full because pop deduces T from both arguments, and a
        // bare std::nullopt would not match.
        return pop(nameAnswers, std::optional<std::string>());
    }
    void message(const std::string& text) override {
        order.push_back("message");
        messages.push_back(text);
    }

  private:
    // The front element is copied before pop_front destroys it.
    template <class T> static T pop(std::deque<T>& q, T fallback) {
        if (q.empty()) return fallback;
        T v = q.front();
        q.pop_front();
        return v;
    }
};

} // namespace poku::testing
