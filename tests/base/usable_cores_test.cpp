// usableCores counts the processors the affinity mask allows, not the machine's.
#include "base/usable_cores.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace poku {
namespace {

TEST(UsableCores, FollowsTheAffinityMask) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(usableCores(), CPU_COUNT(&all));
    // Down to the first allowed processor, then back.
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int limited = usableCores();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(limited, 1);
}

} // namespace
} // namespace poku
