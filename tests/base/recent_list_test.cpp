// The recent list's rules: the latest first, each entry once, no empty entry, at most eight.
#include "base/recent_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using List = std::vector<std::string>;

List numbered(int from, int to) {
    List list;
    for (int i = from; i <= to; ++i)
        list.push_back(std::to_string(i));
    return list;
}

TEST(RecentList, PutFirstMovesUpAndDropsTheOldest) {
    List list;
    for (int i = 1; i <= 10; ++i)
        poku::recent::putFirst(list, std::to_string(i));
    EXPECT_EQ(list, (List{"10", "9", "8", "7", "6", "5", "4", "3"}));
    poku::recent::putFirst(list, std::string("5")); // once, at the top
    EXPECT_EQ(list, (List{"5", "10", "9", "8", "7", "6", "4", "3"}));
    poku::recent::putFirst(list, std::string());
    EXPECT_EQ(list.front(), "5");
    poku::recent::remove(list, std::string("9"));
    poku::recent::remove(list, std::string("absent"));
    EXPECT_EQ(list, (List{"5", "10", "8", "7", "6", "4", "3"}));
}

TEST(RecentList, TidyMendsAListReadBack) {
    const struct {
        List read, kept;
    } cases[] = {
        {{}, {}},
        {{"a", "", "b", ""}, {"a", "b"}},
        {{"a", "b", "a", "c", "b"}, {"a", "b", "c"}},
        {numbered(1, 12), numbered(1, 8)},
        // Repeats do not count against the eight.
        {{"1", "1", "2", "2", "3", "4", "5", "6", "7", "8", "9"}, numbered(1, 8)},
    };
    for (const auto& c : cases) {
        List list = c.read;
        poku::recent::tidy(list);
        EXPECT_EQ(list, c.kept);
    }
}

} // namespace
