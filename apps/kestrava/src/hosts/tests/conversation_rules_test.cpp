#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "hosts/conversation_rules.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::hosts {
namespace {

using Answers = std::map<std::string, std::expected<boost::json::value, std::string>>;

// Hands each answer out once, as the app's results do.
TakeAnswer taking_from(Answers& answers) {
    return [&answers](const std::string& key) -> std::optional<std::expected<boost::json::value, std::string>> {
        const auto it = answers.find(key);
        if (it == answers.end()) return std::nullopt;
        auto answer = std::move(it->second);
        answers.erase(it);
        return answer;
    };
}

TEST(ConversationPin, KeepsTheOtherBitsAndFollowsThePinnedSet) {
    std::unordered_map<std::uint64_t, std::uint64_t> flags{{7, 4096}};
    std::set<std::uint64_t> pinned;
    EXPECT_EQ(toggle_conversation_pin(flags, pinned, 7), boost::json::parse(R"({"channel_overrides":{"7":{"flags":6144}}})"));
    EXPECT_EQ(pinned, std::set<std::uint64_t>{7});
    EXPECT_EQ(toggle_conversation_pin(flags, pinned, 9), boost::json::parse(R"({"channel_overrides":{"9":{"flags":2048}}})"));
    EXPECT_EQ(toggle_conversation_pin(flags, pinned, 9), boost::json::parse(R"({"channel_overrides":{"9":{"flags":0}}})"));
    EXPECT_EQ(pinned, std::set<std::uint64_t>{7});
}

TEST(FriendNickname, ABlankNicknameIsSentAsNull) {
    EXPECT_EQ(nickname_body("  Bob \n"), boost::json::parse(R"({"nickname":"Bob"})"));
    EXPECT_EQ(nickname_body(" \t "), boost::json::parse(R"({"nickname":null})"));
    EXPECT_EQ(nickname_body(""), boost::json::parse(R"({"nickname":null})"));
}

TEST(GroupAdds, FailuresOfOneFrameMakeOneToastAndEveryAnswerIsDropped) {
    i18n::set_language("xx");
    Answers answers{
        {"group-dm-add:1", std::unexpected(std::string("Missing Access"))},
        {"group-dm-add:2", boost::json::value(nullptr)},
        {"group-dm-add:4", std::unexpected(std::string("Too many"))},
    };
    const TakeAnswer take = taking_from(answers);
    std::vector<std::uint64_t> pending{1, 2, 3, 4};
    EXPECT_EQ(take_group_add_answers(pending, take), "Couldn't add 2 people to the group: Missing Access");
    EXPECT_EQ(pending, std::vector<std::uint64_t>{3}) << "the unanswered add waits";
    EXPECT_TRUE(answers.empty());

    EXPECT_EQ(take_group_add_answers(pending, take), std::nullopt);
    answers.emplace("group-dm-add:3", std::unexpected(std::string("Blocked")));
    EXPECT_EQ(take_group_add_answers(pending, take), "Couldn't add them to the group: Blocked");
    EXPECT_TRUE(pending.empty());
}

TEST(GroupAdds, TheToastQuotesTheFirstFailureInTheOrderTheAddsWereSent) {
    i18n::set_language("xx");
    Answers answers{
        {"group-dm-add:2", boost::json::value(nullptr)},
        {"group-dm-add:5", std::unexpected(std::string("First"))},
        {"group-dm-add:6", std::unexpected(std::string("Second"))},
    };
    const TakeAnswer take = taking_from(answers);
    std::vector<std::uint64_t> pending{2, 5, 6};
    EXPECT_EQ(take_group_add_answers(pending, take), "Couldn't add 2 people to the group: First");
    EXPECT_TRUE(pending.empty());
}

TEST(GroupAdds, SeatsLeaveRoomForTenPeople) {
    EXPECT_EQ(free_group_seats(std::nullopt, 0), 9u);
    EXPECT_EQ(free_group_seats(std::nullopt, 3), 6u);
    EXPECT_EQ(free_group_seats(4, 2), 3u);
    EXPECT_EQ(free_group_seats(12, 0), 0u);
    EXPECT_EQ(free_group_seats(8, 5), 0u);
}

}  // namespace
}  // namespace kestrava::hosts
