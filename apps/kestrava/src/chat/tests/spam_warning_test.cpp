#include <gtest/gtest.h>

#include "chat/spam_warning.hpp"

namespace kestrava::chat {
namespace {

using discord::guard::Kind;
using namespace std::chrono_literals;

discord::guard::Warning warning(Kind kind, std::string text) { return {kind, "Slow down", std::move(text)}; }

TEST(SpamWarnings, ASecondOfOneKindReplacesTheFirstAndItsMinuteStartsAnew) {
    SpamWarnings warnings;
    const auto t0 = std::chrono::steady_clock::time_point{};
    warnings.take({warning(Kind::Messages, "first"), warning(Kind::Joins, "joins")}, true, t0);
    warnings.take({warning(Kind::Messages, "second")}, true, t0 + 30s);
    ASSERT_EQ(warnings.shown().size(), 2u);
    EXPECT_EQ(warnings.shown()[1].text, "second");
    EXPECT_TRUE(warnings.expire(t0 + 60s));  // the joins card goes, the newer one stays
    ASSERT_EQ(warnings.shown().size(), 1u);
    EXPECT_EQ(warnings.shown()[0].kind, Kind::Messages);
    EXPECT_FALSE(warnings.expire(t0 + 90s));
}

TEST(SpamWarnings, DismissedKindsWarnAgainMutedOnesDoNot) {
    SpamWarnings warnings;
    const auto now = std::chrono::steady_clock::time_point{};
    warnings.take({warning(Kind::Reactions, "r"), warning(Kind::Deletes, "d")}, true, now);
    warnings.dismiss(Kind::Reactions);
    warnings.mute(Kind::Deletes);
    EXPECT_TRUE(warnings.shown().empty());
    warnings.take({warning(Kind::Reactions, "r"), warning(Kind::Deletes, "d")}, true, now);
    ASSERT_EQ(warnings.shown().size(), 1u);
    EXPECT_EQ(warnings.shown()[0].kind, Kind::Reactions);
    warnings.take({warning(Kind::Joins, "j")}, false, now);
    EXPECT_EQ(warnings.shown().size(), 1u) << "with the switch off nothing is shown";
}

}  // namespace
}  // namespace kestrava::chat
