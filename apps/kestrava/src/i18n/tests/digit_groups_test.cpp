#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "i18n/digit_groups.hpp"

TEST(DigitGroups, ACommaBetweenGroupsOfThree) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {100000, "100,000"}, {1234567, "1,234,567"},
        {18446744073709551615ULL, "18,446,744,073,709,551,615"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(kestrava::i18n::digit_groups(n), text) << n;
}
