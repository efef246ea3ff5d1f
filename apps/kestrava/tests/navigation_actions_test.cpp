// What the navigation column's actions send and how their answers come back:
// servers marked read in acknowledgement slices that all reach the service,
// and a refused channel move put back with an error toast.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/app.hpp"
#include "i18n/i18n.hpp"
#include "app/navigation_panels.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using discord::model::Id;
using kestrava::App;

class RecordingHost final : public kestrava::FrameHost {
public:
    void request_repaint(std::chrono::milliseconds) override {}
    void lay_out(App&, const kestrava::StoreView&) override {}
    bool had_input() const override { return false; }
    bool minimized() const override { return false; }
};

class NavigationActions : public ::testing::Test {
protected:
    NavigationActions() {
        kestrava::i18n::set_language("en-US");  // the toasts are compared in English
        auto [sink, receiver] = backend::event_queue(nullptr);
        sink_ = std::make_unique<backend::EventSink>(sink.for_session(1));
        kestrava::AppOptions options;
        options.account = {.user_id = Id(7), .token = "t"};
        app_ = std::make_unique<App>(backend::CommandSender(commands_), std::move(receiver), std::move(options));
        auto& store = app_->store();
        store.me = discord::model::User{};
        store.me->id = Id(7);
        discord::model::Guild guild;
        guild.id = Id(5);
        guild.owner_id = Id(7);
        store.guilds.emplace(guild.id, guild);
        store.guild_ids.push_back(guild.id);
        sent();
    }
    void add_channel(std::uint64_t id, discord::model::ChannelType type, std::optional<std::uint64_t> parent,
                     int position) {
        discord::model::Channel channel;
        channel.id = Id(id);
        channel.type = type;
        channel.guild_id = Id(5);
        channel.position = position;
        if (parent) channel.parent_id = Id(*parent);
        channel.last_message_id = Id(900);
        app_->store().channels.emplace(channel.id, channel);
        app_->store().guilds.at(Id(5)).channel_ids.push_back(channel.id);
    }
    std::vector<Command> sent() {
        std::vector<Command> out;
        for (auto& c : commands_->drain().items) out.push_back(std::move(c));
        return out;
    }
    void answer(std::string key, std::optional<std::string> error) {
        if (error)
            sink_->send({Event::RequestDone{.key = std::move(key), .result = std::unexpected(backend::Error::local(*error))}});
        else
            sink_->send({Event::RequestDone{.key = std::move(key), .result = boost::json::value(nullptr)}});
    }

    std::shared_ptr<backend::CommandQueue> commands_ = std::make_shared<backend::CommandQueue>();
    std::unique_ptr<backend::EventSink> sink_;
    std::unique_ptr<App> app_;
    RecordingHost host_;
};

TEST_F(NavigationActions, TwoHundredFiftyUnreadChannelsReachTheServiceInThreeRequests) {
    for (std::uint64_t c = 1; c <= 250; ++c) add_channel(1000 + c, discord::model::ChannelType::guild_text, {}, 0);
    const Id guilds[] = {Id(5)};
    kestrava::app::mark_guilds_read(*app_, guilds);
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 3u) << "every slice is sent, none refused as already in flight";
    std::vector<std::size_t> sizes;
    for (const auto& command : commands) {
        const auto& request = std::get<Command::Request>(command.value);
        EXPECT_EQ(request.path, "/read-states/ack-bulk");
        EXPECT_EQ(request.method, backend::HttpMethod::post);
        sizes.push_back(request.body->at("read_states").as_array().size());
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));

    answer("gm:ack", std::nullopt);
    answer("gm:ack:2", "Missing Access");
    app_->update(host_);
    kestrava::app::take_mark_read_results(*app_);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't mark the server as read: Missing Access");
    EXPECT_TRUE(app_->toasts()[0].is_error);
}

TEST_F(NavigationActions, ARefusedChannelMoveIsUndoneWithAToast) {
    add_channel(10, discord::model::ChannelType::guild_category, {}, 0);
    add_channel(11, discord::model::ChannelType::guild_text, 10, 0);
    add_channel(12, discord::model::ChannelType::guild_text, 10, 1);
    kestrava::app::drop_channel(*app_, {.guild = Id(5), .dragged = Id(12), .target = Id(11),
                                           .target_is_category = false, .after = false});
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& request = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(request.key, "chan-reorder");
    EXPECT_EQ(request.path, "/guilds/5/channels");
    EXPECT_EQ(request.method, backend::HttpMethod::patch);
    EXPECT_EQ(app_->store().channels.at(Id(12)).position, 0);  // moved at once

    answer("chan-reorder", "Missing Permissions");
    app_->update(host_);
    kestrava::app::take_reorder_result(*app_);
    EXPECT_EQ(app_->store().channels.at(Id(12)).position, 1);
    EXPECT_EQ(app_->store().channels.at(Id(11)).position, 0);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't move the channel: Missing Permissions");
    EXPECT_TRUE(app_->nav_panels().reorder_undo.empty());
}

TEST_F(NavigationActions, ARaidReportIsSentAndShownAsSubmittedOnlyOnceAccepted) {
    // The server names neither alert channel: the report still goes out.
    kestrava::app::run_guild_action(*app_, Id(5), kestrava::nav::MenuAction::of(kestrava::nav::MenuAction::report_raid));
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& request = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(request.key, "gm:raid");
    EXPECT_EQ(request.path, "/guilds/5/auto-moderation/report-raid");
    EXPECT_EQ(request.method, backend::HttpMethod::post);
    kestrava::app::take_raid_result(*app_);
    EXPECT_TRUE(app_->toasts().empty()) << "nothing is reported before the answer";

    answer("gm:raid", "Missing Access");
    app_->update(host_);
    kestrava::app::take_raid_result(*app_);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't report the raid: Missing Access");

    kestrava::app::run_guild_action(*app_, Id(5), kestrava::nav::MenuAction::of(kestrava::nav::MenuAction::report_raid));
    answer("gm:raid", std::nullopt);
    app_->update(host_);
    kestrava::app::take_raid_result(*app_);
    ASSERT_EQ(app_->toasts().size(), 2u);
    EXPECT_EQ(app_->toasts()[1].text, "Raid report submitted");
    EXPECT_FALSE(app_->toasts()[1].is_error);
}

TEST_F(NavigationActions, SettingsActionsGoOutAsOnePatchOfTheServer) {
    kestrava::app::run_guild_action(*app_, Id(5), kestrava::nav::MenuAction::of(kestrava::nav::MenuAction::mute, 900));
    kestrava::app::run_guild_action(*app_, Id(5), kestrava::nav::MenuAction::of(kestrava::nav::MenuAction::toggle_mobile_push));
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 2u);
    const auto& mute = std::get<Command::SaveGuildSetting>(commands[0].value).settings;
    EXPECT_EQ(mute.at("5").at("mute_config").at("selected_time_window").as_int64(), 900);
    EXPECT_EQ(std::get<Command::SaveGuildSetting>(commands[1].value).settings.at("5").at("mobile_push"),
              boost::json::value(false));
    EXPECT_TRUE(app_->store().is_guild_muted(Id(5)));
}

}  // namespace
