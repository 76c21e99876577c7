// The rules of a "recently loaded" list that both programs keep: the latest first, each entry
// once, no empty entry, at most kRecentCount. Works on any list of strings (QStringList or
// std::vector<std::string>), so that it needs no toolkit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace poku::recent {

// The most entries a recent list holds, in either program.
inline constexpr std::ptrdiff_t kRecentCount = 8;

// `list` as it may be kept: empty entries and later repeats dropped, cut to kRecentCount. A list
// read back from a settings file the user may have edited goes through this first.
template <typename List> void tidy(List& list) {
    using Entry = typename List::value_type;
    List kept;
    for (const Entry& entry : list) {
        if (std::ssize(kept) == kRecentCount) break;
        if (entry == Entry() || std::find(kept.begin(), kept.end(), entry) != kept.end()) continue;
        kept.push_back(entry);
    }
    list = std::move(kept);
}

// Removes every copy of `entry`.
template <typename List, typename Entry> void remove(List& list, const Entry& entry) {
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}

// `entry` becomes the first, once; the oldest entries beyond kRecentCount drop off.
template <typename List, typename Entry> void putFirst(List& list, const Entry& entry) {
    remove(list, entry);
    list.insert(list.begin(), entry);
    tidy(list);
}

} // namespace poku::recent
