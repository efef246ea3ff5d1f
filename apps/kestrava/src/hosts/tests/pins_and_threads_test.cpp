#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "hosts/new_thread.hpp"
#include "hosts/new_thread_panel.hpp"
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

TEST(NewThread, TheRequestNamesTheThreadFromTheMessageWhenTheNameIsBlank) {
    const NewThreadState state{.name = "  ", .message = "  Hello world  ", .channel = discord::model::Id(12),
                               .is_private = false};
    const NewThreadRequest request = new_thread_request(state);
    EXPECT_EQ(request.path, "/channels/12/threads");
    EXPECT_EQ(request.body, boost::json::parse(R"({"name": "Hello world", "type": 11, "auto_archive_duration": 4320,
                                                   "location": "Plus Button"})"));
    NewThreadState fifty = state;
    fifty.message = std::string(50, 'm');
    fifty.is_private = true;
    EXPECT_EQ(std::string(new_thread_request(fifty).body.at("name").as_string()), std::string(40, 'm'));
    EXPECT_EQ(new_thread_request(fifty).body.at("type"), 12);
}

TEST(NewThread, EnterSubmitsOnlyAWrittenMessageAndNotTwice) {
    struct Case {
        const char* name;
        bool enter, creating;
        std::string message;
        bool submits;
    } cases[] = {
        {"Enter with a message", true, false, "hi", true},
        {"no Enter", false, false, "hi", false},
        {"blank message", true, false, " \n ", false},
        {"empty message", true, false, "", false},
        {"while creating", true, true, "hi", false},
    };
    for (const Case& c : cases) EXPECT_EQ(new_thread_submits(c.enter, c.creating, c.message), c.submits) << c.name;
}

TEST(NewThread, TheFormSitsAtTheBottomOfThePanel) {
    EXPECT_FLOAT_EQ(new_thread_form_gap(800, true), 470);
    EXPECT_FLOAT_EQ(new_thread_form_gap(800, false), 538) << "without the private switch";
    EXPECT_FLOAT_EQ(new_thread_form_gap(300, true), 12) << "never less than 12 points";
}

TEST(NewThread, TheAnswerOpensTheThreadOnlyWhileThePanelIsOpen) {
    const std::optional<NewThreadState> open =
        NewThreadState{.name = "", .message = "  first words  ", .channel = discord::model::Id(12), .is_private = false};
    struct Case {
        const char* name;
        const char* answer;
        bool panel_open;
        std::optional<std::uint64_t> thread;
    } cases[] = {
        {"id as text", R"({"id": "55"})", true, 55},
        {"id as number", R"({"id": 55})", true, 55},
        {"negative id", R"({"id": -55})", true, std::nullopt},
        {"no id", R"({"name": "x"})", true, std::nullopt},
        {"panel closed meanwhile", R"({"id": "55"})", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto follow_up = thread_follow_up(boost::json::parse(c.answer), c.panel_open ? open : std::nullopt);
        ASSERT_EQ(follow_up.has_value(), c.thread.has_value()) << c.name;
        if (!follow_up) continue;
        EXPECT_EQ(follow_up->thread, discord::model::Id(*c.thread)) << c.name;
        EXPECT_EQ(follow_up->first_message, "first words") << c.name;
    }
}

}  // namespace
}  // namespace kestrava::hosts
