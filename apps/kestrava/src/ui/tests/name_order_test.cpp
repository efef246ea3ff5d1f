/*
 * Checks the less-than test that sorts named entries, with an optional pinned id ahead of the rest
 * and the others by lower-cased name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ui/name_order.hpp"

namespace kestrava::ui {
namespace {

using discord::model::Id;

TEST(PinnedThenNameOrder, ComparesLowerCasedNamesByteByByte) {
    struct Case {
        std::string_view a, b;
        bool less;
    };
    // É starts with byte 0xC3, above z (0x7A), so Émile does not come before zed. ÉCOLE and école
    // are equal only if accented letters are lower-cased too.
    for (const Case c : {Case{"alpha", "Alpha", false}, Case{"Alpha", "alpha", false}, Case{"abc", "abcd", true},
                         Case{"ABCD", "abc", false}, Case{"Zeta", "alpha", false}, Case{"Émile", "zed", false},
                         Case{"ÉCOLE", "école", false}, Case{"Ökonom", "öl", true}}) {
        EXPECT_EQ(pinned_then_name_order(std::nullopt, {Id(1), c.a}, {Id(2), c.b}), c.less) << c.a << " < " << c.b;
    }
}

TEST(PinnedThenNameOrder, ThePinnedEntryComesFirstEvenWhenItsNameSortsLast) {
    std::vector<NamedEntry> entries{{Id(1), "beta"}, {Id(2), "zulu"}, {Id(3), "Alpha"}, {Id(4), "alpha"}};
    // Alpha and alpha compare equal both ways, so only a stable sort keeps 3 before 4.
    std::ranges::stable_sort(entries, [](const NamedEntry& a, const NamedEntry& b) {
        return pinned_then_name_order(Id(2), a, b);
    });
    std::vector<std::uint64_t> ids;
    for (const auto& e : entries) ids.push_back(e.id.get());
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{2, 3, 4, 1})) << "equal names keep their order";
    EXPECT_FALSE(pinned_then_name_order(Id(9), {Id(1), "b"}, {Id(2), "a"})) << "a pin that is neither";
    EXPECT_TRUE(pinned_then_name_order(Id(9), {Id(1), "a"}, {Id(2), "b"}));
}

}  // namespace
}  // namespace kestrava::ui
