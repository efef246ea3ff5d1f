#include <gtest/gtest.h>

#include "hosts/new_thread.hpp"
#include "hosts/pins_popup_rules.hpp"

namespace kestrava::hosts {
namespace {

TEST(PinsPopup, AnOutsidePressCountsFromTheSecondPassAndAWaitingConfirmationTakesEverything) {
    struct Case {
        const char* name;
        PinsCloseInput input;
        bool closes;
    } cases[] = {
        {"press in the opening pass", {.pass = 5, .opened_pass = 5, .pressed_outside = true}, false},
        {"press in the next pass", {.pass = 6, .opened_pass = 5, .pressed_outside = true}, false},
        {"press two passes later", {.pass = 7, .opened_pass = 5, .pressed_outside = true}, true},
        {"Escape at once", {.pass = 5, .opened_pass = 5, .escape = true}, true},
        {"Escape with a confirmation", {.pass = 9, .opened_pass = 5, .confirmation_waiting = true, .escape = true}, false},
        {"press with a confirmation",
         {.pass = 9, .opened_pass = 5, .confirmation_waiting = true, .pressed_outside = true},
         false},
        {"nothing", {.pass = 9, .opened_pass = 5}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(pins_popup_closes(c.input), c.closes) << c.name;
}

TEST(PinsPopup, StandsBesideItsButtonAndKeeps120PointsInAShortWindow) {
    EXPECT_EQ(pins_popup_corner(PopupRect{100, 10, 130, 40}, {1, 2}), (PopupPoint{135, 57}));
    EXPECT_EQ(pins_popup_corner(std::nullopt, {1, 2}), (PopupPoint{1, 2}));
    EXPECT_FLOAT_EQ(pins_popup_max_height(1000), 744);
    EXPECT_FLOAT_EQ(pins_popup_max_height(200), 120);
}

TEST(NewThread, NameFallsBackToTheMessageAndIsCutByCharacters) {
    const std::string long_message = "  " + std::string(30, 'a') + "éééééééééééé" + "  ";
    const struct {
        std::string name, message, expected;
    } cases[] = {
        {"  plans  ", "hello", "plans"},
        {"   ", long_message, std::string(30, 'a') + "éééééééééé"},
        {"", "  short  ", "short"},
        {"", "", ""},
        {std::string(98, 'x') + "ééé", "", std::string(98, 'x') + "éé"},
    };
    for (const auto& c : cases) EXPECT_EQ(new_thread_name(c.name, c.message), c.expected) << c.name;
}

TEST(NewThread, PrivateThreadsOnlyInTextChannelsWithTheRight) {
    discord::model::Channel text;
    text.type = discord::model::ChannelType::guild_text;
    text.guild_id = discord::model::Id(1);
    discord::model::Channel announcement = text;
    announcement.type = discord::model::ChannelType::guild_announcement;
    discord::model::Channel outside = text;
    outside.guild_id.reset();

    EXPECT_FALSE(private_thread_allowed(nullptr, std::nullopt));
    EXPECT_FALSE(private_thread_allowed(&announcement, std::nullopt));
    EXPECT_TRUE(private_thread_allowed(&outside, 0));
    EXPECT_TRUE(private_thread_allowed(&text, std::nullopt)) << "unknown rights offer it";
    EXPECT_TRUE(private_thread_allowed(&text, std::uint64_t{1} << 36));
    EXPECT_FALSE(private_thread_allowed(&text, std::uint64_t{1} << 35));
    EXPECT_EQ(new_thread_body("x", true).at("type"), 12);
    EXPECT_EQ(new_thread_body("x", false).at("type"), 11);
}

}  // namespace
}  // namespace kestrava::hosts
