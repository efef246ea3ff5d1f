// What the navigation column's actions send and how their answers come back:
// servers marked read in acknowledgement slices that all reach the service,
// and a refused channel move put back with an error toast.

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "app/app.hpp"
#include "app/store_pages.hpp"
#include "app_harness.hpp"
#include "i18n/i18n.hpp"
#include "app/navigation_panels.hpp"
#include "discord/settings_proto/raw_settings.hpp"
#include "nav/privacy_security.hpp"

namespace {

namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using discord::model::Id;
using kestrava::App;

// Shared ground for the tests below. A test calls an app function directly, reads the resulting
// commands with sent(), pushes the service's answer into sink_, and runs app_->update(host_) so
// the app takes it in. For the requests matched by key, a take_ function then turns the stored
// answer into a toast or an undo. That order matters: a take_ call before the update has no answer
// to find.
class NavigationActions : public kestrava::testing::AppHarness {
protected:
    // Starts as user 7, who owns server 5. Owning it lets the tests reach actions that need
    // rights, such as creating an event, without setting up roles.
    NavigationActions() {
        kestrava::i18n::set_language("en-US");  // the toasts are compared in English
        kestrava::AppOptions options;
        options.account = {.user_id = Id(7), .token = "t"};
        start(std::move(options), true, 1);
        auto& store = app_->store();
        store.me = discord::model::User{};
        store.me->id = Id(7);
        discord::model::Guild guild;
        guild.id = Id(5);
        guild.owner_id = Id(7);
        // A server has to be in both places: guilds holds the record by id, guild_ids the list of
        // servers.
        store.guilds.emplace(guild.id, guild);
        store.guild_ids.push_back(guild.id);
        // Throws away what starting up queued, so a test's first sent() holds nothing but its own
        // commands.
        sent();
    }
    // Puts a channel into server 5, both in the store's map and in the server's own list. No read
    // state is written, so with a last message of 900 the channel counts as unread until a test
    // adds one. The parent is left unset when none is given.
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
    // The backend's answer, taken in by the next update.
    void answer(std::string key, std::optional<std::string> error) {
        // The key has to equal the one the request went out with, since the answer is matched by
        // it. A text makes the answer a failure carrying that text; no text makes it a success
        // whose body is JSON null.
        if (error)
            sink_->send({Event::RequestDone{.key = std::move(key), .result = std::unexpected(backend::Error::local(*error))}});
        else
            sink_->send({Event::RequestDone{.key = std::move(key), .result = boost::json::value(nullptr)}});
    }
};

// Covers the split into requests of at most 100 channels, and that one refused slice is told to
// the user while an accepted one stays silent.
TEST_F(NavigationActions, TwoHundredFiftyUnreadChannelsReachTheServiceInThreeRequests) {
    // Ids 1001 to 1250, all unread because add_channel writes no read state.
    for (std::uint64_t c = 1; c <= 250; ++c) add_channel(1000 + c, discord::model::ChannelType::guild_text, {}, 0);
    const Id guilds[] = {Id(5)};
    kestrava::app::mark_guilds_read(*app_, guilds);
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 3u) << "every slice is sent, none refused as already in flight";
    std::vector<std::size_t> sizes;
    for (const auto& command : commands) {
        // std::get throws when the command is of another kind, so this line also checks that a
        // plain request was sent.
        const auto& request = std::get<Command::Request>(command.value);
        EXPECT_EQ(request.path, "/read-states/ack-bulk");
        EXPECT_EQ(request.method, backend::HttpMethod::post);
        sizes.push_back(request.body->at("read_states").as_array().size());
    }
    // 250 channels make two full slices of 100 and a rest of 50, in that order.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{100, 100, 50}));

    // The slices have keys of their own: the first is plain "gm:ack", the second has ":2" added.
    // Sharing one key would make the later slices look like repeats of a request still running.
    // The third slice is left unanswered here, and the refusal is reported without waiting for it.
    answer("gm:ack", std::nullopt);
    answer("gm:ack:2", "Missing Access");
    app_->update(host_);
    kestrava::app::take_mark_read_results(*app_);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't mark the server as read: Missing Access");
    EXPECT_TRUE(app_->toasts()[0].is_error);
}

// Mark Unread on the conversation being read keeps it unread while it stays
// open and in view; marking it read from a menu lets it go, takes the
// new-messages bar away and spaces the next automatic acknowledgement.
TEST_F(NavigationActions, MarkUnreadOnTheOpenChannelStaysUnreadUntilMarkedReadAgain) {
    add_channel(30, discord::model::ChannelType::guild_text, std::nullopt, 0);
    auto& store = app_->store();
    // The read position equals the channel's last message, 900, so the channel starts out read and
    // the unread state further down can come from nothing but the mark.
    store.read_states[Id(30)] = kestrava::ReadState{Id(900), 0};
    auto& list = store.messages[Id(30)];
    // Loaded, just opened, selected and scrolled to the bottom: together these put the
    // conversation in view, where an automatic acknowledgement would be expected if the mark did
    // not hold it back.
    list.loaded = true;
    list.last_opened = app_->now();
    app_->select_channel(Id(5), Id(30));
    app_->chat().scroll_tracking.set_at_bottom(Id(30), true);
    // Counts the acknowledgements since the previous sent(), because sent() empties the queue.
    // Commands of other kinds are dropped along with them, so nothing else can be checked after a
    // call.
    const auto acks = [&] {
        int n = 0;
        for (auto& command : sent()) n += std::holds_alternative<Command::AckMessage>(command.value);
        return n;
    };

    // Marking from message 900 moves the read position to 899, one below it. The last message,
    // 900, is then newer than the read position and the channel is unread.
    kestrava::app::mark_channel_unread(*app_, Id(30), Id(900));
    ASSERT_TRUE(store.channel_unread(Id(30)));
    // The open channel shows the divider above the message and the bar at once.
    const auto& marker = app_->chat().message_actions.new_messages_bar;
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->channel_id, Id(30));
    EXPECT_EQ(marker->marker_message_id, Id(899)) << "the read position just before the message";
    EXPECT_EQ(marker->state, 1);
    // Several updates, so that an acknowledgement sent a frame late would be caught as well.
    for (int frame = 0; frame < 3; ++frame) app_->update(host_);
    EXPECT_EQ(acks(), 0) << "the open channel stays unread";
    EXPECT_TRUE(store.channel_unread(Id(30)));

    // The bar is set again by hand, so the check below shows that mark_channel_read removes it,
    // whatever the updates above did to it.
    app_->chat().message_actions.new_messages_bar = kestrava::content::NewMessagesBar{Id(30), Id(899), 1};
    kestrava::app::mark_channel_read(*app_, Id(30));
    EXPECT_EQ(acks(), 1);
    EXPECT_FALSE(app_->chat().message_actions.new_messages_bar) << "the chat's bar goes with the unread state";
    // The manual acknowledgement is recorded as the latest one, which is what the spacing of
    // automatic ones goes by.
    EXPECT_TRUE(app_->upkeep().last_ack_at());
    // The hold has to be dropped too, or the channel would go on being kept out of automatic
    // acknowledgement.
    EXPECT_FALSE(app_->upkeep().marked_unread(Id(30)));
}

// Both answers use the key "dm:wave", so the first is taken before the second is sent. The empty
// toast list in between proves the success silent; the single toast at the end belongs to the
// refusal.
TEST_F(NavigationActions, ARefusedWaveIsAnErrorToastAnAcceptedOneNone) {
    answer("dm:wave", std::nullopt);
    app_->update(host_);
    kestrava::app::take_wave_result(*app_);
    EXPECT_TRUE(app_->toasts().empty());
    answer("dm:wave", "Cannot send messages to this user");
    app_->update(host_);
    kestrava::app::take_wave_result(*app_);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't send the wave: Cannot send messages to this user");
    EXPECT_TRUE(app_->toasts()[0].is_error);
}

// The move is applied to the store before the service answers, so a refusal has to restore the old
// positions from the saved undo record.
TEST_F(NavigationActions, ARefusedChannelMoveIsUndoneWithAToast) {
    add_channel(10, discord::model::ChannelType::guild_category, {}, 0);
    add_channel(11, discord::model::ChannelType::guild_text, 10, 0);
    add_channel(12, discord::model::ChannelType::guild_text, 10, 1);
    // Channel 12 (position 1) is dropped on channel 11 (position 0) with after false, meaning
    // above it. The new order is 12, 11, so channel 12 takes position 0.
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
    // Both siblings are checked, because moving one channel can renumber its neighbours and the
    // undo has to cover them as well.
    EXPECT_EQ(app_->store().channels.at(Id(12)).position, 1);
    EXPECT_EQ(app_->store().channels.at(Id(11)).position, 0);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't move the channel: Missing Permissions");
    // The undo record is used up with the refusal. If it stayed, a later refusal could put back
    // positions that are long out of date.
    EXPECT_TRUE(app_->nav_panels().reorder_undo.empty());
}

// Follows a report through a refusal and then an acceptance, with a check in between that sending
// alone shows no toast.
TEST_F(NavigationActions, ARaidReportIsSentAndShownAsSubmittedOnlyOnceAccepted) {
    namespace nav = kestrava::nav;
    // Opening the dialog also asks for the server's record, under a key that contains the server
    // id.
    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::report_raid));
    ASSERT_TRUE(app_->nav_panels().guild_dialog.has_value());
    EXPECT_EQ(app_->nav_panels().guild_dialog->kind, nav::GuildDialog::Kind::raid_report);
    auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<Command::Request>(commands[0].value).key, "gm:guild:5");
    // The server names neither alert channel: the report still goes out.
    sink_->send({Event::RequestDone{.key = "gm:guild:5", .result = boost::json::value(boost::json::object{
                                                             {"safety_alerts_channel_id", nullptr},
                                                             {"public_updates_channel_id", nullptr}})}});
    app_->update(host_);

    // Stands for what the dialog hands back when the user submits it. apply_dialog_outcomes turns
    // the filled field into a request.
    nav::NavActions submitted;
    submitted.submit_raid_report = Id(5);
    kestrava::app::apply_dialog_outcomes(*app_, submitted);
    commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& request = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(request.key, "gm:raid");
    EXPECT_EQ(request.path, "/guilds/5/auto-moderation/report-raid");
    EXPECT_EQ(request.method, backend::HttpMethod::post);
    // Taking the result while the request is still running has to do nothing, as this can be
    // called before an answer exists.
    kestrava::app::take_raid_result(*app_);
    EXPECT_TRUE(app_->toasts().empty()) << "nothing is reported before the answer";

    answer("gm:raid", "Missing Access");
    app_->update(host_);
    kestrava::app::take_raid_result(*app_);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't report the raid: Missing Access");

    // A second report after the refusal, sent directly instead of through the dialog. It reuses
    // the key "gm:raid", which the earlier answer has freed.
    kestrava::app::report_raid(*app_, Id(5));
    answer("gm:raid", std::nullopt);
    app_->update(host_);
    kestrava::app::take_raid_result(*app_);
    // Toasts pile up in order, so the refusal is still at index 0 and the success follows at index
    // 1.
    ASSERT_EQ(app_->toasts().size(), 2u);
    EXPECT_EQ(app_->toasts()[1].text, "Raid report submitted");
    EXPECT_FALSE(app_->toasts()[1].is_error);
}

// The flip changes the kept copy of the settings at once and sends just the list that changed,
// while the other settings stay as they were.
TEST_F(NavigationActions, APrivacyFlipShowsInTheKeptSettingsAndSavesTheList) {
    namespace nav = kestrava::nav;
    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::privacy_settings));
    auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<Command::Request>(commands[0].value).path, "/users/@me/settings");
    // A null pointer means the account settings have not arrived yet, so the dialog has nothing to
    // show.
    EXPECT_EQ(kestrava::app::guild_dialog_inputs(*app_).account_settings, nullptr) << "the dialog waits";
    // The list mixes a string and a number on purpose. The entry "+5" has to be read as server 5,
    // as the expected results below show.
    sink_->send({Event::RequestDone{.key = "us:settings",
                                    .result = boost::json::value(boost::json::object{
                                        {"restricted_guilds", boost::json::array{"+5", 9}}, {"theme", "dark"}})}});
    app_->update(host_);

    nav::NavActions flipped;
    // A flip turns the present state round. Server 5 is listed through "+5", so it is taken out
    // and [“+5”, 9] becomes [9].
    flipped.privacy_flip = std::pair{Id(5), std::string("restricted_guilds")};
    kestrava::app::apply_dialog_outcomes(*app_, flipped);
    commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& request = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(request.key, "gm:privacy");
    EXPECT_EQ(request.method, backend::HttpMethod::patch);
    // The body holds the one changed list. Sending "theme" as well could overwrite a value changed
    // elsewhere in the meantime.
    EXPECT_EQ(*request.body, (boost::json::value(boost::json::object{{"restricted_guilds", boost::json::array{9}}})));
    const auto* kept = kestrava::app::guild_dialog_inputs(*app_).account_settings;
    ASSERT_NE(kept, nullptr);
    // No answer has come in yet, so this is the local copy, changed as the request was sent.
    EXPECT_FALSE(nav::guild_listed(*kept, "restricted_guilds", Id(5)));
    EXPECT_EQ(kept->at("theme"), "dark");

    answer("gm:privacy", "Invalid Form Body");
    app_->update(host_);
    kestrava::app::take_dialog_results(*app_);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't save the privacy setting: Invalid Form Body");
}

// Opening the dialog fetches the server, and saving sends both pauses in one request even when
// both are being lifted.
TEST_F(NavigationActions, SecurityActionsAskForTheServerAndSaveBothPauses) {
    namespace nav = kestrava::nav;
    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::security_actions));
    auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<Command::Request>(commands[0].value).path, "/guilds/5");
    const auto& dialog = *app_->nav_panels().guild_dialog;
    EXPECT_EQ(dialog.kind, nav::GuildDialog::Kind::security_actions);
    EXPECT_EQ(dialog.pause_hours, 2u);
    // The server's record has not arrived, so the state of the pause is marked unknown and not
    // shown as off.
    EXPECT_EQ(dialog.pause_invites, nav::kPauseUnknown);

    // Works on a copy, so the open dialog in the app is not touched; the edited copy travels in
    // the outcome, as it would from the screen.
    nav::GuildDialog lifted = dialog;
    lifted.pause_invites = 0;
    lifted.pause_dms = 0;
    nav::NavActions saved;
    saved.save_incident_actions = lifted;
    kestrava::app::apply_dialog_outcomes(*app_, saved);
    commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& request = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(request.key, "gm:incident");
    EXPECT_EQ(request.method, backend::HttpMethod::put);
    EXPECT_EQ(request.path, "/guilds/5/incident-actions");
    // A pause of 0 hours is sent as an explicit null, not left out. Both fields are present, so
    // neither pause is left to the service to interpret.
    EXPECT_EQ(*request.body, (boost::json::value(
                                 boost::json::object{{"invites_disabled_until", nullptr}, {"dms_disabled_until", nullptr}})));
}

// Without the server's record the pauses cannot start: the dialog is told why, not left waiting.
TEST_F(NavigationActions, SecurityActionsLearnWhyTheServerCouldNotBeRead) {
    namespace nav = kestrava::nav;
    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::security_actions));
    EXPECT_FALSE(kestrava::app::guild_dialog_inputs(*app_).guild_record_error) << "still asking";
    answer("gm:guild:5", "Missing Access");
    app_->update(host_);
    const auto inputs = kestrava::app::guild_dialog_inputs(*app_);
    // The record is null both while waiting and after a failure. The error text is what tells the
    // two apart.
    EXPECT_EQ(inputs.guild_record, nullptr);
    EXPECT_EQ(inputs.guild_record_error, "Missing Access");
}

// Two menu choices in a row give two separate saves, each with its change nested under the
// server's id as a string key.
TEST_F(NavigationActions, SettingsActionsGoOutAsOnePatchOfTheServer) {
    kestrava::app::run_guild_action(*app_, Id(5), kestrava::nav::MenuAction::of(kestrava::nav::MenuAction::mute, 900));
    kestrava::app::run_guild_action(*app_, Id(5), kestrava::nav::MenuAction::of(kestrava::nav::MenuAction::toggle_mobile_push));
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 2u);
    const auto& mute = std::get<Command::SaveGuildSetting>(commands[0].value).settings;
    // The 900 given to the mute action arrives unchanged as the chosen time window. as_int64
    // throws if the number was stored as another JSON kind.
    EXPECT_EQ(mute.at("5").at("mute_config").at("selected_time_window").as_int64(), 900);
    // Nothing was stored for this server, so mobile push counts as on and the toggle sends false.
    EXPECT_EQ(std::get<Command::SaveGuildSetting>(commands[1].value).settings.at("5").at("mobile_push"),
              boost::json::value(false));
    // The mute is already in force in the store although no answer has been given.
    EXPECT_TRUE(app_->store().is_guild_muted(Id(5)));
}

// The fixture never delivers synced settings, so there is no server list to reorder. The move is
// turned down before any request is made.
TEST_F(NavigationActions, AServerMovedWithoutSyncedSettingsIsRefusedWithAToast) {
    kestrava::app::run_guild_action(*app_, Id(5), kestrava::nav::MenuAction::of(kestrava::nav::MenuAction::move, 1));
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't read your server list to move this server.");
    EXPECT_TRUE(app_->toasts()[0].is_error);
}

// Adds servers 6 and 8 and delivers synced settings, so moves have a list to work on. The tests
// start from two groups: server 5 by itself, then folder 77 with 6 and 8.
class ServerListMoves : public NavigationActions {
protected:
    ServerListMoves() {
        for (std::uint64_t id : {6u, 8u}) {
            discord::model::Guild guild;
            guild.id = Id(id);
            app_->store().guilds.emplace(guild.id, guild);
            app_->store().guild_ids.push_back(guild.id);
        }
        discord::settings_proto::Folder folder{.id = 77, .guild_ids = {6, 8}, .name = "Pals", .color = {}};
        // A server outside any folder is also a Folder entry: one without an id, holding a single
        // server.
        discord::settings_proto::Folder lone{.id = {}, .guild_ids = {5}, .name = {}, .color = {}};
        // The settings come in as an event, not written into the store, so the tests also cover
        // the path from the synced data to store.folders.
        sink_->send({Event::SettingsLoaded{discord::settings_proto::UserSettings::from_folders({lone, folder}, "online", {})}});
        app_->update(host_);
    }
    // Reduces the folders to their server ids in order. Folder ids, names and colours are left
    // out, so a test that needs them has to look at store.folders itself.
    std::vector<std::vector<std::uint64_t>> rail_groups() const {
        std::vector<std::vector<std::uint64_t>> groups;
        for (const auto& folder : app_->store().folders) groups.push_back(folder.guild_ids);
        return groups;
    }
};

// Checks the fixture's own start state: order and names survive the way through the event. The
// move tests below rely on it.
TEST_F(ServerListMoves, TheSyncedFoldersReachTheStore) {
    EXPECT_EQ(rail_groups(), (std::vector<std::vector<std::uint64_t>>{{5}, {6, 8}}));
    ASSERT_EQ(app_->store().folders.size(), 2u);
    EXPECT_EQ(app_->store().folders[1].name, "Pals");
}

TEST_F(ServerListMoves, AMoveShowsAtOnceAndSavesTheSettingsPatch) {
    using kestrava::nav::DropPosition;
    // For into_folder the target is a folder id, here 77. Server 5 goes to the end of that folder
    // and its own entry disappears, so {5}, {6, 8} becomes {6, 8, 5}.
    kestrava::app::move_in_server_list(*app_, {kestrava::nav::RailDragKind::server, 5}, DropPosition::into_folder, 77);
    EXPECT_EQ(rail_groups(), (std::vector<std::vector<std::uint64_t>>{{6, 8, 5}}));
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    const auto& request = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(request.key, "gm:move");
    EXPECT_EQ(request.method, backend::HttpMethod::patch);
    EXPECT_EQ(request.path, "/users/@me/settings-proto/1");
    // The patch decodes to the moved list.
    const auto patch = discord::settings_proto::RawSettings::from_base64(request.body->at("settings").as_string());
    ASSERT_TRUE(patch.has_value());
    // Three copies have to agree after a move: the patch sent, the raw settings kept for the next
    // patch, and the folders shown. If the raw settings fell behind, the next move would start
    // from the old order.
    EXPECT_EQ(patch->folders(), app_->store().folders);
    EXPECT_EQ(app_->raw_settings()->folders(), app_->store().folders);

    // A refusal is told and the local order stays.
    answer("gm:move", "Missing Access");
    app_->update(host_);
    kestrava::app::take_move_result(*app_);
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't save your server list: Missing Access");
    EXPECT_EQ(rail_groups(), (std::vector<std::vector<std::uint64_t>>{{6, 8, 5}}));
}

TEST_F(ServerListMoves, MovesThatChangeNothingSendNothing) {
    using kestrava::nav::DropPosition;
    using kestrava::nav::RailDragKind;
    // Dropping a server before or after itself, into a folder that does not exist (999), or
    // nowhere. None of these changes the order, so none may cost a request.
    const struct {
        RailDragKind kind;
        std::uint64_t id;
        DropPosition position;
        std::uint64_t target;
    } cases[] = {
        {RailDragKind::server, 5, DropPosition::before_server, 5},
        {RailDragKind::server, 5, DropPosition::after_server, 5},
        {RailDragKind::server, 5, DropPosition::into_folder, 999},
        {RailDragKind::server, 5, DropPosition::nowhere, 0},
    };
    for (const auto& c : cases) {
        kestrava::app::move_in_server_list(*app_, {c.kind, c.id}, c.position, c.target);
        // Checked inside the loop so that a failure names the case; the printed position and
        // target identify it.
        EXPECT_TRUE(sent().empty()) << static_cast<int>(c.position) << " " << c.target;
    }
    EXPECT_TRUE(app_->toasts().empty());
    EXPECT_EQ(rail_groups(), (std::vector<std::vector<std::uint64_t>>{{5}, {6, 8}}));
}

// Covers moving a whole folder and moving by a menu index. The second move starts from the result
// of the first, though the first save has no answer yet.
TEST_F(ServerListMoves, AFolderMovedLastAndTheMenuMoveFirst) {
    using kestrava::nav::DropPosition;
    // Here the target is a server id: folder 77 goes in front of server 5 and stays in one piece.
    kestrava::app::move_in_server_list(*app_, {kestrava::nav::RailDragKind::folder, 77}, DropPosition::before_server, 5);
    EXPECT_EQ(rail_groups(), (std::vector<std::vector<std::uint64_t>>{{6, 8}, {5}}));
    // Index 0 is the top of the list. Server 8 leaves the folder and gets a group of its own
    // there, with 6 left behind. rail_groups() cannot show whether that {6} is still a folder.
    kestrava::app::run_guild_action(*app_, Id(8), kestrava::nav::MenuAction::of(kestrava::nav::MenuAction::move, 0));
    EXPECT_EQ(rail_groups(), (std::vector<std::vector<std::uint64_t>>{{8}, {6}, {5}}));
    EXPECT_EQ(sent().size(), 2u);
}

// The navigation column leaves its choices in the shared frame, and finish_navigation_frame
// carries them out. Two choices in one frame give two commands, the closing first.
TEST_F(NavigationActions, AClosedConversationAndAChangedOverrideReachTheService) {
    discord::model::Channel dm;
    dm.id = Id(40);
    dm.type = discord::model::ChannelType::dm;
    // A direct conversation belongs to no server, so it goes into the store by hand and not
    // through add_channel.
    app_->store().channels.emplace(dm.id, dm);
    add_channel(11, discord::model::ChannelType::guild_text, {}, 0);
    auto& frame = app_->nav_panels().frame;
    frame.close_dm = Id(40);
    frame.override_change = kestrava::nav::NavActions::OverrideChange{Id(11), {{"muted", true}}};
    kestrava::app::finish_navigation_frame(*app_);
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 2u);
    const auto& close = std::get<Command::Request>(commands[0].value);
    EXPECT_EQ(close.method, backend::HttpMethod::del);
    EXPECT_EQ(close.path, "/channels/40?silent=false");
    // The change names just the channel. Server "5" is found from the channel's own record, and
    // the override is nested below it.
    const auto& patch = std::get<Command::SaveGuildSetting>(commands[1].value).settings;
    EXPECT_EQ(patch.at("5").at("channel_overrides").at("11").at("muted"), boost::json::value(true));
    EXPECT_TRUE(app_->store().muted_channels.contains(Id(11)));
}

// Follows the events pop-up from opening to closing: one load for two openings, a refused and an
// accepted creation, and the pop-up going away with the server's view.
TEST_F(NavigationActions, EventsOpenOnTheWizardLoadOnceAndTakeTheCreateAnswer) {
    namespace nav = kestrava::nav;
    app_->select_guild(Id(5));
    // Drops whatever selecting the server sent, so the count below covers the two openings.
    sent();
    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::events));
    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::events));
    auto commands = sent();
    ASSERT_EQ(commands.size(), 1u) << "no second load while the first runs";
    EXPECT_EQ(std::get<Command::Request>(commands[0].value).path, "/guilds/5/scheduled-events?with_user_count=true");
    // A reference to the app's own slot, not a copy, so the checks further down see each later
    // change, including the slot becoming empty.
    auto& popup = app_->nav_panels().events_popup;
    ASSERT_TRUE(popup && popup->form) << "the owner may create events: the wizard opens";
    // The wizard picks its starting kind by what the server offers. With no voice channel to hold
    // the event, it falls back to a place elsewhere.
    EXPECT_EQ(popup->form->entity, nav::EventEntity::elsewhere) << "no voice channel";

    nav::NavActions create;
    create.event_create_body = boost::json::object{{"name", "Party"}};
    kestrava::app::apply_events_outcomes(*app_, create);
    commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<Command::Request>(commands[0].value).key, "gp:event-create");
    EXPECT_TRUE(kestrava::app::events_popup_inputs(*app_).creating);

    answer("gp:event-create", "Invalid Form Body");
    app_->update(host_);
    kestrava::app::take_event_create_result(*app_);
    // A refusal keeps the form open with the reason in it, so what was typed is not lost.
    ASSERT_TRUE(popup->form);
    EXPECT_EQ(popup->form->error, "Invalid Form Body");

    // Success closes the form but leaves the pop-up open on its list, which is loaded again so the
    // new event appears.
    answer("gp:event-create", std::nullopt);
    app_->update(host_);
    kestrava::app::take_event_create_result(*app_);
    EXPECT_FALSE(popup->form) << "back to the list";
    ASSERT_FALSE(app_->toasts().empty());
    EXPECT_EQ(app_->toasts().back().text, "Event created.");
    commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(std::get<Command::Request>(commands[0].value).key, "gp:events:5") << "the list loads again";

    app_->select_guild(std::nullopt);
    // Selecting another view does not by itself have to close the pop-up; this call compares it
    // with the current place and clears it.
    kestrava::app::events_popup_housekeeping(*app_);
    EXPECT_FALSE(popup) << "another view closes the pop-up";
}

// Links are asked for on each opening, while the people suggestions are fetched by the first and
// shared by the second.
TEST_F(NavigationActions, TheInviteDialogAsksForALinkEachTimeAndForAffinitiesOnce) {
    namespace nav = kestrava::nav;
    add_channel(50, discord::model::ChannelType::guild_text, {}, 0);
    kestrava::app::open_invite_dialog(*app_, Id(50));
    kestrava::app::open_invite_dialog(*app_, Id(50));
    auto commands = sent();
    // In order: a link, the affinities, a link. The second opening adds just the last one.
    ASSERT_EQ(commands.size(), 3u);
    const auto& invite = std::get<Command::CreateInvite>(commands[0].value);
    EXPECT_EQ(invite.channel_id, Id(50));
    EXPECT_EQ(invite.max_age, 2592000u);
    EXPECT_EQ(invite.max_uses, 0u);
    EXPECT_FALSE(invite.temporary);
    EXPECT_EQ(std::get<Command::Request>(commands[1].value).path, "/users/@me/affinities/v2/users");
    EXPECT_TRUE(std::holds_alternative<Command::CreateInvite>(commands[2].value));

    auto& dialog = app_->nav_panels().invite_dialog;
    ASSERT_TRUE(dialog);
    // Links are matched to the dialog by channel id. One for channel 51 must leave the dialog for
    // channel 50 waiting.
    sink_->send({Event::InviteCreated{Id(51), std::string("https://x.test/invite/other")}});
    app_->update(host_);
    EXPECT_EQ(dialog->link, nav::InviteDialog::Link::pending) << "a link for another channel is not this one";
    sink_->send({Event::InviteCreated{Id(50), std::string("https://x.test/invite/abc")}});
    app_->update(host_);
    EXPECT_EQ(dialog->link, nav::InviteDialog::Link::ready);
    EXPECT_EQ(dialog->link_text, "https://x.test/invite/abc");
}

// Covers both halves of inviting: what is sent for the queued people, and how the answers set each
// person's state in the dialog.
TEST_F(NavigationActions, InvitesSentFromTheDialogReportEachPersonsOutcome) {
    namespace nav = kestrava::nav;
    add_channel(50, discord::model::ChannelType::guild_text, {}, 0);
    kestrava::app::open_invite_dialog(*app_, Id(50));
    sent();
    auto& dialog = app_->nav_panels().invite_dialog;
    // The link and the states are written by hand to skip the earlier steps. Persons 8 and 9 are
    // set as being sent to, so the answers below have a state to change.
    dialog->link = nav::InviteDialog::Link::ready;
    dialog->link_text = "https://x.test/invite/abc";
    dialog->invite_status[8] = nav::InviteDialog::Send::sending;
    dialog->invite_status[9] = nav::InviteDialog::Send::sending;

    auto& frame = app_->nav_panels().frame;
    // Person 8 already has a conversation, channel 80. For 4104 the channel id is 0, meaning none,
    // and the command must then carry no channel at all.
    frame.invite.queued = {{.user = Id(8), .kind = 1, .dm_channel = Id(80)}, {.user = Id(4104), .kind = 0, .dm_channel = Id(0)}};
    frame.invite.generate = nav::InviteSettings{.max_age = 3600, .max_uses = 5, .temporary = true};
    kestrava::app::finish_navigation_frame(*app_);
    auto commands = sent();
    // The queued messages go out first with the current link, then the request for a new link with
    // the changed settings.
    ASSERT_EQ(commands.size(), 3u);
    const auto& to_partner = std::get<Command::SendToUser>(commands[0].value);
    EXPECT_EQ(to_partner.channel_id, Id(80));
    EXPECT_EQ(to_partner.content, "https://x.test/invite/abc");
    EXPECT_EQ(to_partner.user_id, Id(8));
    EXPECT_EQ(std::stoull(to_partner.nonce) & 0xFFF, 8u) << "the nonce's low 12 bits are the recipient's";
    const auto& to_friend = std::get<Command::SendToUser>(commands[1].value);
    EXPECT_FALSE(to_friend.channel_id);
    // 4104 is 4096 + 8, so its low 12 bits are 8, the same as for person 8. An id wider than 12
    // bits has to be cut down, not added whole.
    EXPECT_EQ(std::stoull(to_friend.nonce) & 0xFFF, 4104u & 0xFFF);
    const auto& again = std::get<Command::CreateInvite>(commands[2].value);
    EXPECT_EQ(std::tuple(again.channel_id, again.max_age, again.max_uses, again.temporary),
              std::tuple(Id(50), 3600u, 5u, true));

    // These answers wait in the sink until the update further down, so the check on the pending
    // link runs before they are taken in.
    sink_->send({Event::SentToUser{std::nullopt, Id(8)}});
    sink_->send({Event::SentToUser{backend::Error::local("Cannot send messages to this user"), Id(9)}});
    // Without a ready link nothing is sent.
    dialog->link = nav::InviteDialog::Link::pending;
    // The earlier link request is not set again here, so the empty result also shows that
    // finishing a frame clears what it has carried out.
    frame.invite.queued = {{.user = Id(8), .kind = 1, .dm_channel = Id(80)}};
    kestrava::app::finish_navigation_frame(*app_);
    EXPECT_TRUE(sent().empty());
    app_->update(host_);
    EXPECT_EQ(dialog->invite_status.at(8), nav::InviteDialog::Send::sent);
    EXPECT_EQ(dialog->invite_status.at(9), nav::InviteDialog::Send::failed);
    // The person reached shows as sent in the dialog and needs no toast; the one failure makes the
    // one toast.
    ASSERT_EQ(app_->toasts().size(), 1u);
    EXPECT_EQ(app_->toasts()[0].text, "Couldn't send the invite: Cannot send messages to this user");
    EXPECT_TRUE(app_->toasts()[0].is_error);
}

// Menu choices just fill the dialog slot. The commands come from separate fields that stand for
// the confirmed dialogs, set at the end of the test.
TEST_F(NavigationActions, MenusOpenTheCreateDeleteAndLeaveDialogsWhichSendOnlyWhenConfirmed) {
    namespace nav = kestrava::nav;
    add_channel(10, discord::model::ChannelType::guild_category, {}, 0);
    add_channel(11, discord::model::ChannelType::guild_voice, 10, 0);
    auto& slot = app_->nav_panels().server_dialog;
    // Reads the slot anew on each call and returns a copy, so the result stays valid after the
    // slot changes.
    const auto dialog = [&] { return slot ? std::optional(*slot) : std::nullopt; };

    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::create_category));
    // get_if gives null when the slot holds another kind of dialog. The pointer leads into the
    // slot itself, so it may be used only until the next choice replaces the dialog; the same goes
    // for the two pointers below.
    const auto* category = std::get_if<nav::CreateChannelDialog>(&*slot);
    ASSERT_TRUE(category);
    EXPECT_TRUE(category->category);
    EXPECT_FALSE(category->parent);

    auto& frame = app_->nav_panels().frame;
    // Creating from a channel's menu means creating beside it: channel 11 lies in category 10, so
    // the new channel gets parent 10. The action's argument, 2, becomes the type.
    frame.channel_choice = std::pair{Id(11), nav::MenuAction::of(nav::MenuAction::create, 2)};
    kestrava::app::finish_navigation_frame(*app_);
    const auto* voice = std::get_if<nav::CreateChannelDialog>(&*slot);
    ASSERT_TRUE(voice);
    EXPECT_EQ(std::tuple(voice->guild, voice->parent, voice->type, voice->category),
              std::tuple(Id(5), std::optional(Id(10)), std::uint8_t{2}, false));

    // The same menu entry serves channels and categories. The dialog takes its category flag from
    // channel 10's type.
    frame.channel_choice = std::pair{Id(10), nav::MenuAction::of(nav::MenuAction::delete_channel)};
    kestrava::app::finish_navigation_frame(*app_);
    const auto* deletion = std::get_if<nav::DeleteChannelDialog>(&*slot);
    ASSERT_TRUE(deletion);
    EXPECT_EQ(deletion->channel, Id(10));
    EXPECT_TRUE(deletion->category);

    // Here the id given is the category itself, so it becomes the parent directly, unlike the menu
    // of a channel inside it.
    frame.create_channel_in = Id(10);
    kestrava::app::finish_navigation_frame(*app_);
    ASSERT_TRUE(std::holds_alternative<nav::CreateChannelDialog>(*slot));
    EXPECT_EQ(std::get<nav::CreateChannelDialog>(*slot).parent, Id(10)) << "a category's create button";

    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::leave));
    ASSERT_TRUE(dialog() && std::holds_alternative<nav::LeaveServerDialog>(*dialog()));
    // This is the first sent() of the test, so it covers all five dialogs opened above.
    EXPECT_TRUE(sent().empty()) << "nothing goes out before a confirmation";

    frame.create_channel = std::pair{Id(5), boost::json::object{{"name", "new"}, {"type", 0}}};
    frame.delete_channel = Id(11);
    frame.leave_guild = Id(5);
    kestrava::app::finish_navigation_frame(*app_);
    const auto commands = sent();
    // One frame carries out all three confirmations, in the order create, delete, leave.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(std::get<Command::CreateChannel>(commands[0].value).guild_id, Id(5));
    EXPECT_EQ(std::get<Command::DeleteChannel>(commands[1].value).channel_id, Id(11));
    EXPECT_EQ(std::get<Command::LeaveGuild>(commands[2].value).guild_id, Id(5));
}

// The channel being viewed is preferred for the invite. Without a view of that server, the store's
// default channel is used.
TEST_F(NavigationActions, TheServersInviteGoesToTheSelectedChannelOfThatServerElseItsDefault) {
    add_channel(50, discord::model::ChannelType::guild_text, {}, 0);
    add_channel(51, discord::model::ChannelType::guild_text, {}, 1);
    namespace nav = kestrava::nav;
    app_->select_guild(Id(5));
    app_->select_channel(Id(51));
    sent();
    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::invite));
    auto commands = sent();
    // No exact count, since an opening may also ask for the affinities. The link request comes
    // first, so index 0 is enough.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(std::get<Command::CreateInvite>(commands[0].value).channel_id, Id(51));

    app_->select_guild(std::nullopt);
    sent();
    kestrava::app::run_guild_action(*app_, Id(5), nav::MenuAction::of(nav::MenuAction::invite));
    commands = sent();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(std::get<Command::CreateInvite>(commands[0].value).channel_id, app_->store().default_channel(Id(5)));
}

// Opening the message requests loads previews just for those that have none yet.
TEST_F(NavigationActions, MessageRequestsAreLoadedOnceEachSpamIncluded) {
    // One ordinary request and one marked as spam, to show that the spam one is not filtered out
    // of the load.
    for (const auto& [id, spam] : {std::pair{70, false}, std::pair{71, true}}) {
        discord::model::Channel channel;
        channel.id = Id(id);
        channel.type = discord::model::ChannelType::dm;
        channel.is_message_request = true;
        channel.is_spam = spam;
        app_->store().channels.emplace(channel.id, channel);
    }
    app_->nav_panels().frame.open_message_requests = true;
    kestrava::app::finish_navigation_frame(*app_);
    auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    // Taken as a copy so it can be sorted: the order in which the ids are collected is not part of
    // what is checked.
    auto ids = std::get<Command::LoadMessageRequests>(commands[0].value).channel_ids;
    std::ranges::sort(ids);
    EXPECT_EQ(ids, (std::vector<Id>{Id(70), Id(71)}));

    discord::model::Message preview;
    preview.id = Id(700);
    // Both channels get an entry, which is what marks them as loaded for the second opening.
    sink_->send({Event::MessageRequestsLoaded{{{Id(70), preview}, {Id(71), preview}}}});
    app_->update(host_);
    EXPECT_EQ(app_->nav_panels().message_request_previews.size(), 2u);
    app_->nav_panels().frame.open_message_requests = true;
    kestrava::app::finish_navigation_frame(*app_);
    EXPECT_TRUE(sent().empty()) << "both have their data";
}

}  // namespace

namespace {

// A store page takes the place of the server view and the other way round, and each page asks for
// its own data when opened.
TEST_F(NavigationActions, TheZovarStorePageLeavesTheServerAndReloadsTheSubscriptions) {
    app_->select_guild(Id(5));
    sent();
    kestrava::app::open_store_page(*app_, 0);
    EXPECT_FALSE(app_->place().guild);
    EXPECT_FALSE(app_->place().channel);
    // Compared as an optional because tab 0 is a real page and has to differ from no page being
    // open.
    EXPECT_EQ(kestrava::app::store_tab(*app_), std::optional<std::uint8_t>(0));
    auto commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Command::LoadSubscriptions>(commands[0].value));

    kestrava::app::open_store_page(*app_, 1);
    commands = sent();
    ASSERT_EQ(commands.size(), 2u) << "the Shop asks for its catalogue and, with no balance known, the quests";
    EXPECT_TRUE(std::holds_alternative<Command::LoadShop>(commands[0].value));
    EXPECT_TRUE(std::holds_alternative<Command::LoadQuests>(commands[1].value));
    app_->select_guild(Id(5));
    EXPECT_FALSE(kestrava::app::store_tab(*app_)) << "a server replaces the page";
}

}  // namespace
