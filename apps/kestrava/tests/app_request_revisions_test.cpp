// Stored answers carry a revision: a reader that keeps what it built from an
// answer sees when another answer takes its place under the same key.

#include <gtest/gtest.h>

#include <boost/json/array.hpp>

#include "app/request_slots.hpp"

namespace {

TEST(RequestRevisions, MoveWithEachAnswerStoredUnderTheKey) {
    kestrava::app::RequestSlots slots;
    EXPECT_EQ(slots.revision("k"), 0u);
    slots.begin("k");
    EXPECT_EQ(slots.revision("k"), 0u) << "in flight: no answer yet";
    slots.apply("k", boost::json::value(boost::json::array{1, 2}));
    const auto first = slots.revision("k");
    EXPECT_NE(first, 0u);
    slots.apply("other", boost::json::value(1));
    EXPECT_EQ(slots.revision("k"), first) << "another key's answer leaves it";
    slots.apply("k", boost::json::value(boost::json::array{1, 2}));  // the same text, a new answer
    const auto second = slots.revision("k");
    EXPECT_NE(second, first);
    slots.remove_item("k", 1);
    EXPECT_NE(slots.revision("k"), second) << "a changed answer is a new one";
    slots.take("k");
    EXPECT_EQ(slots.revision("k"), 0u);
}

}  // namespace
