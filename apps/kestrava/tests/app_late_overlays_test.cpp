// The late overlays' steps over App: registry lookups, the server opened once
// it arrives, the server profile pop-up's profile requests and the tag prompt
// while its save is out.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/inline_video.hpp"
#include "app_harness.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"

namespace {

using namespace std::chrono_literals;
namespace backend = kestrava::backend;
using backend::Command;
using backend::Event;
using discord::model::Id;

class LateOverlays : public kestrava::testing::AppHarness {
public:
    LateOverlays() {
        start();
        kestrava::i18n::set_language("xx");
    }
    void add_guild(Id id) {
        discord::model::Guild guild;
        guild.id = id;
        guild.name = "Birds";
        guild.features = std::vector<std::string>{"GUILD_TAGS"};
        guild.profile = discord::model::GuildTag{.tag = "BIRD", .badge = std::nullopt};
        app_->store().guilds.insert_or_assign(id, std::move(guild));
    }
};

std::vector<Id> ids(std::initializer_list<std::uint64_t> values) { return {values.begin(), values.end()}; }

std::vector<std::vector<Id>> lookups(const std::vector<Command>& commands) {
    std::vector<std::vector<Id>> out;
    for (const auto& command : commands)
        if (const auto* lookup = std::get_if<Command::RegistryLookup>(&command.value)) out.push_back(lookup->user_ids);
    return out;
}

TEST_F(LateOverlays, QueuedUsersAreLookedUpOnceAFrameOnlyWhileAnnouncedAndSharing) {
    ::setenv("KESTRAVA_REGISTRY_URL", "http://127.0.0.1:9", 1);
    auto& overlays = app_->overlay_state();
    app_->prefs().share_kestrava = true;
    overlays.registry.queue = ids({5, 3, 5, 9, 3});
    step(kestrava::app::registry_lookup_step);
    EXPECT_TRUE(lookups(sent()).empty()) << "not announced yet";
    EXPECT_TRUE(overlays.registry.queue.empty()) << "the queue is dropped all the same";
    EXPECT_TRUE(overlays.registry.asked.empty());

    overlays.registry_user = Id(1);
    overlays.registry.queue = ids({5, 3, 5, 9, 3});
    step(kestrava::app::registry_lookup_step);
    EXPECT_EQ(lookups(sent()), std::vector<std::vector<Id>>{ids({3, 5, 9})});

    now_ += 59s;
    overlays.registry.queue = ids({9, 12});
    step(kestrava::app::registry_lookup_step);
    EXPECT_EQ(lookups(sent()), std::vector<std::vector<Id>>{ids({12})});

    app_->prefs().share_kestrava = false;
    now_ += 60s;
    overlays.registry.queue = ids({3});
    step(kestrava::app::registry_lookup_step);
    EXPECT_TRUE(lookups(sent()).empty()) << "sharing is off";

    app_->prefs().share_kestrava = true;
    ::unsetenv("KESTRAVA_REGISTRY_URL");
    overlays.registry.queue = ids({3});
    step(kestrava::app::registry_lookup_step);
    EXPECT_TRUE(lookups(sent()).empty()) << "no registry address";
}

TEST_F(LateOverlays, ACreatedServerIsOpenedTheFrameTheStoreKnowsIt) {
    app_->open_add_server();
    deliver({Event::AddServerResult{.request = {}, .challenge = std::nullopt, .result = std::optional(Id(70))}});
    EXPECT_FALSE(app_->add_server()) << "the dialog closes";
    EXPECT_EQ(app_->overlay_state().pending_guild, Id(70));
    step(kestrava::app::pending_server_step);
    EXPECT_NE(app_->place().guild, Id(70)) << "not before the server arrives";
    add_guild(Id(70));
    step(kestrava::app::pending_server_step);
    EXPECT_EQ(app_->place().guild, Id(70));
    EXPECT_FALSE(app_->overlay_state().pending_guild);
}

TEST_F(LateOverlays, TheProfilePopUpAsksForAProfileOnlyWhileNoneIsKept) {
    const auto loads = [&] {
        int n = 0;
        for (const auto& command : sent()) n += std::holds_alternative<Command::LoadGuildProfile>(command.value);
        return n;
    };
    app_->toggle_guild_profile(Id(40), {100, 200});
    EXPECT_EQ(loads(), 1);
    ASSERT_TRUE(app_->overlay_state().guild_profile_popup);
    EXPECT_EQ(app_->overlay_state().guild_profile_popup->anchor.x, 100);
    app_->toggle_guild_profile(Id(40), {100, 200});
    EXPECT_FALSE(app_->overlay_state().guild_profile_popup) << "a second toggle closes it";

    discord::model::GuildProfile profile;
    profile.id = Id(40);
    profile.name = "Birds";
    deliver({Event::GuildProfileLoaded{Id(40), profile}});
    deliver({Event::GuildProfileLoaded{Id(41), std::unexpected(backend::Error::local("Missing Access"))}});
    app_->toggle_guild_profile(Id(40), {0, 0});
    app_->toggle_guild_profile(Id(41), {0, 0});
    EXPECT_EQ(loads(), 0);
    const auto& kept = app_->overlay_state().guild_profiles;
    EXPECT_EQ(kept.at(Id(40))->name, "Birds");
    EXPECT_EQ(kept.at(Id(41)).error(), "Missing Access");
    EXPECT_EQ(app_->overlay_state().guild_profile_popup->guild_id, Id(41)) << "another server moves the pop-up";
}

TEST_F(LateOverlays, TheTagPromptClosesForAStrangerAndStaysExactlyWhileTheSaveIsOut) {
    auto& prompt = app_->overlay_state().tag_adopt;
    prompt = kestrava::overlays::TagAdoptPrompt{Id(40), false};
    step(kestrava::app::server_tag_step);
    EXPECT_FALSE(prompt) << "a server the user is not in";

    add_guild(Id(40));
    prompt = kestrava::overlays::TagAdoptPrompt{Id(40), true};
    app_->start_request("set_server_tag", backend::HttpMethod::put, "/users/@me/clan");
    for (int frame = 0; frame < 5; ++frame) step(kestrava::app::server_tag_step);
    EXPECT_TRUE(prompt);
    deliver({Event::RequestDone{.key = "set_server_tag", .result = boost::json::value(nullptr)}});
    step(kestrava::app::server_tag_step);
    EXPECT_FALSE(prompt);

    app_->store().guilds.at(Id(40)).features = std::vector<std::string>{};
    prompt = kestrava::overlays::TagAdoptPrompt{Id(40), false};
    step(kestrava::app::server_tag_step);
    EXPECT_FALSE(prompt) << "a server without tags";
}

TEST_F(LateOverlays, EscapeLeavesTheFullScreenVideoWhichPlaysOnInline) {
    auto& video = app_->inline_video();
    video.toggle("https://cdn.example/a.mp4", [] {});
    video.toggle_full_window();
    ASSERT_TRUE(video.full_window());
    kestrava::testing::HeadlessGui gui;
    gui.frame([&] { step(kestrava::app::fullscreen_video_step); });
    EXPECT_TRUE(video.full_window()) << "it stays until the user leaves it";
    gui.frame([&] { step(kestrava::app::fullscreen_video_step); }, {kestrava::testing::HeadlessGui::kEscape});
    EXPECT_FALSE(video.full_window());
    EXPECT_TRUE(video.status()) << "the player goes on";
}

}  // namespace
