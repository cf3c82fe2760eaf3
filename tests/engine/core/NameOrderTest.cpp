#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/NameOrder.h"

using rl::CompareNames;

namespace {

TEST(NameOrder, DigitsBeforeLettersCaseIgnoredFirstLowercaseOnATie) {
    std::vector<std::string> names = {"b", "9", "Track2", "A", "10", "a", "track10", "B", "ab", "Aa", "track2", "", "_x"};
    std::sort(names.begin(), names.end(), rl::NameOrder{});
    EXPECT_EQ(names, (std::vector<std::string>{"", "_x", "10", "9", "a", "A", "Aa", "ab", "b", "B", "track10", "track2",
                                               "Track2"}));
    EXPECT_LT(CompareNames("10", "9"), 0);
    EXPECT_LT(CompareNames("Zed", "zee"), 0);    // case ignored before anything else
    EXPECT_LT(CompareNames("abc", "abcd"), 0);   // a prefix comes first
    EXPECT_EQ(CompareNames("Same", "Same"), 0);
    EXPECT_GT(CompareNames("ABC", "abc"), 0);
    EXPECT_GT(CompareNames("aBc", "abC"), 0);  // the first case difference decides: B after b
}

}  // namespace
