// What the navigation column asks for, carried out on the App: the server-tag
// row opens the tag prompt, the app directory opens for its server, muting a
// category collapses it, actions whose windows are missing claim nothing, the
// people under voice channels open their profile, menu, stream card or
// stream, the home list's buttons open their dialogs, and a refused
// per-server profile opens its editor again.

#include <gtest/gtest.h>

#include <expected>
#include <variant>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "app/navigation_panels.hpp"
#include "app/panel_slots.hpp"
#include "call/call_state.hpp"
#include "app/store_pages.hpp"
#include "nav/panels.hpp"
#include "pages/pages_state.hpp"
#include "nav/server_dialogs.hpp"
#include "server_settings/pages.hpp"
#include "server_settings/state.hpp"
#include "app_harness.hpp"
#include "i18n/i18n.hpp"

namespace {

namespace backend = kestrava::backend;
namespace nav = kestrava::nav;
using discord::model::ChannelType;
using discord::model::Id;

class NavigationMenuActions : public kestrava::testing::AppHarness {
public:
    NavigationMenuActions() {
        start();
        kestrava::i18n::set_language("en-US");
        auto& store = app_->store();
        store.me = discord::model::User{};
        store.me->id = Id(7);
        discord::model::Guild guild;
        guild.id = Id(5);
        guild.name = "Birds";
        guild.owner_id = Id(7);
        guild.features = std::vector<std::string>{"GUILD_TAGS"};
        guild.profile = discord::model::GuildTag{.tag = "BIRD", .badge = std::nullopt};
        store.guilds.emplace(guild.id, guild);
        store.guild_ids.push_back(guild.id);
        for (const auto& [id, type] :
             {std::pair{10u, ChannelType::guild_category}, std::pair{11u, ChannelType::guild_text}}) {
            discord::model::Channel channel;
            channel.id = Id(id);
            channel.type = type;
            channel.guild_id = Id(5);
            if (type == ChannelType::guild_text) channel.parent_id = Id(10);
            store.channels.emplace(channel.id, channel);
            store.guilds.at(Id(5)).channel_ids.push_back(channel.id);
        }
        sent();
    }
};

TEST_F(NavigationMenuActions, TheServerTagRowOpensTheTagPromptForItsServer) {
    app_->nav_panels().frame.server_tag = Id(5);
    kestrava::app::finish_navigation_frame(*app_);
    const auto& prompt = app_->overlays().tag_adopt;
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->guild_id, Id(5));
    EXPECT_FALSE(prompt->adopting);
    EXPECT_TRUE(sent().empty()) << "opening the prompt adopts nothing";
}

TEST_F(NavigationMenuActions, TheAppDirectoryOpensForTheServerAndAsksForItsCollectionsOnce) {
    const auto open = nav::MenuAction::of(nav::MenuAction::app_directory);
    kestrava::app::run_guild_action(*app_, Id(5), open);
    kestrava::app::run_guild_action(*app_, Id(5), open);  // still in flight
    auto requests = sent_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].key, "ad:collections");
    EXPECT_EQ(requests[0].method, backend::HttpMethod::get);
    EXPECT_EQ(requests[0].path,
              "/application-directory-static/collections?surface=1&active_state=1&platform=4&locale=en-GB");
    ASSERT_TRUE(app_->overlays().app_directory);
    EXPECT_EQ(app_->overlays().app_directory->guild, Id(5));

    answer("ad:collections", boost::json::value(boost::json::array{}));
    app_->overlays().app_directory.reset();
    kestrava::app::run_guild_action(*app_, Id(5), open);
    EXPECT_TRUE(sent_requests().empty()) << "the kept answer serves the next opening";
    EXPECT_TRUE(app_->overlays().app_directory);
}

TEST_F(NavigationMenuActions, OpenChatShowsTheVoiceChannelWithItsChatColumn) {
    discord::model::Channel voice;
    voice.id = Id(12);
    voice.type = ChannelType::guild_voice;
    voice.guild_id = Id(5);
    app_->store().channels.emplace(voice.id, voice);
    app_->store().guilds.at(Id(5)).channel_ids.push_back(voice.id);
    ASSERT_FALSE(app_->guild_pages().voice_chat_open);
    kestrava::app::run_channel_action(*app_, Id(12), nav::MenuAction::of(nav::MenuAction::open_chat));
    EXPECT_EQ(app_->place().channel, Id(12));
    EXPECT_TRUE(app_->guild_pages().voice_chat_open);
}

TEST_F(NavigationMenuActions, MutingACategoryCollapsesItAndMutingAChannelDoesNot) {
    const auto mute = nav::MenuAction::of(nav::MenuAction::mute, 3600);
    kestrava::app::run_channel_action(*app_, Id(11), mute);
    EXPECT_FALSE(app_->nav_panels().collapsed_categories.collapsed(Id(10)));
    kestrava::app::run_channel_action(*app_, Id(10), mute);
    EXPECT_TRUE(app_->nav_panels().collapsed_categories.collapsed(Id(10)));
    EXPECT_TRUE(app_->store().is_channel_muted(Id(10)));
    std::vector<std::string> overrides;
    for (const auto& command : sent())
        if (const auto* save = std::get_if<backend::Command::SaveGuildSetting>(&command.value))
            for (const auto& [id, value] : save->settings.at("5").at("channel_overrides").as_object()) {
                EXPECT_TRUE(value.at("muted").as_bool());
                overrides.emplace_back(id);
            }
    EXPECT_EQ(overrides, (std::vector<std::string>{"11", "10"}));
}

// Boosts opens the server's boost page and asks for its three answers; Shop
// opens its shop page and asks for its products, and no more once an answer is stored.
TEST_F(NavigationMenuActions, BoostsAndShopOpenTheirPages) {
    const auto opens = [&](nav::MenuAction::Tag tag, std::uint8_t kind) {
        kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(tag));
        const auto& page = app_->shell_layout().server_page;
        ASSERT_TRUE(page);
        EXPECT_EQ(page->guild, Id(5));
        EXPECT_EQ(page->kind, kind);
    };
    opens(nav::MenuAction::boosts, 1);
    for (const char* key : {"gp:boosts:5", "gp:boost-unlocked:5", "gp:boost-catalog:5"})
        EXPECT_TRUE(app_->in_flight(key)) << key;
    opens(nav::MenuAction::shop, 2);
    EXPECT_TRUE(app_->in_flight("gp:shop:5"));
    app_->replace_result("gp:shop:5", boost::json::array{});
    sent();
    opens(nav::MenuAction::shop, 2);
    EXPECT_TRUE(sent().empty());
}

// Server Insights opens the server's settings on the Insights page.
TEST_F(NavigationMenuActions, InsightsOpensTheSettingsOnTheInsightsPage) {
    app_->store().guilds.at(Id(5)).features = std::vector<std::string>{"COMMUNITY"};
    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::open_insights));
    ASSERT_TRUE(app_->server_settings().open());
    EXPECT_EQ(app_->server_settings().draft->page, kestrava::server_settings::kInsights);
}

// The events pop-up's "Server Settings > Roles" link closes the pop-up and
// opens the server's settings on Roles; its close button opens nothing.
TEST_F(NavigationMenuActions, TheEventsRolesLinkOpensTheSettingsOnRoles) {
    for (const bool roles_link : {false, true}) {
        app_->nav_panels().events_popup = nav::EventsPopup{.guild = Id(5), .form = std::nullopt, .opened_pass = 0};
        nav::NavActions actions;
        (roles_link ? actions.open_roles_settings : actions.close_events) = true;
        kestrava::app::apply_events_outcomes(*app_, actions);
        EXPECT_FALSE(app_->nav_panels().events_popup) << roles_link;
        ASSERT_EQ(app_->server_settings().open(), roles_link);
    }
    EXPECT_EQ(app_->server_settings().draft->page, kestrava::server_settings::kRoles);
    EXPECT_EQ(app_->server_settings().draft->target_id, Id(5));
}

// The per-server profile editor opens with one's nickname there and asks for
// one's profile in the server once.
TEST_F(NavigationMenuActions, ThePerServerProfileEditorOpensWithTheNicknameAndAsksOnce) {
    const auto profile_loads = [&] {
        int n = 0;
        for (const auto& command : sent()) n += std::holds_alternative<backend::Command::LoadUserProfile>(command.value);
        return n;
    };
    const Id me = app_->store().me->id;
    app_->store().members.insert_or_assign(kestrava::GuildUser{Id(5), me},
                                           kestrava::GuildMember{.roles = {}, .nick = "Cap", .display_name_styles = {}});
    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::edit_server_profile));
    const auto& slot = app_->nav_panels().server_dialog;
    ASSERT_TRUE(slot && std::holds_alternative<nav::ServerProfileDialog>(*slot));
    const auto& editor = std::get<nav::ServerProfileDialog>(*slot);
    EXPECT_EQ(editor.nickname, "Cap");
    EXPECT_FALSE(editor.pronouns) << "unset until the profile came";
    EXPECT_EQ(profile_loads(), 1);
    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::edit_server_profile));
    EXPECT_EQ(profile_loads(), 0) << "asked for once";
}

// The per-server profile's answer: a refusal opens the editor again on what
// was sent, unless another server dialog stands open; a success opens nothing.
TEST_F(NavigationMenuActions, ARefusedPerServerProfileSaveOpensTheEditorAgainOnWhatWasSent) {
    struct Case {
        const char* what;
        bool refused, other_dialog_open, editor_again;
    };
    for (const Case& c : {Case{"refused", true, false, true}, Case{"refused under another dialog", true, true, false},
                          Case{"saved", false, false, false}}) {
        auto& panels = app_->nav_panels();
        panels.server_dialog.reset();
        if (c.other_dialog_open) panels.server_dialog = nav::LeaveServerDialog{.guild = Id(5)};
        panels.server_profile_sent =
            nav::ServerProfileDialog{.guild = Id(5), .nickname = "Skipper", .pronouns = "she", .about_me = "typed"};
        if (c.refused) answer("pp:save", std::unexpected(backend::Error::local("Too long.")));
        else answer("pp:save", boost::json::value(boost::json::object{}));
        kestrava::app::take_dialog_results(*app_);
        EXPECT_FALSE(panels.server_profile_sent) << c.what;
        const auto* editor = panels.server_dialog ? std::get_if<nav::ServerProfileDialog>(&*panels.server_dialog) : nullptr;
        ASSERT_EQ(editor != nullptr, c.editor_again) << c.what;
        if (editor) {
            EXPECT_EQ(editor->nickname, "Skipper");
            EXPECT_EQ(editor->about_me, "typed") << "as typed, not filled again from the profile";
        }
        if (c.other_dialog_open) {
            EXPECT_TRUE(std::holds_alternative<nav::LeaveServerDialog>(*panels.server_dialog));
        }
    }
}

// The server menu's settings entries open the window, on the named page; the
// channel menu's Edit Channel opens the channel's.
TEST_F(NavigationMenuActions, SettingsEntriesOpenTheSettingsWindow) {
    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::settings_page("ROLES"));
    ASSERT_TRUE(app_->server_settings().open());
    EXPECT_EQ(app_->server_settings().draft->page, 8);
    const auto requests = sent_requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/guilds/5");
    kestrava::app::run_channel_action(*app_, Id(11), nav::MenuAction::of(nav::MenuAction::edit));
    EXPECT_EQ(app_->server_settings().draft->target_id, Id(11));
}

TEST_F(NavigationMenuActions, PeopleInVoiceOpenTheirProfileMenuStreamCardOrStream) {
    discord::model::User person;
    person.id = Id(42);
    person.username = "kite";
    app_->store().users.emplace(person.id, person);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> watched;
    app_->call().interface.watch_stream_in_channel = [&](std::uint64_t user, std::uint64_t channel) {
        watched.emplace_back(user, channel);
    };
    const nav::NavActions::Participant ask{Id(42), Id(11), {30, 40}, {10, 20, 200, 52}};

    auto& frame = app_->nav_panels().frame;
    frame.participant_popout = ask;
    kestrava::app::finish_navigation_frame(*app_);
    ASSERT_TRUE(app_->profiles().popout);
    EXPECT_EQ(app_->profiles().popout->user.id, Id(42));
    EXPECT_EQ(app_->profiles().popout->guild, Id(5));
    EXPECT_EQ(app_->profiles().popout->anchor.x, 46) << "16 points right of the pointer";
    EXPECT_EQ(app_->profiles().popout->anchor.y, 0) << "40 points above it";

    frame.participant_menu = ask;
    kestrava::app::finish_navigation_frame(*app_);
    const auto& menu = app_->call().hosts.voice_menu;
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->kind, kestrava::hosts::VoiceMenuKind::participant);
    EXPECT_EQ(menu->target, 42u);
    EXPECT_EQ(menu->scope, 11u);
    EXPECT_EQ(menu->anchor.right, 31);

    frame.stream_preview = ask;
    frame.watch_stream = std::pair{Id(42), Id(11)};
    kestrava::app::finish_navigation_frame(*app_);
    ASSERT_TRUE(app_->call().hosts.stream_hover);
    EXPECT_EQ(app_->call().hosts.stream_hover->target.user, 42u);
    EXPECT_EQ(app_->call().hosts.stream_hover->target.row.bottom, 52);
    EXPECT_EQ(watched, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{42, 11}})) << "watched once";
    EXPECT_EQ(app_->place().guild, std::optional<Id>(Id(5))) << "the stream's server is shown";
    EXPECT_EQ(app_->place().channel, std::optional<Id>(Id(11)));

    // The release that ends a channel drag is no click on a person.
    frame.drag_was_active = true;
    frame.watch_stream = std::pair{Id(42), Id(11)};
    kestrava::app::finish_navigation_frame(*app_);
    EXPECT_EQ(watched.size(), 1u);
}

// A context menu opening closes every other menu of the column, the server
// header's drop-down among them.
TEST_F(NavigationMenuActions, OpeningAContextMenuClosesTheOtherMenus) {
    auto& panels = app_->nav_panels();
    struct Case {
        const char* name;
        std::optional<nav::MenuRequest> nav::NavActions::*request;
        std::optional<nav::OpenMenu> nav::NavPanelState::*opened;
    };
    for (const Case& c : {Case{"server", &nav::NavActions::guild_menu, &nav::NavPanelState::guild_menu},
                          Case{"channel", &nav::NavActions::channel_menu, &nav::NavPanelState::channel_menu},
                          Case{"conversation", &nav::NavActions::dm_menu, &nav::NavPanelState::dm_menu}}) {
        SCOPED_TRACE(c.name);
        panels.header_menu = nav::OpenMenu{Id(5), {0, 0}, 1};
        panels.guild_menu = nav::OpenMenu{Id(5), {0, 0}, 1};
        panels.channel_menu = nav::OpenMenu{Id(11), {0, 0}, 1};
        panels.dm_menu = nav::OpenMenu{Id(60), {0, 0}, 1};
        panels.frame.*c.request = nav::MenuRequest{Id(11), {40, 50}};
        kestrava::app::finish_navigation_frame(*app_);
        EXPECT_FALSE(panels.header_menu);
        for (auto slot : {&nav::NavPanelState::guild_menu, &nav::NavPanelState::channel_menu, &nav::NavPanelState::dm_menu})
            EXPECT_EQ(static_cast<bool>(panels.*slot), slot == c.opened);
        ASSERT_TRUE(panels.*c.opened);
        EXPECT_EQ((panels.*c.opened)->id, Id(11));
    }
}

// Joining a voice channel from the list moves a view that showed the call's
// channel to the new call; a text channel being read stays in view.
TEST_F(NavigationMenuActions, JoiningFromTheListMovesOnlyAViewOfTheOldCall) {
    const auto in_call = [](Id channel) {
        kestrava::call::CallState call;
        call.guild = Id(5);
        call.channel = channel;
        return call;
    };
    app_->panel_slots().join_voice = [&](kestrava::App& on, Id channel) { on.voice_call().current = in_call(channel); };
    struct Case {
        const char* name;
        Id viewed;
        Id expected;
    };
    for (const Case& c : {Case{"viewing the call", Id(20), Id(21)}, Case{"viewing a text channel", Id(11), Id(11)}}) {
        SCOPED_TRACE(c.name);
        app_->voice_call().current = in_call(Id(20));
        app_->select_channel(Id(5), c.viewed);
        app_->nav_panels().frame.join_voice = Id(21);
        kestrava::app::finish_navigation_frame(*app_);
        EXPECT_EQ(app_->voice_call().current->channel, Id(21));
        EXPECT_EQ(app_->place().channel, std::optional<Id>(c.expected));
    }
}

TEST_F(NavigationMenuActions, TheHomeListAsksToLeaveAGroupStartAConversationOrSearch) {
    discord::model::Channel group;
    group.id = Id(60);
    group.type = ChannelType::group_dm;
    app_->store().channels.emplace(group.id, group);
    auto& frame = app_->nav_panels().frame;
    frame.leave_group = Id(60);
    frame.open_new_conversation = true;
    frame.open_quick_switcher = true;
    kestrava::app::finish_navigation_frame(*app_);
    EXPECT_EQ(app_->switcher().query, std::optional<std::string>(""));
    ASSERT_TRUE(app_->conversation_dialogs().leave_group);
    EXPECT_EQ(app_->conversation_dialogs().leave_group->channel, Id(60));
    ASSERT_TRUE(app_->conversation_dialogs().group_dm);
    EXPECT_FALSE(app_->conversation_dialogs().group_dm->target) << "a new conversation";
    EXPECT_TRUE(sent().empty()) << "leaving waits for the confirmation";

    app_->conversation_dialogs().leave_group.reset();
    frame.leave_group = Id(11);  // not a group
    kestrava::app::finish_navigation_frame(*app_);
    EXPECT_FALSE(app_->conversation_dialogs().leave_group);
}

// Close DM leaves the conversation for the friends page only where the main
// area shows it; with another channel or the shop shown nothing moves.
TEST_F(NavigationMenuActions, CloseDmLeavesTheConversationOnlyWhereTheMainAreaShowsIt) {
    discord::model::Channel dm;
    dm.id = Id(70);
    dm.type = ChannelType::dm;
    discord::model::User partner;
    partner.id = Id(8);
    partner.username = "wren";
    dm.recipients.push_back(partner);
    app_->store().channels.emplace(dm.id, dm);
    const auto close_dm = [&] {
        sent();  // what opening the places sent
        app_->nav_panels().frame.dm_choice = std::pair{Id(70), nav::MenuAction::of(nav::MenuAction::leave)};
        kestrava::app::finish_navigation_frame(*app_);
        const auto requests = sent_requests();
        EXPECT_EQ(requests.size(), 1u);
        if (!requests.empty()) {
            EXPECT_EQ(requests[0].path, "/channels/70?silent=false");
        }
    };

    app_->select_channel(std::nullopt, Id(70));
    close_dm();
    EXPECT_FALSE(app_->place().channel) << "the home view without the conversation";
    EXPECT_FALSE(app_->place().guild);

    app_->select_channel(std::nullopt, Id(70));
    app_->select_channel(Id(5), Id(11));
    close_dm();
    EXPECT_EQ(app_->place().guild, Id(5));
    EXPECT_EQ(app_->place().channel, Id(11)) << "another channel shown stays";

    app_->select_channel(std::nullopt, Id(70));
    kestrava::app::open_store_page(*app_, 0);
    close_dm();
    EXPECT_TRUE(app_->place().page) << "the shop stays";
}

}  // namespace
