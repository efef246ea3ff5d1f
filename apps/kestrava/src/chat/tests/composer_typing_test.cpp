#include <gtest/gtest.h>

#include "chat/composer_typing.hpp"
#include "i18n/i18n.hpp"

#include <functional>
#include <vector>

namespace kestrava::chat {
namespace {

using discord::model::Id;
using namespace std::chrono_literals;

const MonotonicTime kStart{1000s};

TEST(TypingNotices, TwentySecondsOfTypingNotifyAtZeroEightAndSixteen) {
    TypingNotices notices;
    std::vector<double> sent;
    for (int tenths = 0; tenths <= 200; ++tenths) {
        const auto now = kStart + std::chrono::milliseconds(100 * tenths);
        if (notices.text_changed(Id(7), "hello", now)) sent.push_back(tenths / 10.0);
    }
    EXPECT_EQ(sent, (std::vector<double>{0, 8, 16}));
}

TEST(TypingNotices, BlankTextOtherChannelsAndPluginRefusals) {
    TypingNotices notices;
    EXPECT_FALSE(notices.text_changed(Id(7), "  \n\t", kStart));  // spaces say nothing and start no window
    EXPECT_TRUE(notices.text_changed(Id(7), "a", kStart + 1s));
    EXPECT_TRUE(notices.text_changed(Id(8), "b", kStart + 2s));  // one channel remembered: B at once
    EXPECT_TRUE(notices.text_changed(Id(7), "a", kStart + 3s));  // and A again, its window forgotten
    // A refusal still starts the window.
    EXPECT_FALSE(notices.text_changed(Id(9), "c", kStart + 10s, false));
    EXPECT_FALSE(notices.text_changed(Id(9), "c", kStart + 17s));
    EXPECT_TRUE(notices.text_changed(Id(9), "c", kStart + 18s));
    // A clock that went back cannot tell the elapsed time: nothing.
    EXPECT_FALSE(notices.text_changed(Id(9), "c", kStart));
}

// The plugins are asked only when an attempt starts a new window, and a
// refusal starts it all the same.
TEST(TypingNotices, ThePluginsAreAskedOncePerWindow) {
    TypingNotices notices;
    std::vector<Id> asked;
    bool answer = false;
    const auto ask = [&](Id channel) {
        asked.push_back(channel);
        return answer;
    };
    EXPECT_FALSE(notices.text_changed(Id(7), "a", kStart, ask));
    EXPECT_FALSE(notices.text_changed(Id(7), "ab", kStart + 1s, ask));
    EXPECT_FALSE(notices.text_changed(Id(7), " ", kStart + 9s, ask));
    answer = true;
    EXPECT_TRUE(notices.text_changed(Id(7), "abc", kStart + 9s, ask));
    EXPECT_EQ(asked, (std::vector<Id>{Id(7), Id(7)}));
    EXPECT_TRUE(notices.text_changed(Id(8), "b", kStart + 10s, std::function<bool(Id)>{})) << "no one to ask: the signal goes";
}

TEST(TypingLine, FreshNamesAndTheirRuns) {
    const std::vector<TypingEntry> entries = {
        {"Old", kStart - 11s, Id(1)}, {"Ana", kStart - 9s, Id(2)}, {"Ben", kStart + 2s, Id(3)}};
    const auto names = typing_names(entries, kStart);
    EXPECT_EQ(names, (std::vector<std::string>{"Ana", "Ben"}));

    const auto texts = [](const std::vector<TypingRun>& runs) {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& run : runs) out.emplace_back(run.text, run.name);
        return out;
    };
    using Runs = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(texts(typing_line_runs(names)), (Runs{{"Ana", true}, {" and ", false}, {"Ben", true}, {" are typing…", false}}));
    const std::vector<std::string> one = {"Ana"}, three = {"A", "B", "C"}, four = {"A", "B", "C", "D"};
    EXPECT_EQ(texts(typing_line_runs(one)), (Runs{{"Ana", true}, {" is typing…", false}}));
    EXPECT_EQ(texts(typing_line_runs(three)), (Runs{{"Several people are typing…", false}}));
    EXPECT_EQ(texts(typing_line_runs(four)), texts(typing_line_runs(three)));
    EXPECT_TRUE(typing_line_runs({}).empty());
    {
        // Each language orders the sentence; the names keep their own pieces.
        struct English {
            ~English() { i18n::set_language("en-US"); }
        } back_to_english;
        i18n::set_language("pt-BR");
        EXPECT_EQ(texts(typing_line_runs(names)),
                  (Runs{{"Ana", true}, {" e ", false}, {"Ben", true}, {" estão digitando…", false}}));
        i18n::set_language("ja");
        EXPECT_EQ(texts(typing_line_runs(one)), (Runs{{"Ana", true}, {"が入力中…", false}}));
    }
    // The line changes when Ana's entry turns 10 s old, in 1 s.
    EXPECT_EQ(next_typing_expiry(entries, kStart), std::chrono::milliseconds(1000));
    EXPECT_EQ(next_typing_expiry(entries, kStart + 20s), std::nullopt);
}

TEST(TypingLine, DotsPulseOneAfterAnother) {
    // Still (t = 0): the first dot at its start, the others in their dark half.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(typing_dot(k, 0).lift, 0.0f, 1e-5);
        EXPECT_NEAR(typing_dot(k, 0).intensity, 0.5f, 1e-5);
    }
    // The first dot peaks a quarter period in: p = 0.35 at t = 0.35 / 2.4.
    const TypingDot peak = typing_dot(0, 0.35 / 2.4);
    EXPECT_NEAR(peak.lift, 2.0f, 1e-5);
    EXPECT_NEAR(peak.intensity, 1.0f, 1e-5);
    // The second runs 0.35 behind: it peaks when p = 0.7 for the first, which is then at its middle again.
    EXPECT_NEAR(typing_dot(1, 0.7 / 2.4).lift, 2.0f, 1e-5);
    EXPECT_NEAR(typing_dot(0, 0.7 / 2.4).lift, 0.0f, 1e-5);
}

}  // namespace
}  // namespace kestrava::chat
