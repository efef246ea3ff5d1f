#include <gtest/gtest.h>

#include <map>

#include "hosts/tool_answers.hpp"
#include "i18n/i18n.hpp"

namespace kestrava::hosts {
namespace {

struct FakeAnswersPort final : ToolAnswersPort {
    std::map<std::string, Answer, std::less<>> answers;
    std::vector<std::pair<std::string, bool>> toasts;

    std::optional<Answer> take(std::string_view key) override {
        const auto it = answers.find(key);
        if (it == answers.end()) return std::nullopt;
        Answer answer = std::move(it->second);
        answers.erase(it);
        return answer;
    }
    std::vector<Answer> take_prefixed(std::string_view prefix) override {
        std::vector<Answer> out;
        for (auto it = answers.begin(); it != answers.end();) {
            if (!it->first.starts_with(prefix)) {
                ++it;
                continue;
            }
            out.push_back(std::move(it->second));
            it = answers.erase(it);
        }
        return out;
    }
    void toast(std::string text, bool is_error) override { toasts.emplace_back(std::move(text), is_error); }
};

Answer failed(const char* text) { return std::unexpected(std::string(text)); }

TEST(ToolAnswers, EveryFailureIsToastedInOrderIncludingEachVoteOfTheFrame) {
    i18n::set_language("xx");
    FakeAnswersPort port;
    port.answers = {{"poll:create", failed("too long")},   {"poll:vote:11", failed("closed")},
                    {"poll:vote:12", failed("expired")},  {"sticker:send", failed("no access")},
                    {"cmd:run", failed("unknown")},       {"sched:create", failed("too late")},
                    {"thread:create", failed("archived")}};
    bool poll_closed = false;
    std::vector<bool> schedule_answers;
    read_tool_answers(port, {.poll_posted = [&] { poll_closed = true; },
                             .scheduled_label = {},
                             .schedule_answered = [&](bool accepted) { schedule_answers.push_back(accepted); },
                             .thread_created = {}});
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Couldn't post the poll: too long", true},        {"Couldn't vote: closed", true},
        {"Couldn't vote: expired", true},                  {"Couldn't send the sticker: no access", true},
        {"Couldn't run the command: unknown", true},       {"Couldn't schedule the message: too late", true},
        {"Couldn't create the thread: archived", true}};
    EXPECT_EQ(port.toasts, expected);
    EXPECT_FALSE(poll_closed) << "a failed post keeps the dialog";
    EXPECT_EQ(schedule_answers, std::vector<bool>{false}) << "the refused send's text goes back to its composer";
    EXPECT_TRUE(port.answers.empty());
}

TEST(ToolAnswers, SuccessesRunTheirFollowUpsOnce) {
    i18n::set_language("xx");
    FakeAnswersPort port;
    port.answers = {{"poll:create", boost::json::value(nullptr)},
                    {"poll:vote:11", boost::json::value(nullptr)},
                    {"sched:create", boost::json::value(nullptr)},
                    {"thread:create", boost::json::object{{"id", 55}}}};
    int polls = 0;
    std::optional<boost::json::value> thread;
    std::vector<bool> schedule_answers;
    const ToolAnswerFollowUps follow_ups{.poll_posted = [&] { ++polls; },
                                         .scheduled_label = [] { return std::string("Friday at 10:30"); },
                                         .schedule_answered = [&](bool accepted) { schedule_answers.push_back(accepted); },
                                         .thread_created = [&](const boost::json::value& v) { thread = v; }};
    read_tool_answers(port, follow_ups);
    read_tool_answers(port, follow_ups);
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(schedule_answers, std::vector<bool>{true});
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->at("id"), 55);
    EXPECT_EQ(port.toasts, (std::vector<std::pair<std::string, bool>>{{"Message scheduled for Friday at 10:30.", false}}));
}

}  // namespace
}  // namespace kestrava::hosts
