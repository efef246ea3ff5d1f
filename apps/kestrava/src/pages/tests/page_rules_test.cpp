// What fills the main area for a selection, the channel view's bars and side
// panel, the call panel's height and the thread an answer names.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "pages/page_rules.hpp"

namespace {

using namespace kestrava::pages;

// Types 2 and 13 open the voice view. The last row sets the server page together with type 2 to
// show that the server page wins over the channel's type.
TEST(PageRules, MainAreaPageByServerPageAndChannelType) {
    const struct {
        bool server_page;
        std::optional<std::uint8_t> type;
        MainAreaPage page;
    } cases[] = {
        {false, 2, MainAreaPage::voice_view},  {false, 13, MainAreaPage::voice_view},
        {false, 0, MainAreaPage::main_page},   {false, std::nullopt, MainAreaPage::main_page},  // unknown channel
        {false, 15, MainAreaPage::main_page},  {true, 2, MainAreaPage::server_page},
    };
    // The type is a std::uint8_t, which a stream would print as a character, hence the int. The
    // 255 appears in the failure message alone, in place of a missing type.
    for (const auto& c : cases)
        EXPECT_EQ(main_area_page(c.server_page, c.type), c.page) << c.server_page << " " << int(c.type.value_or(255));
}

// home_page_shown has an effect only outside a guild. Rows two and four both set it over a current
// channel: with guild_current the channel view stays, without it home is chosen. A guild with no
// current channel gives the notice.
TEST(PageRules, MainPageChoice) {
    const struct {
        MainPageInputs in;
        MainPageChoice choice;
    } cases[] = {
        {{.guild_current = true}, MainPageChoice::pick_channel_notice},
        {{.guild_current = true, .channel_current = true, .home_page_shown = true}, MainPageChoice::channel_view},
        {{.channel_current = true}, MainPageChoice::channel_view},
        {{.channel_current = true, .home_page_shown = true}, MainPageChoice::home},  // Friends over a DM
        {{}, MainPageChoice::home},  // the notice is never the home view's
    };
    for (const auto& c : cases) EXPECT_EQ(main_page_choice(c.in), c.choice);
}

// The id may be a string or a JSON number. A string may start with a plus but needs a digit after
// it, and the whole of it must be digits: "12a" gives nothing rather than 12. The largest id that
// fits is 18446744073709551615, one less than the row that is refused. Negative and fractional
// numbers, a missing id and an answer that is no object give nullopt.
TEST(PageRules, ThreadIdOfAnOpenThreadAnswer) {
    const struct {
        const char* answer;
        std::optional<std::uint64_t> id;
    } cases[] = {
        {R"({"id":"+123"})", 123},
        {R"({"id":"123"})", 123},
        {R"({"id":77})", 77},
        {R"({"id":"-5"})", std::nullopt},
        {R"({"id":""})", std::nullopt},
        {R"({"id":"+"})", std::nullopt},
        {R"({"id":"12a"})", std::nullopt},
        {R"({"id":"18446744073709551616"})", std::nullopt},  // past 64 bits
        {R"({"id":-1})", std::nullopt},
        {R"({"id":1.5})", std::nullopt},
        {R"({"name":"x"})", std::nullopt},
        {R"([1])", std::nullopt},
    };
    // boost::json::parse throws on malformed JSON, so each row has to be well-formed text. What is
    // tested is the shape of the answer, not its syntax.
    for (const auto& c : cases) EXPECT_EQ(thread_id_of(boost::json::parse(c.answer)), c.id) << c.answer;
}

TEST(PageRules, BottomBarByRequestSystemAccountAndPermission) {
    // A pending message request comes before the right to send: can_send is true here and there is
    // still no composer.
    EXPECT_EQ(bottom_bar({.message_request = true, .can_send = true}), BottomBar::request_bar);
    // The system account's conversation never gets a composer, whatever the permissions say.
    EXPECT_EQ(bottom_bar({.system_dm = true, .can_send = true}), BottomBar::system_notice);
    // With neither a request nor a system conversation, can_send alone decides between the
    // composer and the notice that follows.
    EXPECT_EQ(bottom_bar({.can_send = true}), BottomBar::composer);
    EXPECT_EQ(bottom_bar({}), BottomBar::no_permission);
}

TEST(PageRules, SidePanelChoice) {
    // This is a baseline that shows the profile at 1132, the smallest width that does. The
    // variants below copy it and change one field each, so a failure points at that field.
    const SidePanelInputs dm{.channel_type = 1, .has_recipient = true, .dm_profile_open = true, .screen_width = 1132};
    EXPECT_EQ(side_panel(dm), SidePanel::dm_profile);
    auto narrow = dm;
    narrow.screen_width = 1131;
    EXPECT_EQ(side_panel(narrow), SidePanel::none);
    auto home_page = dm;
    home_page.home_page_shown = true;
    EXPECT_EQ(side_panel(home_page), SidePanel::none);
    auto searching = dm;
    searching.search_results_shown = true;
    EXPECT_EQ(side_panel(searching), SidePanel::none);

    // The second baseline is a guild text channel with its member list open. The copies below
    // again change one field each.
    const SidePanelInputs text{.channel_type = 0, .guild_current = true, .member_list_open = true};
    EXPECT_EQ(side_panel(text), SidePanel::member_list);
    auto voice = text;
    voice.channel_type = 2;  // the toggle stays on but a voice channel has no list beside it
    EXPECT_EQ(side_panel(voice), SidePanel::none);
    // Starting a new thread takes the member list away although its toggle is still on.
    auto thread_panel = text;
    thread_panel.new_thread_here = true;
    EXPECT_EQ(side_panel(thread_panel), SidePanel::none);

    // A group conversation has its own toggle and its own panel, so neither guild_current nor
    // member_list_open is needed here.
    EXPECT_EQ(side_panel({.channel_type = 3, .group_member_list_open = true}), SidePanel::group_members);
    EXPECT_EQ(side_panel_width(SidePanel::group_members), 264);
    EXPECT_EQ(side_panel_width(SidePanel::dm_profile), 320);
}

// The height is not a fixed share of the space, so each kind of call is checked at more than one
// size. With a stream 400 gives 320 (80%) but 1000 gives 680 (68%). With video the heights are
// 260, 300 and 380 for 400, 600 and 1000. A call with neither gets 200 and 300, the lowest at both
// sizes.
TEST(PageRules, CallPanelHeight) {
    const struct {
        float available;
        bool stream, video;
        float height;
    } cases[] = {
        {400, true, false, 320},  {1000, true, false, 680}, {400, false, false, 200}, {1000, false, false, 300},
        {400, false, true, 260},  {1000, false, true, 380}, {600, false, true, 300},
    };
    // The float comparison allows a few units of rounding, so a height computed from fractions
    // need not match bit for bit.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(call_panel_height(c.available, c.stream, c.video), c.height) << c.available << c.stream << c.video;
}

}  // namespace
