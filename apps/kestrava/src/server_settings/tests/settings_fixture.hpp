/*
 * Runs the settings window without a network or a screen by standing at both ends of the App's
 * queues. Requests the App makes are read from the command queue with sent(), and answers go back
 * as events through answer(), which also updates the App. A test opens a window, runs act() or
 * frame() to move it on, then checks the requests, the draft, the store or the toasts. Draining
 * the queue before the step under test matters, because opening a window can queue requests of its
 * own.
 */
#pragma once
// An App without a backend holding one server (10, "Crab Harbor", owned by
// someone else), its channels and a group conversation; my permissions are
// the @everyone role's. Requests sent and answers delivered as the backend would.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <boost/json.hpp>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/server_settings_host.hpp"
#include "login/tests/recording_host.hpp"
#include "server_settings/window_loop.hpp"
#include "style/theme.hpp"

namespace settings_test {

namespace backend = kestrava::backend;
namespace ss = kestrava::server_settings;
using discord::model::ChannelType;
using discord::model::Id;

// Tests write these ids out in paths and keys, such as "/guilds/10" and "ss:channel:12", so
// changing a number here means changing those strings too.
inline constexpr std::uint64_t kGuild = 10, kText = 11, kVoice = 12, kThread = 13, kStage = 14, kCategory = 15,
                                kForum = 16, kGroup = 30, kMe = 1000, kOwner = 99;
// Discord's permission bits, joined with | for set_permissions.
inline constexpr std::uint64_t kManageGuild = 0x20, kManageRoles = 0x10000000, kBanMembers = 0x4,
                                kInsights = 0x80000, kAdministrator = 0x8, kManageChannels = 0x10, kViewChannel = 0x400;

class SettingsWindow : public ::testing::Test {
protected:
    // Keeps the sending end of the event queue and shares the command queue with the App, so that
    // the test can act as the backend.
    SettingsWindow() {
        auto [sink, receiver] = backend::event_queue(nullptr);
        sink_ = std::make_unique<backend::EventSink>(sink.for_session(0));
        app = std::make_unique<kestrava::App>(backend::CommandSender(commands_), std::move(receiver), kestrava::AppOptions{});
        // Drops whatever the App queued while being built, so the first sent() holds only what the
        // test caused.
        commands_->drain();
        auto& store = app->store();
        discord::model::User me;
        me.id = Id(kMe);
        me.username = "me";
        store.me = me;
        discord::model::Guild guild;
        guild.id = Id(kGuild);
        guild.name = "Crab Harbor";
        guild.owner_id = Id(kOwner);
        discord::model::Role everyone;
        // Discord gives the @everyone role the server's own id. It is the first role in the list,
        // and set_permissions relies on that.
        everyone.id = Id(kGuild);
        everyone.name = "@everyone";
        everyone.permissions = "0";
        guild.roles.push_back(everyone);
        store.guilds[Id(kGuild)] = guild;
        // No further roles for me, so my rights are exactly what @everyone grants, unless
        // make_me_owner() is called.
        store.my_roles[Id(kGuild)] = {};
        add_channel(kCategory, ChannelType::guild_category, "Text Channels", std::nullopt);
        add_channel(kText, ChannelType::guild_text, "general", kCategory);
        add_channel(kVoice, ChannelType::guild_voice, "Lounge", std::nullopt);
        add_channel(kThread, ChannelType::public_thread, "a thread", kText);
        add_channel(kStage, ChannelType::guild_stage_voice, "Stage", std::nullopt);
        add_channel(kForum, ChannelType::guild_forum, "ideas", std::nullopt);
        // Built by hand because add_channel would tie it to the server, and a group belongs to
        // none.
        discord::model::Channel group;
        group.id = Id(kGroup);
        group.type = ChannelType::group_dm;
        group.name = "late night hackers";
        store.channels[group.id] = group;
    }

    // Records the channel in two places, the store's map and the server's own list of ids. With no
    // parent given, it sits outside any category.
    void add_channel(std::uint64_t id, ChannelType type, std::string name, std::optional<std::uint64_t> parent) {
        discord::model::Channel channel;
        channel.id = Id(id);
        channel.type = type;
        channel.guild_id = Id(kGuild);
        channel.name = std::move(name);
        if (parent) channel.parent_id = Id(*parent);
        auto& store = app->store();
        store.channels[channel.id] = channel;
        store.guilds[Id(kGuild)].channel_ids.push_back(channel.id);
    }

    // Replaces the rights rather than adding to them. They are stored as decimal text, so 0x20
    // becomes "32".
    void set_permissions(std::uint64_t bits) { app->store().guilds[Id(kGuild)].roles[0].permissions = std::to_string(bits); }
    void set_features(std::vector<std::string> features) { app->store().guilds[Id(kGuild)].features = std::move(features); }
    void make_me_owner() { app->store().guilds[Id(kGuild)].owner_id = Id(kMe); }

    // Empties the queue, so each request is seen once and a bare call serves to discard. Commands
    // of other kinds are dropped along with it.
    std::vector<backend::Command::Request> sent() {
        std::vector<backend::Command::Request> out;
        for (auto& command : commands_->drain().items)
            if (auto* request = std::get_if<backend::Command::Request>(&command.value)) out.push_back(std::move(*request));
        return out;
    }

    // The key has to be the one the request was made with, since the App files the result under
    // it. The update makes the App take the event in now; the window itself moves on only at the
    // next frame().
    void answer(std::string key, kestrava::app::RequestResult result) {
        sink_->send({backend::Event::RequestDone{.key = std::move(key), .result = std::move(result)}});
        app->update(frame_host_);
    }
    void answer_json(std::string key, std::string_view json) { answer(std::move(key), boost::json::parse(json)); }
    // A refusal by the service, as opposed to a failure to reach it. Status and code stay empty
    // unless given, to test errors known by their text alone.
    static kestrava::app::RequestResult refusal(std::string text, std::optional<std::uint16_t> status = std::nullopt,
                                                std::optional<std::uint64_t> code = std::nullopt) {
        backend::Error error;
        error.kind = backend::ErrorKind::service;
        error.text = std::move(text);
        error.status = status;
        error.code = code;
        return std::unexpected(std::move(error));
    }

    // One frame of the window's step, headless (nothing is drawn).
    void frame() {
        const auto theme = kestrava::style::Theme::from_name("dark");
        const auto view = app->store().begin_frame();
        kestrava::app::server_settings_step(*app, {.theme = theme, .view = view});
    }
    // Runs one action with a fresh host, as the window does after a frame. It needs an open
    // window, because it passes the draft on.
    void act(ss::Action action) {
        auto host = kestrava::app::server_settings_host(*app);
        ss::run_actions(*host, app->server_settings(), draft(), std::move(action), 0.0);
    }

    // Dereferences without a check, so server or channel settings must be opened first.
    ss::Draft& draft() { return *app->server_settings().draft; }
    bool open() const { return app->server_settings().open(); }
    const std::vector<kestrava::shell::Toast>& toasts() const { return app->toasts(); }

    // The server record as GET /guilds/{id} answers it (the documented fields the window reads).
    void load_server_form(std::string_view extra = "") {
        // The extra fields are put in just before the closing brace, so they must begin with a
        // comma, as in ,"mfa_level":0.
        answer_json("ss:guild:10", std::string(R"({"id":"10","name":"Crab Harbor","description":"crabs","afk_timeout":300,
            "system_channel_flags":0,"default_message_notifications":0,"premium_progress_bar_enabled":false)") +
                                        std::string(extra) + "}");
        // The answer is only stored so far; this frame lets the window build its form from it.
        frame();
    }

    std::unique_ptr<kestrava::App> app;

private:
    // Created by its initializer before the constructor's body runs, which is why the body can
    // already hand it to the App.
    std::shared_ptr<backend::CommandQueue> commands_ = std::make_shared<backend::CommandQueue>();
    std::unique_ptr<backend::EventSink> sink_;
    kestrava::login::testing::RecordingHost frame_host_;
};

// The window open on the server for a manager of it, nothing sent yet.
class OpenServerWindow : public SettingsWindow {
protected:
    // The rights are set before opening, so the window starts with them. Requests from opening are
    // drained last.
    void SetUp() override {
        set_permissions(kManageGuild);
        kestrava::app::open_server_settings(*app, Id(kGuild));
        frame();
        sent();
        host = kestrava::app::server_settings_host(*app);
    }
    // Runs the actions a page queued, as the window does after the frame.
    void run(ss::Actions actions) {
        // Runs them in the order they were queued, each one moved out of the list.
        for (auto& action : actions) act(std::move(action));
    }
    // For tests that call page functions directly; act() makes its own host each time.
    std::unique_ptr<ss::Host> host;
};

// Writes a file under the test's temporary folder.
inline std::filesystem::path write_file(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::path(::testing::TempDir()) / name;
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // path is returned. Binary mode keeps line endings in the data unchanged, and a file of the
    // same name is overwritten.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}
// A file the image loader takes as a PNG (its signature; small enough to go as it is).
inline std::string png_bytes() { return std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'); }

}  // namespace settings_test
