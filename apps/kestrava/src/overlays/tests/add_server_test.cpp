#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "i18n/i18n.hpp"
#include "overlays/add_server.hpp"

namespace kestrava::overlays {
namespace {

namespace json = boost::json;

const json::value& created_body(const backend::Command& command) {
    const auto& add = std::get<backend::Command::AddServer>(command.value);
    return std::get<backend::AddServerRequest::Create>(add.request.value).body;
}

TEST(AddServerDialog, CreateMyOwnSendsTheEmptyTemplateWithTheTrimmedNameAndNoIcon) {
    AddServerState state;
    state.name = "  ";
    const auto command = create_command(state);
    EXPECT_TRUE(state.busy);
    EXPECT_EQ(json::serialize(created_body(command)),
              R"({"channels":[],"system_channel_id":null,"guild_template_code":"2TffvPucqHkN","name":"","icon":null})");
}

TEST(AddServerDialog, ATemplatesChannelsFollowTheirCategoryAndSchoolClubCarriesItsRoles) {
    AddServerState state;
    state.template_index = 4;
    state.name = " Club ";
    state.icon = AddServerIcon{"data:image/png;base64,AAAA", "bytes://add-server-icon-1"};
    const auto command = create_command(state);
    const auto& body = created_body(command).as_object();
    std::vector<std::string_view> keys;
    for (const auto& entry : body) keys.push_back(entry.key());
    EXPECT_EQ(keys, (std::vector<std::string_view>{"channels", "system_channel_id", "roles", "guild_template_code",
                                                   "name", "icon"}));
    const auto& channels = body.at("channels").as_array();
    ASSERT_EQ(channels.size(), 12u);
    EXPECT_EQ(channels[1], json::parse(R"({"id":"01","parent_id":"00","name":"welcome-and-rules","type":0})"));
    EXPECT_EQ(channels[10], json::parse(R"({"id":"22","parent_id":"20","name":"Meeting Room 1","type":2})"));
    EXPECT_EQ(body.at("roles").as_array()[1].as_object().at("color"), 3066993);
    EXPECT_EQ(body.at("name"), "Club");
    EXPECT_EQ(body.at("icon"), "data:image/png;base64,AAAA");
    EXPECT_EQ(body.at("system_channel_id"), "11");
}

TEST(AddServerDialog, HeightsPerScreen) {
    struct Case {
        AddServerStep step;
        bool error;
        float screen, height;
    };
    const Case cases[] = {
        {AddServerStep::start, false, 500, 460}, {AddServerStep::start, false, 300, 300},
        {AddServerStep::start, false, 1000, 564}, {AddServerStep::join, true, 800, 389 + 10},
        {AddServerStep::intent, true, 800, 376 + 10}, {AddServerStep::customize, false, 800, 422 + 10},
    };
    for (const auto& c : cases) {
        AddServerState state;
        state.step = c.step;
        state.extra_height = c.step == AddServerStep::start ? 0.0f : 10.0f;
        if (c.error) state.error = "x";
        EXPECT_EQ(dialog_height(state, c.screen), c.height) << static_cast<int>(c.step) << " " << c.screen;
    }
}

TEST(AddServerDialog, AnInvalidInviteSendsNothingAndShowsTheError) {
    AddServerState state;
    state.invite = "  not an invite at all / ";
    EXPECT_FALSE(join_command(state, "s1"));
    EXPECT_EQ(state.error, "The invite is invalid or has expired.");
    EXPECT_FALSE(state.busy);
    state.invite = " https://discord.gg/abcDEF ";
    const auto command = join_command(state, "s1");
    ASSERT_TRUE(command);
    const auto& join = std::get<backend::AddServerRequest::Join>(
        std::get<backend::Command::AddServer>(command->value).request.value);
    EXPECT_EQ(join.code, "abcDEF");
    EXPECT_EQ(join.input, "https://discord.gg/abcDEF");
    EXPECT_EQ(join.gateway_session_id, "s1");
    EXPECT_TRUE(state.busy);
    EXPECT_FALSE(state.error);
}

TEST(AddServerDialog, TheNameIsFilledOnceOnTheCustomizeScreen) {
    i18n::set_language("xx");
    AddServerState state;
    prefill_name(state, "Ada");
    EXPECT_TRUE(state.name.empty()) << "not on the start screen";
    state.step = AddServerStep::customize;
    prefill_name(state, "Ada");
    EXPECT_EQ(state.name, "Ada's server");
    state.name.clear();
    prefill_name(state, "Ada");
    EXPECT_TRUE(state.name.empty()) << "a cleared name stays cleared";
}

}  // namespace
}  // namespace kestrava::overlays
