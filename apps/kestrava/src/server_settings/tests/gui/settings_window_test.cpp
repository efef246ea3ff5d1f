// The server settings window under a virtual X server, over the demo world's
// sample server. The scenes of the page lists, Server Profile, Engagement,
// Boost Perks and a text channel's pages run the real backend against the
// fake service, whose guild-admin routes answer the window's loads as the REST
// API documents them. The others run in the demo, which refuses those loads:
// a stand-in answers them with the same answers. Each scene is saved as a
// picture in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <boost/json.hpp>

#include "../../../../tests/gui/drawn_texts.hpp"
#include "../../../../tests/gui/field_corners.hpp"
#include "../../../../tests/gui/overflow_watch.hpp"
#include "../../../../tests/gui/person_walk.hpp"
#include "../../../../tests/gui/real_backend_window.hpp"
#include "../../../../tests/gui/window_test_support.hpp"
#include "app/app.hpp"
#include "member_menu/member_menu.hpp"
#include "app/server_settings_host.hpp"
#include "demo/sample_ready.hpp"
#include "demo/sample_stickers.hpp"
#include "demo/sample_users.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "server_settings/pages.hpp"
#include "server_settings/server_lists.hpp"
#include "server_settings/audit_log_page.hpp"
#include "server_settings/community_setup.hpp"
#include "server_settings/state.hpp"
#include "support/fake_service/guild_admin_service.hpp"
#include "ui/image_codec.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"

namespace {

namespace json = boost::json;
namespace ss = kestrava::server_settings;
using discord::model::Id;
using kestrava::App;
using kestrava::window::Window;

constexpr std::uint64_t kServer = kestrava::demo::SAMPLE_SERVER_ID;

// The documented answers of the calls the window makes, from the sample server.
std::optional<json::value> service_answer(std::string_view key) {
    if (key == "ss:guild:10")
        return json::value{{"id", "10"},
                           {"name", kestrava::demo::SAMPLE_SERVER_NAME},
                           {"icon", nullptr},
                           {"description", "A harbour for crabs and the people who keep them."},
                           {"owner_id", "1000"},
                           {"afk_channel_id", "16"},
                           {"afk_timeout", 900},
                           {"system_channel_id", "12"},
                           {"system_channel_flags", 4},
                           {"default_message_notifications", 1},
                           {"verification_level", 1},
                           {"mfa_level", 0},
                           {"explicit_content_filter", 1},
                           {"premium_tier", 1},
                           {"premium_subscription_count", 3},
                           {"premium_progress_bar_enabled", true},
                           {"features", json::array{"INVITE_SPLASH"}},
                           {"splash", "5f4dcc3b5aa765d61d8327deb882cf99"},
                           {"banner", nullptr},
                           {"roles", kestrava::demo::roles(kServer)}};
    // GET /guilds/{id}/profile with the tag fields, and GET /guilds/{id}/invites (invites with their metadata).
    if (key == "ss:profile:10")
        return json::value{{"id", "10"}, {"name", kestrava::demo::SAMPLE_SERVER_NAME}, {"tag", "CRAB"}, {"badge", 2},
                           {"badge_color_primary", "#e8743b"}, {"badge_color_secondary", "#2b2d31"}};
    if (key == "ss:invites:10")
        return json::array{
            json::object{{"code", "crabharbor"}, {"channel", {{"id", "12"}, {"name", "general"}, {"type", 0}}},
                         {"inviter", {{"id", "1001"}, {"username", "sandy"}, {"global_name", "Sandy"}}},
                         {"uses", 12}, {"max_uses", 0}, {"max_age", 0}, {"temporary", false},
                         {"created_at", "2026-11-02T12:00:00+00:00"}, {"expires_at", nullptr}},
            json::object{{"code", "tidepool7"}, {"channel", {{"id", "12"}, {"name", "general"}, {"type", 0}}},
                         {"inviter", {{"id", "1000"}, {"username", "me"}, {"global_name", nullptr}}},
                         {"uses", 3}, {"max_uses", 10}, {"max_age", 604800}, {"temporary", false},
                         {"created_at", "2026-12-15T12:00:00+00:00"}, {"expires_at", "2026-12-22T12:00:00+00:00"}}};
    // POST /guilds/{id}/members-search: members with their join details; GET /guilds/{id}/bans.
    if (key == "ss:members:10") {
        const auto member = [](std::uint64_t user, const char* nick, const char* joined, int source, const char* code,
                               json::array roles, const char* timeout) {
            return json::object{
                {"member", json::object{{"user", kestrava::demo::user(user)},
                                        {"nick", nick ? json::value(nick) : json::value(nullptr)},
                                        {"joined_at", joined},
                                        {"roles", std::move(roles)},
                                        {"communication_disabled_until", timeout ? json::value(timeout) : json::value(nullptr)}}},
                {"join_source_type", source},
                {"source_invite_code", code ? json::value(code) : json::value(nullptr)}};
        };
        return json::value{{"members", json::array{member(1000, nullptr, "2025-03-04T10:00:00+00:00", 6, nullptr,
                                                          json::array{"17", "18", "19"}, nullptr),
                                                   member(1001, "Sandy of the Docks", "2025-06-12T18:30:00+00:00", 5,
                                                          "crabharbor", json::array{"18"}, "2099-01-01T00:00:00+00:00"),
                                                   member(1002, nullptr, "2026-01-20T08:15:00+00:00", 1, nullptr,
                                                          json::array{}, nullptr)}},
                           {"total_result_count", 3}};
    }
    if (key == "ss:bans:10")
        return json::array{json::object{{"user", kestrava::demo::user(1003)}, {"reason", "Spam links in #general"}},
                           json::object{{"user", kestrava::demo::user(1002)}, {"reason", nullptr}}};
    // GET /guilds/{id}/emojis: emoji objects with their uploaders.
    if (key == "ss:emojis:10")
        return json::array{
            json::object{{"id", "900"}, {"name", "crab_wave"}, {"animated", false}, {"user", kestrava::demo::user(1000)},
                         {"roles", json::array{}}, {"require_colons", true}, {"managed", false}, {"available", true}},
            json::object{{"id", "901"}, {"name", "pinchy"}, {"animated", false}, {"user", kestrava::demo::user(1001)},
                         {"roles", json::array{}}, {"require_colons", true}, {"managed", false}, {"available", true}},
            json::object{{"id", "902"}, {"name", "tide_spin"}, {"animated", true}, {"user", kestrava::demo::user(1001)},
                         {"roles", json::array{}}, {"require_colons", true}, {"managed", false}, {"available", true}}};
    // GET /guilds/{id}/stickers: the sample server's own stickers.
    if (key == "ss:stickers:10") return json::value(kestrava::demo::sample_server_stickers());
    // GET /guilds/{id}/vanity-url: the custom invite's code and uses.
    if (key == "ss:vanity:10") return json::value{{"code", "crabharbor"}, {"uses", 12}};
    if (key == "ss:widget:10") return json::value{{"enabled", true}, {"channel_id", "12"}};
    if (key == "ss:roles:10") return json::value(kestrava::demo::roles(kServer));
    if (key == "ss:role-counts:10") return json::value{{"10", 0}, {"17", 1}, {"18", 1}, {"19", 1}, {"40", 1}};
    // GET /guilds/{id}/templates: the template objects; GET /guilds/{id}?with_counts=true adds the counts.
    if (key == "ss:templates:10")
        return json::array{json::object{{"code", "hgM48av5Q69A"}, {"name", "Crab Harbor"},
                                        {"description", "Channels and roles for a crab club."}, {"usage_count", 1},
                                        {"creator_id", "1000"}, {"created_at", "2026-10-01T09:00:00+00:00"},
                                        {"updated_at", "2026-12-03T09:00:00+00:00"}, {"source_guild_id", "10"},
                                        {"is_dirty", true}}};
    // GET /guilds/{id}/soundboard-sounds: {"items": soundboard sound objects}.
    if (key == "ss:sounds:10")
        return json::value{{"items", json::array{
            json::object{{"sound_id", "300"}, {"name", "crab clack"}, {"volume", 0.5}, {"emoji_id", "900"},
                         {"emoji_name", nullptr}, {"guild_id", "10"}, {"available", true}, {"user", kestrava::demo::user(1000)}},
            json::object{{"sound_id", "301"}, {"name", "foghorn"}, {"volume", 1.0}, {"emoji_id", nullptr},
                         {"emoji_name", "📯"}, {"guild_id", "10"}, {"available", true}, {"user", kestrava::demo::user(1001)}},
            json::object{{"sound_id", "302"}, {"name", "gull"}, {"emoji_id", nullptr}, {"emoji_name", nullptr},
                         {"guild_id", "10"}, {"available", true}}}}};
    if (key == "ss:counts:10")
        return json::value{{"approximate_member_count", 1234567}, {"approximate_presence_count", 4321},
                           {"premium_subscription_count", 14}, {"premium_tier", 3}};
    // GET /guilds/{id}/webhooks (webhook objects) and /integrations (integration objects).
    if (key == "ss:webhooks:10")
        return json::array{json::object{{"id", "1311111111111111111"}, {"type", 1}, {"guild_id", "10"}, {"channel_id", "12"},
                                        {"name", "Tide Reports"}, {"avatar", nullptr}, {"token", "tide-token"},
                                        {"application_id", nullptr}, {"user", kestrava::demo::user(1001)}},
                           json::object{{"id", "1311111111111111112"}, {"type", 2}, {"guild_id", "10"}, {"channel_id", "12"},
                                        {"name", "Crab News"}, {"avatar", nullptr}, {"application_id", nullptr},
                                        {"source_guild", {{"id", "50"}, {"name", "Crab News"}, {"icon", nullptr}}},
                                        {"source_channel", {{"id", "51"}, {"name", "announcements"}}}}};
    if (key == "ss:integrations:10")
        return json::array{json::object{{"id", "1311111111111111120"}, {"name", "Crab Bot"}, {"type", "discord"}, {"enabled", true},
                                        {"account", {{"id", "720"}, {"name", "Crab Bot"}}},
                                        {"application", {{"id", "720"}, {"name", "Crab Bot"}, {"icon", nullptr},
                                                         {"description", "Counts crabs."},
                                                         {"bot", {{"id", "720"}, {"username", "Crab Bot"}, {"avatar", nullptr},
                                                                  {"discriminator", "0"}, {"bot", true}}}}},
                                        {"user", kestrava::demo::user(1001)}}};
    // GET /channels/{id} of the voice channel, and GET /voice/regions.
    if (key == "ss:channel:16")
        return json::value{{"id", "16"}, {"type", 2}, {"guild_id", "10"}, {"name", "Hangout"}, {"bitrate", 64000},
                           {"user_limit", 5}, {"rtc_region", nullptr}, {"parent_id", "15"}, {"position", 0},
                           {"permission_overwrites", json::array{}}};
    if (key == "ss:voice-regions")
        return json::array{json::object{{"id", "rotterdam"}, {"name", "Rotterdam"}, {"optimal", true}, {"deprecated", false}},
                           json::object{{"id", "us-east"}, {"name", "US East"}, {"optimal", false}, {"deprecated", false}}};
    if (key == "ss:channel:12")
        return json::value{{"id", "12"}, {"type", 0}, {"guild_id", "10"}, {"name", "general"},
                           {"topic", "Say hello to the crabs."}, {"rate_limit_per_user", 10}, {"nsfw", false},
                           {"parent_id", "11"}, {"position", 0}, {"permission_overwrites", json::array{}}};
    return std::nullopt;
}

// Answers what the demo refused, as the service would have.
void stand_in_for_the_service(App& app) {
    for (const std::string_view key : {"ss:guild:10", "ss:widget:10", "ss:roles:10", "ss:role-counts:10", "ss:channel:12",
                                       "ss:profile:10", "ss:invites:10", "ss:members:10", "ss:bans:10",
                                       "ss:emojis:10", "ss:stickers:10", "ss:vanity:10", "ss:channel:16",
                                       "ss:voice-regions"}) {
        const auto* stored = app.result(key);
        if (!stored || *stored) continue;
        if (auto answer = service_answer(key)) app.replace_result(std::string(key), std::move(*answer));
    }
}

// I moderate the sample server: Kick, Ban and Timeout Members, no more.
void become_moderator(App& app) {
    auto& guild = app.store().guilds.at(Id(kServer));
    guild.owner_id = Id(1001);
    for (auto& role : guild.roles) role.permissions = role.id == Id(kServer) ? std::to_string(0x10000000006ull) : "0";
    app.store().my_roles[Id(kServer)] = {};
}

// The column a text was drawn in, on the test's 1280-point screen: the page
// list ends at 349 points.
enum class Column { list, page };
constexpr float kListRight = 349;

// What the window drew: each text's last place in each column, and the texts
// of the last frame. A scene that names one reads it after every frame.
class FrameTexts {
public:
    using Drawn = window_test::DrawnTexts::Drawn;
    void after_frame() {
        frame_ = window_test::DrawnTexts::take();
        for (const auto& d : frame_) last_[{d.text, column_of(d)}] = d.rect;
    }
    // The last place `text` was drawn in `column`.
    std::optional<ImVec4> last(const std::string& text, Column column = Column::page) const {
        const auto found = last_.find({text, column});
        return found == last_.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<SDL_Point> middle(const std::string& text, Column column = Column::page) const {
        const auto at = last(text, column);
        if (!at) return std::nullopt;
        return SDL_Point{static_cast<int>((at->x + at->z) / 2), static_cast<int>((at->y + at->w) / 2)};
    }
    // Every place `text` was drawn in the last frame, top to bottom.
    std::vector<ImVec4> in_frame(std::string_view text) const {
        std::vector<ImVec4> found;
        for (const auto& d : frame_)
            if (d.text == text) found.push_back(d.rect);
        std::ranges::sort(found, {}, [](const ImVec4& r) { return r.y; });
        return found;
    }
    // A text of the page holding `part` in the last frame.
    bool page_shows_containing(std::string_view part) const {
        return std::ranges::any_of(
            frame_, [&](const Drawn& d) { return column_of(d) == Column::page && d.text.find(part) != std::string::npos; });
    }
    // The middle of the topmost drawing of `text` in the last frame.
    std::optional<SDL_Point> topmost(std::string_view text) const {
        const auto found = in_frame(text);
        if (found.empty()) return std::nullopt;
        return SDL_Point{static_cast<int>((found[0].x + found[0].z) / 2), static_cast<int>((found[0].y + found[0].w) / 2)};
    }
    // The first place of `text` in the last frame below the last place of `above`.
    std::optional<ImVec4> below(const std::string& above, std::string_view text) const {
        const auto heading = last(above);
        if (!heading) return std::nullopt;
        for (const ImVec4& at : in_frame(text))
            if (at.y >= heading->w) return at;
        return std::nullopt;
    }

private:
    static Column column_of(const Drawn& d) { return d.x0 < kListRight ? Column::list : Column::page; }
    window_test::DrawnTexts observer_;
    std::vector<Drawn> frame_;
    std::map<std::pair<std::string, Column>, ImVec4> last_;
};

// Points at what `target` finds four frames before `when`, and clicks there at `when`.
void click_found(int frame, int when, SDL_Point& pointer, const std::function<std::optional<SDL_Point>()>& target) {
    if (frame == when - 4)
        if (const auto at = target()) pointer = *at;
    if (frame == when) window_test::person().click({pointer.x, pointer.y});
}

// Pixels near `colour` in the rectangle `at` grown by `dx` and `dy`.
std::size_t pixels_around(const ondrel::image::ColorImage& image, const ImVec4& at, int dx, int dy,
                          const std::array<int, 3>& colour, int tolerance) {
    return window_test::pixels_near(image, static_cast<int>(at.x) - dx, static_cast<int>(at.z) + dx,
                                    static_cast<int>(at.y) - dy, static_cast<int>(at.w) + dy, colour, tolerance);
}

struct Scene {
    std::string picture;
    std::function<void(App&)> open;
    // Runs every frame after the window opened; `frame` counts from 1. The
    // pointer rests where `pointer` says (moved there every frame).
    std::function<void(App&, int, SDL_Point& pointer)> step = [](App&, int, SDL_Point&) {};
    int frames = 40;
    // Looks at the picture's pixels.
    std::function<void(const ondrel::image::ColorImage&)> check_picture = [](const ondrel::image::ColorImage&) {};
    // A service scene's further routes, and a look at what reached the service.
    std::function<void(test_support::HttpServer&)> serve = [](test_support::HttpServer&) {};
    std::function<void(window_test::RealBackendScene&)> check_service = [](window_test::RealBackendScene&) {};
    // A service scene's earlier frames whose pictures are saved too, as "<picture>-<frame>".
    std::vector<int> pictures_before = {};
    // A service scene's changes to the sample server's reads.
    std::function<void(test_support::FakeAdminGuild&)> adjust_reads = [](test_support::FakeAdminGuild&) {};
    // Read after every frame, before `step`, when named.
    FrameTexts* texts = nullptr;
};

void run_scene(const Scene& scene) {
    const auto data_dir = window_test::data_home() / ("kestrava-" + scene.picture);
    const auto bound = window_test::run_deadline();
    int since = -1;
    bool saved = false;
    SDL_Point pointer{1270, 790};
    SDL_Point warped{-1, -1};
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        if (pointer.x != warped.x || pointer.y != warped.y) {
            SDL_WarpMouseInWindow(window.sdl(), pointer.x, pointer.y);
            warped = pointer;
        }
        window_test::nudge(pointer.x, pointer.y);
        if (!app.store().me || app.connection() != kestrava::ConnectionState::connected ||
            !app.store().guilds.contains(Id(kServer)))
            return true;
        if (since < 0) {
            scene.open(app);
            since = 0;
            return true;
        }
        ++since;
        stand_in_for_the_service(app);
        if (scene.texts) scene.texts->after_frame();
        scene.step(app, since, pointer);
        if (since == scene.frames) {
            EXPECT_TRUE(app.server_settings().open()) << scene.picture;
            window_test::write_png(window, scene.picture + ".png");
            scene.check_picture(window.read_pixels());
            saved = true;
            window_test::quit();
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    EXPECT_TRUE(ended) << ended.error();
    EXPECT_TRUE(saved) << scene.picture;
}

// GET /guilds/{id}/audit-logs: entries of the last days by the sample server's people, and the users they name.
json::value audit_log_answer() {
    // Times from the window's own clock, which the run fixes.
    const auto now = kestrava::i18n::system_clock().now;
    const auto entry_id = [now](std::chrono::hours ago, std::uint64_t salt) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>((now - ago).time_since_epoch()).count();
        return std::to_string(((static_cast<std::uint64_t>(ms) - 1420070400000ull) << 22) + salt);
    };
    using std::chrono::hours;
    json::array entries{
        json::object{{"id", entry_id(hours(1), 1)}, {"action_type", 22}, {"user_id", "1001"}, {"target_id", "1003"},
                     {"reason", "Spam links in #general"}, {"changes", json::array{}}},
        json::object{{"id", entry_id(hours(3), 2)}, {"action_type", 11}, {"user_id", "1000"}, {"target_id", "12"},
                     {"changes", json::array{json::object{{"key", "topic"}, {"old_value", "Say hi."},
                                                          {"new_value", "Say hello to the crabs."}},
                                             json::object{{"key", "rate_limit_per_user"}, {"old_value", 0}, {"new_value", 10}}}}},
        json::object{{"id", entry_id(hours(5), 3)}, {"action_type", 143}, {"user_id", "1002"}, {"target_id", "1002"},
                     {"options", {{"channel_id", "12"}, {"auto_moderation_rule_name", "No invites"}}}},
        json::object{{"id", entry_id(hours(30), 4)}, {"action_type", 25}, {"user_id", "1000"}, {"target_id", "1001"},
                     {"changes", json::array{json::object{{"key", "$add"},
                                                          {"new_value", json::array{{{"id", "18"}, {"name", "Divers"}}}}}}}},
        json::object{{"id", entry_id(hours(80), 5)}, {"action_type", 192}, {"user_id", "1001"}, {"target_id", "16"},
                     {"options", {{"channel_id", "16"}, {"status", "Tidying the tanks"}}}},
        json::object{{"id", entry_id(hours(300), 6)}, {"action_type", 30}, {"user_id", "1000"}, {"target_id", "17"},
                     {"changes", json::array{}}}};
    return json::value{{"audit_log_entries", std::move(entries)},
                       {"users", json::array{kestrava::demo::user(1000), kestrava::demo::user(1001),
                                             kestrava::demo::user(1002), kestrava::demo::user(1003)}},
                       {"webhooks", json::array{}}, {"integrations", json::array{}}, {"threads", json::array{}},
                       {"guild_scheduled_events", json::array{}}, {"auto_moderation_rules", json::array{}},
                       {"application_commands", json::array{}}};
}

// The demo refuses the audit log's load; the service's answer stands in for the refusal.
void answer_the_audit_log(App& app, const std::function<json::value()>& answer = audit_log_answer) {
    auto& audit = app.server_settings().audit_states[kServer];
    if (!audit.load_error) return;
    audit.load_error.reset();
    app.replace_result("ss:audit-page:10", answer());
}

// GET /guilds/{id}/auto-moderation/rules: the sample server's mention spam rule.
json::array automod_rules_answer() {
    return json::parse(R"([{"id":"501","guild_id":"10","name":"Block Mention Spam","creator_id":"1000","event_type":1,
        "trigger_type":5,"trigger_metadata":{"mention_total_limit":8,"mention_raid_protection_enabled":true},
        "actions":[{"type":1,"metadata":{}}],"enabled":true,"exempt_roles":[],"exempt_channels":[]}])")
        .as_array();
}

// The sample server's administration reads as the fake service serves them.
test_support::FakeAdminGuild sample_server_reads() {
    const auto array_of = [](std::string_view key) { return service_answer(key)->as_array(); };
    const auto object_of = [](std::string_view key) { return service_answer(key)->as_object(); };
    return {.guild = object_of("ss:guild:10"),
            .roles = array_of("ss:roles:10"),
            .invites = array_of("ss:invites:10"),
            .bans = array_of("ss:bans:10"),
            .emojis = array_of("ss:emojis:10"),
            .stickers = array_of("ss:stickers:10"),
            .templates = array_of("ss:templates:10"),
            .webhooks = array_of("ss:webhooks:10"),
            .integrations = array_of("ss:integrations:10"),
            .role_member_counts = object_of("ss:role-counts:10"),
            .widget = object_of("ss:widget:10"),
            .vanity = object_of("ss:vanity:10"),
            .profile = object_of("ss:profile:10"),
            .members_search = object_of("ss:members:10"),
            .sounds = object_of("ss:sounds:10"),
            .counts = object_of("ss:counts:10"),
            .member_verification = std::nullopt,
            .members_index_ready = true,
            .channels = {object_of("ss:channel:12")},
            .automod_rules = automod_rules_answer(),
            .audit_log = [] { return audit_log_answer().as_object(); },
            .me = kestrava::demo::user(1000)};
}

// The demo world's READY in the form the real backend asks for: the users its
// members and presences name, apart from the servers.
json::value sample_ready() {
    auto ready = kestrava::demo::guild();
    ready["users"] = json::array{kestrava::demo::user(1001), kestrava::demo::user(1002), kestrava::demo::user(1003)};
    return ready;
}

// The scene with the real backend signed in at the fake service, whose READY
// is the demo world's and whose routes answer the window's loads.
void run_service_scene(const Scene& scene) {
    window_test::RealBackendScene service(
        "kestrava-" + scene.picture,
        {.ready = sample_ready(), .guild = kServer, .channel = 12});
    auto reads = sample_server_reads();
    scene.adjust_reads(reads);
    test_support::serve_guild_admin(service.http(), reads);
    scene.serve(service.http());
    bool saved = false;
    SDL_Point pointer{1270, 790};
    service.run([&](Window& window, App& app, int frame) {
        if (frame == 1) {
            scene.open(app);
            return true;
        }
        SDL_WarpMouseInWindow(window.sdl(), pointer.x, pointer.y);
        window_test::nudge(pointer.x, pointer.y);
        if (scene.texts) scene.texts->after_frame();
        scene.step(app, frame - 1, pointer);
        if (std::ranges::find(scene.pictures_before, frame - 1) != scene.pictures_before.end())
            window_test::write_png(window, scene.picture + "-" + std::to_string(frame - 1) + ".png");
        if (frame - 1 < scene.frames) return true;
        EXPECT_TRUE(app.server_settings().open()) << scene.picture;
        window_test::write_png(window, scene.picture + ".png");
        scene.check_picture(window.read_pixels());
        saved = true;
        return false;
    });
    EXPECT_TRUE(saved) << scene.picture;
    scene.check_service(service);
    EXPECT_FALSE(service.requests_to("GET", "/api/v9/guilds/10").empty()) << "the window loads the server from the service";
}

void open_server(App& app, std::string_view page = {}) { kestrava::app::open_server_settings(app, Id(kServer), page); }

// Opens the server's settings on `page` as its moderator.
std::function<void(App&)> open_as_moderator(std::string_view page) {
    return [page](App& app) {
        become_moderator(app);
        open_server(app, page);
    };
}

// A turn of the mouse wheel over the pointer: `lines` down.
void wheel_down(int lines) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -lines;
    SDL_PushEvent(&wheel);
}

// An on switch's track is the accent, as the theme's control colours have it.
constexpr std::array<int, 3> kDangerRed{242, 63, 67}, kAccentOrange{196, 81, 31}, kSwitchOn = kAccentOrange;

// The rows of [y0, y1) hold letters somewhere between x0 and x1.
bool letters_in(const ondrel::image::ColorImage& image, int x0, int x1, int y0, int y1) {
    return window_test::letters_in_columns(image, x0, x1, y0, y1);
}

// A step that rests the pointer at `at` and turns the wheel five lines down
// in each of `turns` frames.
std::function<void(App&, int, SDL_Point&)> scrolled_at(SDL_Point at, int turns) {
    return [at, turns](App&, int frame, SDL_Point& pointer) {
        if (frame == 6) pointer = at;
        if (frame >= 10 && frame < 10 + turns) wheel_down(5);
    };
}

using window_test::WalkStep;

// A person's way into the server's settings from #general: the server's name,
// "Server Settings", then `page` in the page list, until the page shows
// `title` (its name unless given).
std::vector<WalkStep> into_settings_page(window_test::Walker& w, std::string page, std::string title = {}) {
    if (title.empty()) title = page;
    const auto entry = std::make_shared<std::optional<ImVec4>>();
    return window_test::steps_of(
        w.open_header_menu("Server Settings"),
        w.click_on("Server Settings", "the settings window", [&w] { return w.app->server_settings().open() && w.still(); }),
        // The list turns under the wheel until the page's entry shows; a list
        // at rest draws its texts again only when they change: its place is kept.
        WalkStep{"the entry " + page + " in the list", [&w] { w.pointer.move_to({240, 500}); },
                 [&w, page, entry] {
                     const auto nav = window_test::area_rect("##ss_nav");
                     if (const auto found = nav ? w.texts.find(page, nav) : std::nullopt) *entry = *found;
                     const bool shown = *entry && nav && (*entry)->w < nav->w - 40;
                     if (shown && w.still()) return true;
                     if (!shown) wheel_down(3);
                     return false;
                 }},
        WalkStep{"the pointer on " + page, [&w, entry] { w.pointer.move_to(window_test::centre_of(**entry)); },
                 [] { return true; }},
        WalkStep{"the page " + page, [&w] { w.pointer.click(); },
                 [&w, title] { return w.shows_in_area("##ss_content", title); }});
}

// A walk in the demo whose settings loads the stand-in answers.
void walk_in_settings(const char* folder, const std::function<std::vector<WalkStep>(window_test::Walker&)>& plan) {
    window_test::walk_in_general<window_test::Walker>(folder, plan, stand_in_for_the_service);
}

TEST(ServerSettingsWindow, OwnersPageList) {
    // The list scrolled to its end, where the owner's "Delete Server" is.
    std::size_t red = 0;
    FrameTexts texts;
    run_service_scene({.picture = "kestrava-ss-owner",
               .open = [](App& app) { open_server(app, "ROLES"); },
               .step = scrolled_at({240, 500}, 6),
               .check_picture = [&](const ondrel::image::ColorImage& image) {
                   if (const auto entry = texts.last("Delete Server", Column::list))
                       red = pixels_around(image, *entry, 2, 2, kDangerRed, 40);
               },
               .texts = &texts});
    EXPECT_GT(red, 40u) << "the owner's list ends in a red \"Delete Server\"";
    // The 349-point column of the 1280-point screen: the list 192 wide from 151, labels 10 into their
    // entries, which follow each other 34 apart.
    const auto roles = texts.last("Roles", Column::list), invites = texts.last("Invites", Column::list);
    ASSERT_TRUE(roles && invites);
    EXPECT_NEAR(roles->x, 151 + 10, 1.5f);
    EXPECT_NEAR(invites->y - roles->y, 34, 0.5f);
}

TEST(ServerSettingsWindow, ModeratorsPageList) {
    std::vector<kestrava::server_settings::Page> pages;
    std::size_t red = 1;
    run_service_scene({.picture = "kestrava-ss-moderator",
               .open = [](App& app) {
                   become_moderator(app);
                   open_server(app);
               },
               .step = [&](App& app, int, SDL_Point&) { pages = kestrava::server_settings::visible_pages(
                                                          app.store(), kestrava::server_settings::TargetKind::server, Id(kServer)); },
               .check_picture = [&](const ondrel::image::ColorImage& image) {
                   red = window_test::pixels_near(image, 140, 345, 90, 760, kDangerRed, 40);
               }});
    EXPECT_EQ(pages, (std::vector<kestrava::server_settings::Page>{7, 14}));
    EXPECT_EQ(red, 0u) << "a moderator's list has no \"Delete Server\"";
}

const ImVec4 kProfileIcon{389, 100, 489, 260};

TEST(ServerSettingsWindow, ServerProfileWithUnsavedChanges) {
    bool changed = false, initials = false, initials_typed = false, upload = false;
    std::string name;
    window_test::DrawnTexts texts;
    run_service_scene({.picture = "kestrava-ss-profile-unsaved",
               .open = [](App& app) { open_server(app); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   // Without an icon, the rail's initials of the name as typed.
                   if (frame == 25) initials = texts.shows("CH", kProfileIcon);
                   if (frame == 25) upload = texts.shows("Upload Image", ImVec4{501, 92, 681, 300});
                   // The name field: right of the icon and its upload column, under its heading.
                   if (frame == 26) pointer = {1000, 196};
                   if (frame == 30) window_test::person().click({1000, 196});
                   if (frame == 59) initials_typed = texts.shows("CHD", kProfileIcon);
                   if (frame == 34) window_test::person().type(" Docks");
                   if (frame == 59) name = app.server_settings().draft->server_form->edit.name;
                   if (frame == 59) changed = kestrava::server_settings::draft_changed(*app.server_settings().draft);
               },
               .frames = 60});
    EXPECT_TRUE(changed) << "typing in the name shows the unsaved-changes bar";
    EXPECT_EQ(name, "Crab Harbor Docks");
    EXPECT_TRUE(initials) << "\"CH\" for Crab Harbor, as the server rail shows it";
    EXPECT_TRUE(initials_typed) << "the initials follow the typed name";
    EXPECT_TRUE(upload) << "\"Upload Image\" beside the icon";
}

// With the pointer away from the page, its rows are replayed; the name field
// still takes the click and, with the pointer moved away again, the text typed.
TEST(ServerSettingsWindow, ServerProfileNameTypedWithThePointerAway) {
    std::string name;
    run_service_scene({.picture = "kestrava-ss-profile-typed-away",
               .open = [](App& app) { open_server(app); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   if (frame == 26) pointer = {1000, 196};
                   if (frame == 30) window_test::person().click({1000, 196});
                   if (frame == 32) pointer = {1270, 790};
                   if (frame == 40) window_test::person().type(" Docks");
                   if (frame == 59) name = app.server_settings().draft->server_form->edit.name;
               },
               .frames = 60});
    EXPECT_EQ(name, "Crab Harbor Docks");
}

// A person's walk against the service: `plan` gives the steps in the first
// frame; `each_frame` runs after every frame's step.
void walk_at_service(window_test::RealBackendScene& service, window_test::Walker& w,
                     const std::function<std::vector<WalkStep>()>& plan, const std::function<void(App&)>& each_frame = {}) {
    std::optional<window_test::Walk> walk;
    service.run([&](Window& window, App& app, int) {
        w.window = &window;
        w.app = &app;
        w.pointer.attach(window);
        if (!walk) walk.emplace(plan());
        w.pointer.keep_frames_coming();
        const bool more = walk->next();
        w.texts.clear();
        if (each_frame) each_frame(app);
        return more;
    });
    ASSERT_TRUE(walk);
    EXPECT_TRUE(walk->done()) << "waited for " << walk->waiting_for();
}

// The server name's card takes a press anywhere in it: 3 points inside each
// corner, then a letter typed as a person types, goes into the name before it
// from the left corners and after it from the right ones. The window is
// opened as a person opens it, from the server header's menu.
TEST(ServerSettingsWindow, ServerNameTakesAPressAnywhereInItsCard) {
    window_test::RealBackendScene service("kestrava-ss-name-corners", {.ready = sample_ready(), .guild = kServer, .channel = 12});
    test_support::serve_guild_admin(service.http(), sample_server_reads());
    window_test::Walker w;
    std::string name;
    auto before = std::make_shared<std::set<kestrava::ui::Id>>();
    walk_at_service(
        service, w,
        [&] {
            return window_test::steps_of(
                window_test::fields_before(w, before, "the server settings"), w.open_header_menu("Server Settings"),
                w.click_on("Server Settings", "the server profile with its name",
                           [&] {
                               const auto& draft = w.app->server_settings().draft;
                               return draft && draft->server_form && window_test::area_rect("##ss_content") && w.still();
                           }),
                // The page is drawn again from the last frame's drawing while the pointer is elsewhere.
                window_test::WalkStep{"the name field drawn with the pointer on the page",
                                      [&] {
                                          if (const auto page = window_test::area_rect("##ss_content"))
                                              w.pointer.move_to(window_test::centre_of(*page));
                                      },
                                      [&] {
                                          return std::ranges::any_of(window_test::framed_fields(*w.window), [&](const auto& f) {
                                              return !before->contains(f.id);
                                          });
                                      }},
                window_test::type_at_each_corner(w, window_test::dialog_field(w, "the server name", 0, before), "mnop"),
                w.picture("kestrava-ss-name-corners"));
        },
        [&](App& app) {
            if (app.server_settings().draft && app.server_settings().draft->server_form)
                name = app.server_settings().draft->server_form->edit.name;
        });
    EXPECT_EQ(name, "om" + std::string(kestrava::demo::SAMPLE_SERVER_NAME) + "np");
}

// Against the service, the Members page as a person reaches it: Escape with
// a member's menu open closes only the menu; typing and Enter after a click
// on an empty part of the page send nothing to the channel behind the
// window; once the window is closed the composer sends what is typed.
TEST(ServerSettingsWindow, TheKeyboardStaysWithTheWindowInFront) {
    window_test::RealBackendScene service("kestrava-ss-keys", {.ready = sample_ready(), .guild = kServer, .channel = 12});
    test_support::serve_guild_admin(service.http(), sample_server_reads());
    const auto posts = [&service] { return service.requests_to("POST", "/api/v9/channels/12/messages"); };
    window_test::Walker w;
    bool menu_in_front = false, settings_after_menu = false, posted_under_window = true, settings_after_typing = false;
    std::string draft_under_window = "unread";
    const auto draft = [&w] { return w.app->chat().message_actions.drafts[Id(12)]; };
    const auto content = [] { return window_test::area_rect("##ss_content"); };
    walk_at_service(service, w, [&] {
        return window_test::steps_of(
            into_settings_page(w, "Members", "Server Members"),
            // The first member's row (the table's rows start 262 points down).
            w.move_to("the first member's row", [] { return std::optional(SDL_Point{660, 292}); }),
            w.click("the member's menu",
                    [&] { return w.app->member_menu().open && window_test::area_rect("##member_menu") && w.still(); }),
            w.picture("kestrava-ss-keys-member-menu"),
            WalkStep{"the menu in front", [] {},
                     [&] {
                         const auto menu = window_test::area_rect("##member_menu");
                         const SDL_Point middle = window_test::centre_of(*menu);
                         menu_in_front = window_test::front_window_at({static_cast<float>(middle.x),
                                                                       static_cast<float>(middle.y)}) == "##member_menu";
                         return true;
                     }},
            w.escape("the menu closed", [&] { return !w.app->member_menu().open && w.still(); }),
            WalkStep{"the window still open", [] {}, [&] { return (settings_after_menu = w.app->server_settings().open(), true); }},
            w.move_to("an empty part of the page",
                      [&]() -> std::optional<SDL_Point> {
                          const auto page = content();
                          if (!page) return std::nullopt;
                          return SDL_Point{static_cast<int>(page->x + 200), static_cast<int>(page->w - 40)};
                      }),
            w.click("the page clicked", [&] { return w.still(); }),
            WalkStep{"the typing under the window", [] { window_test::person().type("qxz"); },
                     [] { return !window_test::typing_queued(); }},
            WalkStep{"Enter under the window",
                     [] {
                         window_test::person().key(SDLK_RETURN);
                     },
                     [&] { return !window_test::typing_queued() && w.still(); }},
            WalkStep{"what the keys did", [] {},
                     [&] {
                         posted_under_window = !posts().empty();
                         draft_under_window = draft();
                         settings_after_typing = w.app->server_settings().open();
                         return true;
                     }},
            w.picture("kestrava-ss-keys-typed"),
            w.escape("the window closed", [&] { return !w.app->server_settings().open() && w.still(); }),
            WalkStep{"the typing in the composer", [] { window_test::person().type("abc"); },
                     [&] { return draft() == "abc"; }},
            WalkStep{"the message sent",
                     [] {
                         window_test::person().key(SDLK_RETURN);
                     },
                     [&] { return !posts().empty(); }});
    });
    EXPECT_TRUE(menu_in_front) << "the member's menu lies over the window";
    EXPECT_TRUE(settings_after_menu) << "Escape closed only the member's menu";
    EXPECT_FALSE(posted_under_window) << "nothing sent from under the window";
    EXPECT_EQ(draft_under_window, "");
    EXPECT_TRUE(settings_after_typing) << "Enter leaves the window open";
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(json::parse(sent[0].body).at("content"), "abc");
}

// A 96×96 picture: an orange disc on teal, as a PNG file in the test's folder.
std::filesystem::path icon_file() {
    kestrava::ui::image_codec::RgbaImage image;
    image.width = image.height = 96;
    image.rgba.resize(96 * 96 * 4);
    for (std::size_t y = 0; y < 96; ++y)
        for (std::size_t x = 0; x < 96; ++x) {
            const bool disc = (x - 48.0) * (x - 48.0) + (y - 48.0) * (y - 48.0) < 30.0 * 30.0;
            std::uint8_t* p = &image.rgba[(y * 96 + x) * 4];
            p[0] = disc ? 232 : 20, p[1] = disc ? 116 : 140, p[2] = disc ? 59 : 150, p[3] = 255;
        }
    const auto path = std::filesystem::path(::testing::TempDir()) / "crab-icon.png";
    const auto bytes = kestrava::ui::image_codec::encode_png(image);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    return path;
}

// The file chooser answers every ask with `file`, as a person picking it would.
void choose_file_when_asked(App& app, std::filesystem::path file) {
    app.server_settings().file_chooser = [file = std::move(file)](const kestrava::server_settings::FileAsk&,
                                                                  kestrava::server_settings::FilesChosen files) {
        files({file});
        return true;
    };
}


// The icon and "Upload Image" both ask for a picture.
TEST(ServerSettingsWindow, ServerProfileShowsTheChosenIcon) {
    for (const bool by_button : {false, true}) {
        bool chosen = false;
        SDL_Point target{439, 184};  // the icon
        window_test::DrawnTexts texts;
        run_scene({.picture = by_button ? "kestrava-ss-profile-icon-uploaded" : "kestrava-ss-profile-icon",
                   .open = [](App& app) {
                       choose_file_when_asked(app, icon_file());
                       open_server(app);
                   },
                   .step = [&](App& app, int frame, SDL_Point& pointer) {
                       if (frame == 18 && by_button)
                           if (const auto button = texts.find("Upload Image"))
                               target = {static_cast<int>((button->x + button->z) / 2), static_cast<int>((button->y + button->w) / 2)};
                       if (frame == 20) pointer = target;
                       if (frame == 24) window_test::person().click({target.x, target.y});
                       if (frame == 30) pointer = {900, 600};  // away, so the picture shows
                       chosen = !app.server_settings().draft->icon_edit.none();
                   }});
        EXPECT_TRUE(chosen) << (by_button ? "Upload Image: " : "the icon: ") << "the chosen icon counts as unsaved";
    }
}

// In Portuguese the icon under the pointer asks to be changed in one text of
// two lines, each centred on the icon.
TEST(ServerSettingsWindow, ServerProfileIconUnderThePointerInPortuguese) {
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    run_scene({.picture = "kestrava-ss-profile-icon-hover-pt-br",
               .open = [](App& app) {
                   kestrava::i18n::set_language("pt-BR");
                   open_server(app);
               },
               .step = [&](App&, int frame, SDL_Point& pointer) {
                   if (frame >= 20) pointer = {439, 184};  // the icon
                   shown = window_test::DrawnTexts::take();
               },
               .check_picture = [&](const auto&) {
                   const auto* first = window_test::DrawnTexts::find(shown, "ALTERAR");
                   const auto* second = window_test::DrawnTexts::find(shown, "ÍCONE");
                   ASSERT_TRUE(first && second) << "ALTERAR over ÍCONE";
                   EXPECT_LT(first->y1, second->y1) << "two lines";
                   EXPECT_NEAR((first->x0 + first->x1) / 2, (second->x0 + second->x1) / 2, 1.5f) << "each centred on the icon";
               }});
}

TEST(ServerSettingsWindow, ServerTag) {
    std::optional<kestrava::server_settings::TagForm> form;
    run_scene({.picture = "kestrava-ss-server-tag",
               .open = [](App& app) { open_server(app, "TAG"); },
               .step = [&](App& app, int, SDL_Point&) {
                   if (const auto& tag = app.server_settings().draft->tag_form) form = tag->edit;
               }});
    ASSERT_TRUE(form) << "the tag form is built from the loaded profile";
    EXPECT_EQ(form->tag, "CRAB");
    EXPECT_EQ(form->badge_color_primary, std::optional<std::uint32_t>(0xE8743B));
}

// A server with tags and the pets badge pack, opened on its Server Tag page.
void open_tag_server_with_pets(App& app) {
    app.store().guilds.at(Id(kServer)).features =
        std::vector<std::string>{"INVITE_SPLASH", "GUILD_TAGS", "GUILD_TAGS_BADGE_PACK_PETS"};
    open_server(app, "TAG");
}

// The page scrolled by the wheel until `heading` stands above 440 points.
WalkStep scroll_to(window_test::Walker& w, std::string heading) {
    return {"the page scrolled to " + heading, [&w] { w.pointer.move_to({750, 500}); },
            [&w, heading] {
                const auto at = w.texts.find(heading, window_test::area_rect("##ss_content"));
                if (at && at->y < 440 && w.still()) return true;
                wheel_down(3);
                return false;
            }};
}

// The middle of colour tile k: the grid of 64-point tiles 72 apart starts 18
// below the middle of "Choose Colour".
std::optional<SDL_Point> colour_tile(const window_test::Walker& w, int k) {
    const auto heading = w.texts.find("Choose Colour", window_test::area_rect("##ss_content"));
    if (!heading) return std::nullopt;
    const float grid_top = (heading->y + heading->w) / 2 + 18;
    return SDL_Point{static_cast<int>(heading->x) + (k % 5) * 72 + 32, static_cast<int>(grid_top) + (k / 5) * 72 + 32};
}

const kestrava::server_settings::TagForm& tag_edit(App& app) { return app.server_settings().draft->tag_form->edit; }

// A server with tags and one badge pack: its badges and the colour pairs on
// tiles; the reset tile gives back the badge's own colours and the custom
// tile opens the colour pop-up without changing a colour.
TEST(ServerSettingsWindow, ServerTagColourTiles) {
    walk_in_settings("kestrava-ss-server-tag-editor", [](window_test::Walker& w) {
        w.app->store().guilds.at(Id(kServer)).features =
            std::vector<std::string>{"INVITE_SPLASH", "GUILD_TAGS", "GUILD_TAGS_BADGE_PACK_PETS"};
        const auto to_tile = [&w](int k) {
            return [&w, k] {
                if (const auto at = colour_tile(w, k)) w.pointer.move_to(*at);
            };
        };
        return window_test::steps_of(
            into_settings_page(w, "Server Tag"),
            WalkStep{"the loaded tag in custom colours", [] {},
                     [&w] {
                         const auto& form = w.app->server_settings().draft->tag_form;
                         return form && form->edit.badge_color_primary == 0xE8743B;
                     }},
            scroll_to(w, "Choose Badge"),
            WalkStep{"the note under Choose Badge", [] {},
                     [&w] { return w.texts.shows("Changing just the badge won’t remove the Server Tag from members."); }},
            scroll_to(w, "Choose Colour"),
            WalkStep{"the reset tile's tooltip", to_tile(13), [&w] { return w.texts.shows("Reset to default colours"); }},
            w.picture("kestrava-ss-server-tag-reset-hovered"),
            WalkStep{"the badge's own colours", [&w] { w.pointer.click(); },
                     [&w] {
                         const auto& edit = tag_edit(*w.app);
                         return !edit.badge_color_primary && !edit.badge_color_secondary && w.still();
                     }},
            WalkStep{"the pointer on the first pair", to_tile(0), [] { return true; }},
            WalkStep{"the first pair chosen", [&w] { w.pointer.click(); },
                     [&w] { return tag_edit(*w.app).badge_color_primary == 0xFF1C90; }},
            WalkStep{"the pointer on the custom tile", to_tile(14), [] { return true; }},
            // Shown whole once it has opened: its heading, the column's label and picker.
            WalkStep{"the colour pop-up", [&w] { w.pointer.click(); },
                     [&w] {
                         const auto popup = window_test::area_rect("ss_tag_colours");
                         return w.app->server_settings().draft->tag_page_flags[1] != 0 &&
                                w.shows_in_area("ss_tag_colours", "Custom Colours") && w.texts.shows("Primary", popup) &&
                                popup->w - popup->y > 250;
                     }},
            w.picture("kestrava-ss-server-tag-editor"),
            WalkStep{"the pair kept", [] {}, [&w] {
                         const auto& edit = tag_edit(*w.app);
                         return edit.badge_color_primary == 0xFF1C90 && edit.badge_color_secondary == 0xFF7FC0;
                     }});
    });
}

// The locked badges fold into a faint row; "Show all badges" unfolds them
// with the box offering boosts.
TEST(ServerSettingsWindow, ServerTagLockedBadgesUnfold) {
    walk_in_settings("kestrava-ss-server-tag-locked", [](window_test::Walker& w) {
        w.app->store().guilds.at(Id(kServer)).features =
            std::vector<std::string>{"INVITE_SPLASH", "GUILD_TAGS", "GUILD_TAGS_BADGE_PACK_PETS"};
        return window_test::steps_of(
            into_settings_page(w, "Server Tag"), scroll_to(w, "Choose Badge"),
            w.click_on("Show all badges", "the locked badges unfolded",
                       [&w] { return w.app->server_settings().draft->tag_page_flags[0] != 0 && w.texts.shows("Hide locked badges"); }),
            w.picture("kestrava-ss-server-tag-locked"));
    });
}

// The introduction's "Server Profile" is a link to that page.
TEST(ServerSettingsWindow, ServerTagIntroductionLinksToTheServerProfile) {
    ss::Page page = ss::kServerTag;
    run_scene({.picture = "kestrava-ss-server-tag-links",
               .open = open_tag_server_with_pets,
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   if (frame == 20) pointer = {502, 185};
                   if (frame == 24) window_test::person().click({502, 185});  // "Server Profile" in the text
                   page = app.server_settings().draft->page;
               },
               .frames = 30});
    EXPECT_EQ(page, ss::kServerProfile);
}

// Each invite with its inviter and the channel under the inviter's name, its
// code, its uses ("3/10" with a limit) and its time left; the ✕ that shows
// over the hovered row revokes the invite on the first click.
TEST(ServerSettingsWindow, InvitesWithTheirChannelsAndTheRevokingCross) {
    walk_in_settings("kestrava-ss-invites", [](window_test::Walker& w) {
        const auto content = [] { return window_test::area_rect("##ss_content"); };
        const auto revoking = [&w] {
            const auto& draft = w.app->server_settings().draft;
            return draft && std::ranges::any_of(draft->pending, [](const ss::PendingCall& call) {
                       return call.kind.tag == ss::PendingKind::RevokeInvite && call.kind.code == "crabharbor";
                   });
        };
        return window_test::steps_of(
            into_settings_page(w, "Invites"),
            WalkStep{"both invites with their inviters, uses and channels", [] {},
                     [&w, content] {
                         const auto sandy = w.texts.find("Sandy", content());
                         const auto channel = w.texts.find("#general", content());
                         const auto code = w.texts.find("crabharbor", content());
                         // The channel under the inviter's name, left of the codes.
                         return sandy && channel && code && w.texts.shows("tidepool7") && w.texts.shows("3/10") &&
                                w.texts.shows("12") && std::abs(channel->x - sandy->x) < 1 && channel->y > sandy->w - 2 &&
                                channel->z < code->x && w.still();
                     }},
            w.picture("kestrava-ss-invites"),
            WalkStep{"the pointer on the first row", [&w, content] {
                         if (const auto code = w.texts.find("crabharbor", content())) w.pointer.move_to(window_test::centre_of(*code));
                     },
                     [&w, content] {
                         const auto code = w.texts.find("crabharbor", content());
                         return code && w.texts.on_line_of("\uE711", *code);
                     }},
            WalkStep{"the pointer on the row's cross", [&w, content] {
                         if (const auto code = w.texts.find("crabharbor", content()))
                             if (const auto cross = w.texts.on_line_of("\uE711", *code))
                                 w.pointer.move_to(window_test::centre_of(*cross));
                     },
                     [&w] { return w.texts.shows("Revoke invite"); }},
            w.picture("kestrava-ss-invite-revoke"),
            WalkStep{"the invite being revoked", [&w] { w.pointer.click(); }, revoking});
    });
}

// A cell's text longer than its column wraps in it, whole: the first
// member's join method detail ("The server's custom invite") ends before the
// roles column, and nothing is drawn beyond its box or cut.
TEST(ServerSettingsWindow, MembersOfAModerator) {
    window_test::DrawnTexts texts;
    window_test::OverflowWatch overflow;
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    std::string cut;
    run_service_scene({.picture = "kestrava-ss-members",
               .open = open_as_moderator("MEMBERS"),
               .step = [&](App&, int, SDL_Point&) { shown = window_test::DrawnTexts::take(); },
               .check_picture = [&](const ondrel::image::ColorImage&) {
                   const auto* detail = window_test::DrawnTexts::find(shown, "The server's custom invite");
                   const auto* roles = window_test::DrawnTexts::find(shown, "ROLES");
                   ASSERT_TRUE(detail && roles) << "the first member's join method and the roles' title";
                   EXPECT_LT(detail->rect.z, roles->rect.x) << "the detail ends before the roles column";
                   cut = window_test::OverflowWatch::faults();
               },
               .check_service = [](window_test::RealBackendScene& service) {
                   const auto searches = service.requests_to("POST", "/api/v9/guilds/10/members-search");
                   ASSERT_EQ(searches.size(), 1u) << "one search for the visit";
                   EXPECT_EQ(json::parse(searches[0].body),
                             json::parse(R"({"limit":250,"sort":1,"or_query":{},"and_query":{}})"));
               }});
    EXPECT_EQ(cut, "") << "drawn beyond their box or cut";
}

// The member table in Portuguese: its column titles, join methods and the
// dates with how long ago, the first one cut short and whole under the pointer.
TEST(ServerSettingsWindow, MembersInPortuguese) {
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    run_service_scene({.picture = "kestrava-ss-members-pt-br",
                       .open = [](App& app) {
                           kestrava::i18n::set_language("pt-BR");
                           become_moderator(app);
                           open_server(app, "MEMBERS");
                       },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           (void)app;
                           if (frame == 20) pointer = {660, 292};
                           shown = window_test::DrawnTexts::take();
                       },
                       .check_picture = [&](const auto&) {
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Membros do servidor")) << "Membros do servidor";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Mostrando 3 membros")) << "Mostrando 3 membros";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Buscar por nome de usuário")) << "Buscar por nome de usuário";
                           EXPECT_FALSE(window_test::DrawnTexts::find(shown, "Server Members")) << "English left";
                       }});
}

// In Portuguese the Safety Setup page, opened from its entry in the window's
// list and scrolled to its sensitive content filters, heads its sections in
// capitals that keep their accents.
TEST(ServerSettingsWindow, SafetyHeadingsInPortugueseKeepTheirAccents) {
    window_test::RealBackendScene service("kestrava-ss-safety-pt-br",
                                          {.ready = sample_ready(), .guild = kServer, .channel = 12});
    test_support::serve_guild_admin(service.http(), sample_server_reads());
    window_test::DrawnTexts texts;
    const std::string first_entry = "Perfil do servidor", entry = "Configuração de segurança",
                      heading = "CANAL DE NOTIFICAÇÕES DE SEGURANÇA";
    std::optional<window_test::DrawnTexts::Drawn> entry_drawn, heading_drawn;
    bool entry_still = false, heading_still = false;
    SDL_Point pointer{1270, 790};
    int phase = 0, since = 0;
    service.run([&](Window& window, App& app, int frame) {
        // The list and the page draw their texts again only when they change.
        const auto drawn = window_test::DrawnTexts::take();
        SDL_WarpMouseInWindow(window.sdl(), pointer.x, pointer.y);
        window_test::nudge(pointer.x, pointer.y);
        if (frame == 1) {
            kestrava::i18n::set_language("pt-BR");
            open_server(app);
            return true;
        }
        ++since;
        const auto next = [&] { ++phase, since = 0; };
        switch (phase) {
        case 0:  // the window's list, then the pointer over it (the list's entry is left of the page's title)
            for (const auto& found : drawn)
                if (found.text == first_entry && (phase == 0 || found.x0 + 20 < pointer.x)) {
                    pointer = {static_cast<int>(found.x0) + 20, 500};
                    phase = 1;
                }
            since = 0;
            break;
        case 1:  // the wheel turns the list until the entry shows and stays put
            if (const auto* found = window_test::DrawnTexts::find(drawn, entry)) {
                entry_still = entry_drawn && found->y0 == entry_drawn->y0;
                entry_drawn = *found;
            } else {
                entry_still = entry_drawn.has_value();
            }
            if (!entry_drawn && since % 2 == 0) wheel_down(3);
            if (entry_still && window_test::layers_still(window)) {
                pointer = {static_cast<int>((entry_drawn->x0 + entry_drawn->x1) / 2),
                           static_cast<int>((entry_drawn->y0 + entry_drawn->y1) / 2)};
                next();
            }
            break;
        case 2:  // a click once the pointer rests on it opens the page
            if (since == 4) window_test::person().click({pointer.x, pointer.y});
            for (const auto& found : drawn)
                if (found.text == entry && found.x0 > entry_drawn->x1 && since > 4) {
                    pointer = {static_cast<int>(found.x0) + 300, 500};
                    next();
                }
            break;
        case 3:  // the wheel turns the page until the heading shows and stays put
            if (const auto* found = window_test::DrawnTexts::find(drawn, heading)) {
                heading_still = heading_drawn && found->y0 == heading_drawn->y0;
                heading_drawn = *found;
            }
            if (!heading_drawn && since % 2 == 0) wheel_down(3);
            if (heading_still && window_test::layers_still(window)) {
                window_test::write_png(window, "kestrava-ss-safety-pt-br.png");
                return false;
            }
            break;
        }
        return true;
    });
    kestrava::i18n::set_language("");
    ASSERT_TRUE(entry_drawn) << "the window's list shows \"" << entry << "\" once scrolled";
    ASSERT_TRUE(heading_drawn) << "the Safety Setup page shows \"" << heading << "\"";
    EXPECT_GT(heading_drawn->x0, entry_drawn->x1) << "the heading is the page's, right of the list";
}

// Typing in the search leaves the one matching ban.
TEST(ServerSettingsWindow, Bans) {
    bool first_row = false, second_row = true;
    run_service_scene({.picture = "kestrava-ss-bans",
               .open = open_as_moderator("BANS"),
               .step = [](App&, int frame, SDL_Point& pointer) {
                   if (frame == 20) pointer = {758, 198};
                   if (frame == 24) window_test::person().click({758, 198});
                   if (frame == 28) window_test::person().type("sorrel");
               },
               .check_picture = [&](const ondrel::image::ColorImage& image) {
                   first_row = letters_in(image, 443, 700, 280, 296);
                   second_row = letters_in(image, 443, 700, 336, 372);
               }});
    EXPECT_TRUE(first_row) << "Sorrel's ban";
    EXPECT_FALSE(second_row) << "the other ban is filtered out";
}

// With the 1,000 bans the list asks for, the heading says there may be more.
TEST(ServerSettingsWindow, BansAtTheMostAskedFor) {
    std::size_t listed = 0;
    run_service_scene({.picture = "kestrava-ss-bans-most",
                       .open = open_as_moderator("BANS"),
                       .step = [&](App& app, int, SDL_Point&) {
                           if (const auto* bans = app.result("ss:bans:10"); bans && *bans) listed = (*bans)->as_array().size();
                       },
                       .check_service = [](window_test::RealBackendScene& service) {
                           const auto asked = service.requests_to("GET", "/api/v9/guilds/10/bans");
                           ASSERT_EQ(asked.size(), 1u);
                           EXPECT_EQ(asked[0].target, "/api/v9/guilds/10/bans?limit=1000");
                       },
                       .adjust_reads = [](test_support::FakeAdminGuild& reads) {
                           reads.bans = test_support::numbered_bans(1000, 5000);
                       }});
    EXPECT_EQ(listed, 1000u);
}

// While the service still indexes the members it answers 202 without a list:
// the page says so, and "Try Again" searches again.
TEST(ServerSettingsWindow, MembersWhileTheIndexIsBuilt) {
    run_service_scene({.picture = "kestrava-ss-members-indexing",
                       .open = open_as_moderator("MEMBERS"),
                       .step = [](App&, int frame, SDL_Point& pointer) {
                           if (frame == 20) pointer = {436, 281};
                           if (frame == 24) window_test::person().click({436, 281});  // Try Again
                       },
                       .check_service = [](window_test::RealBackendScene& service) {
                           EXPECT_EQ(service.requests_to("POST", "/api/v9/guilds/10/members-search").size(), 2u)
                               << "the visit's search and the one Try Again started";
                       },
                       .adjust_reads = [](test_support::FakeAdminGuild& reads) { reads.members_index_ready = false; }});
}

// The server's flags (4: no setup tips) set the system-message switches.
TEST(ServerSettingsWindow, Engagement) {
    std::vector<bool> on;
    run_service_scene({.picture = "kestrava-ss-engagement",
                       .open = [](App& app) { open_server(app, "ENGAGEMENT"); },
                       .check_picture = [&](const ondrel::image::ColorImage& image) {
                           for (const int y : {257, 293, 329, 365})
                               on.push_back(window_test::pixels_near(image, 1076, 1114, y - 10, y + 10, kSwitchOn, 30) > 60);
                       }});
    EXPECT_EQ(on, (std::vector<bool>{true, true, true, false}));
}

TEST(ServerSettingsWindow, BoostPerks) {
    bool banner_locked = false, invite_remove = false, link_locked = false;
    FrameTexts texts;
    run_service_scene({.picture = "kestrava-ss-boost-perks", .open = [](App& app) {
                   // As the service's READY carries them for a server at level 1 with an invite background.
                   auto& guild = app.store().guilds.at(Id(kServer));
                   guild.premium_tier = 1;
                   guild.features = std::vector<std::string>{"INVITE_SPLASH"};
                   open_server(app, "BOOST_PERKS");
               },
               .check_picture = [&](const ondrel::image::ColorImage& image) {
                   // Each section's button under its heading, a filled orange one where the level locks it.
                   const auto locked = [&](const std::string& heading) {
                       const auto button = texts.below(heading, "Unlock with Boosting");
                       return button && pixels_around(image, *button, 12, 8, kAccentOrange, 30) > 500;
                   };
                   banner_locked = locked("Server Banner Background");
                   const auto remove = texts.below("Server Invite Background", "Remove");
                   invite_remove = remove && remove->w < texts.last("Custom Invite Link").value_or(ImVec4{}).y;
                   link_locked = locked("Custom Invite Link");
               },
               .texts = &texts});
    EXPECT_TRUE(banner_locked) << "level 1 unlocks no banner: \"Unlock with Boosting\"";
    EXPECT_TRUE(invite_remove) << "the set invite background offers \"Remove\"";
    EXPECT_TRUE(link_locked) << "nor the custom invite link";
}

TEST(ServerSettingsWindow, BoostPerksCustomInviteLink) {
    std::string typed;
    run_scene({.picture = "kestrava-ss-boost-perks-link",
               .open = [](App& app) {
                   // A server at level 3 with its own invite link, as READY carries it.
                   auto& guild = app.store().guilds.at(Id(kServer));
                   guild.premium_tier = 3;
                   guild.features = std::vector<std::string>{"INVITE_SPLASH", "BANNER", "VANITY_URL"};
                   open_server(app, "BOOST_PERKS");
               },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   if (frame == 6) pointer = {700, 500};
                   if (frame >= 10 && frame < 16) wheel_down(5);
                   if (const auto found = app.server_settings().vanity_edits.find(kServer);
                       found != app.server_settings().vanity_edits.end())
                       typed = found->second.typed;
               },
               .frames = 40});
    EXPECT_EQ(typed, "crabharbor") << "the field starts as the stored code";
}

// Boost Perks' unlock leaves for the boost page itself; the Badge Packs
// dialog is the Server Tag's, not the banner's.
TEST(ServerSettingsWindow, BoostPerksUnlockOpensTheBoostPageWithoutADialog) {
    walk_in_settings("kestrava-ss-boost-perks-unlock", [](window_test::Walker& w) {
        auto& guild = w.app->store().guilds.at(Id(kServer));
        guild.premium_tier = 0;
        guild.features = std::vector<std::string>{};
        return window_test::steps_of(
            into_settings_page(w, "Boost Perks"),
            w.click_on("Unlock with Boosting", "the boost page",
                       [&w] {
                           const auto& page = w.app->shell_layout().server_page;
                           return !w.app->server_settings().open() && page && page->kind == 1 && w.still() &&
                                  w.texts.shows("Server Boosts");
                       }),
            w.picture("kestrava-ss-boost-perks-unlock"),
            WalkStep{"no dialog over the boost page", [] {},
                     [&w] { return !w.app->guild_pages().boosts.dialog.has_value(); }});
    });
}

TEST(ServerSettingsWindow, AuditLogWithAnOpenEntry) {
    std::size_t shown = 0;
    bool opened = false;
    run_scene({.picture = "kestrava-ss-audit-log",
               .open = [](App& app) { open_server(app, "AUDIT_LOG"); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   answer_the_audit_log(app);
                   const auto& audit = app.server_settings().audit_states[kServer];
                   if (frame == 20) pointer = {600, 322};
                   if (frame == 24) window_test::person().click({600, 322});  // the channel update's row
                   if (const auto* list = app.result("ss:audit:10"); list && *list)
                       shown = (*list)->at("audit_log_entries").as_array().size();
                   opened = audit.expanded.size() == 1;
               }});
    EXPECT_EQ(shown, 6u);
    EXPECT_TRUE(opened) << "a click opens the entry's detail box";
}

// In Portuguese, an entry of some days ago opened: its date reads day first, and
// every change takes its line, the one without a key and the one that is no change too.
TEST(ServerSettingsWindow, AuditLogEntryOfLastWeekInPortuguese) {
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    window_test::DrawnTexts texts;
    bool clicked = false;
    std::optional<int> pointed_at;
    run_scene({.picture = "kestrava-ss-audit-log-changes-pt-BR",
               .open = [](App& app) {
                   kestrava::i18n::set_language("pt-BR");
                   open_server(app, "AUDIT_LOG");
               },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   auto& audit = app.server_settings().audit_states[kServer];
                   if (audit.load_error) {  // the demo refuses the load: the service's answer stands in
                       audit.load_error.reset();
                       auto answer = audit_log_answer();
                       const auto now = kestrava::i18n::system_clock().now;
                       const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                           (now - std::chrono::hours(200)).time_since_epoch())
                                           .count();
                       answer.at("audit_log_entries").as_array() = json::array{json::object{
                           {"id", std::to_string(((static_cast<std::uint64_t>(ms) - 1420070400000ull) << 22) + 7)},
                           {"action_type", 11}, {"user_id", "1000"}, {"target_id", "12"},
                           {"changes", json::array{json::object{{"key", "name"}, {"old_value", "lobby"}, {"new_value", "general"}},
                                                   json::object{{"new_value", "Say hello."}}, json::value("odd")}}}};
                       app.replace_result("ss:audit-page:10", std::move(answer));
                   }
                   shown = window_test::DrawnTexts::take();
                   const auto when = kestrava::server_settings::audit_time_text(
                       std::chrono::duration_cast<std::chrono::milliseconds>(
                           (kestrava::i18n::system_clock().now - std::chrono::hours(200)).time_since_epoch()).count(),
                       kestrava::i18n::system_clock());
                   // The row's sentence ends in its time.
                   const auto row = std::ranges::find_if(shown, [&](const auto& d) { return !when.empty() && d.text.ends_with(when); });
                   // The pointer rests on it first, then clicks, as a person's does.
                   if (row != shown.end() && !pointed_at) {
                       pointer = {static_cast<int>(row->x1) - 8, static_cast<int>((row->y0 + row->y1) / 2)};
                       pointed_at = frame;
                   }
                   if (pointed_at && frame == *pointed_at + 4) {
                       window_test::person().click({pointer.x, pointer.y});
                       clicked = true;
                   }
               },
               .frames = 50,
               .check_picture = [&](const auto&) {
                   EXPECT_TRUE(clicked) << "the entry's row with its date";
                   EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Name: lobby \u2192 general"));
                   EXPECT_TRUE(window_test::DrawnTexts::find(shown, ": Say hello.")) << "the change without a key";
               }});
}

// In Russian the action filter names kinds of actions with nouns ("Создание канала"), apart
// from the verbs of the buttons with the same English words.
TEST(ServerSettingsWindow, AuditLogActionFilterInRussian) {
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    window_test::DrawnTexts texts;
    std::optional<int> pointed_at;
    run_scene({.picture = "kestrava-ss-audit-filter-ru",
               .open = [](App& app) {
                   kestrava::i18n::set_language("ru");
                   open_server(app, "AUDIT_LOG");
               },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   answer_the_audit_log(app);
                   shown = window_test::DrawnTexts::take();
                   // The action filter's closed box reads "All Actions"; the pointer rests on it, then clicks.
                   const auto box = window_test::DrawnTexts::find(shown, "Все действия");
                   if (box && !pointed_at) {
                       pointer = {static_cast<int>(box->x0) + 4, static_cast<int>((box->y0 + box->y1) / 2)};
                       pointed_at = frame;
                   }
                   if (pointed_at && frame == *pointed_at + 4) window_test::person().click({pointer.x, pointer.y});
               },
               .frames = 50,
               .check_picture = [&](const auto&) {
                   ASSERT_TRUE(pointed_at) << "the action filter";
                   EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Создание канала")) << "a kind of action, a noun";
                   EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Изменение канала"));
                   EXPECT_FALSE(window_test::DrawnTexts::find(shown, "Создать канал")) << "the button's verb";
               }});
}

// Coming back to the Audit Log closes the open entry and asks for the first page
// again, under the filter kept meanwhile: the service answers the one ban.
TEST(ServerSettingsWindow, AuditLogVisitClosesEntriesAndLoadsAgain) {
    bool opened = false, closed_on_return = false;
    std::size_t shown = 0;
    FrameTexts texts;
    run_service_scene({.picture = "kestrava-ss-audit-log-revisit",
                       .open = [](App& app) { open_server(app, "AUDIT_LOG"); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           const auto& audit = app.server_settings().audit_states[kServer];
                           if (frame == 20) pointer = {600, 322};
                           if (frame == 24) window_test::person().click({600, 322});  // the channel update's row
                           if (frame == 28) opened = audit.expanded.size() == 1;
                           click_found(frame, 32, pointer, [&] { return texts.middle("Server Profile", Column::list); });
                           if (frame == 36) pointer = {240, 500};
                           if (frame >= 38 && frame < 42) wheel_down(5);
                           if (frame == 46) app.server_settings().audit_states[kServer].action_filter = 22;  // Ban Member
                           click_found(frame, 50, pointer, [&] { return texts.middle("Audit Log", Column::list); });
                           if (frame == 58) {
                               closed_on_return = app.server_settings().draft->page == kestrava::server_settings::kAuditLog &&
                                                  audit.expanded.empty();
                               if (const auto* list = app.result("ss:audit:10"); list && *list)
                                   shown = (*list)->at("audit_log_entries").as_array().size();
                           }
                       },
                       .frames = 60,
                       .check_service = [](window_test::RealBackendScene& service) {
                           const auto pages = service.requests_to("GET", "/api/v9/guilds/10/audit-logs");
                           ASSERT_EQ(pages.size(), 2u) << "one first page per visit";
                           EXPECT_EQ(pages[1].target, "/api/v9/guilds/10/audit-logs?limit=50&action_type=22");
                       },
                       .texts = &texts});
    EXPECT_TRUE(opened) << "a click opens the entry";
    EXPECT_TRUE(closed_on_return) << "coming back closes it";
    EXPECT_EQ(shown, 1u) << "the bans alone";
}

// Entries whose sentences name a second thing, a count, a kind or a member change.
json::object audit_log_of_counts_and_kinds() {
    const auto now = kestrava::i18n::system_clock().now;
    const auto entry_id = [now](int hours_ago, std::uint64_t salt) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>((now - std::chrono::hours(hours_ago)).time_since_epoch());
        return std::to_string(((static_cast<std::uint64_t>(ms.count()) - 1420070400000ull) << 22) + salt);
    };
    json::array entries{
        json::object{{"id", entry_id(1, 1)}, {"action_type", 72}, {"user_id", "1001"}, {"target_id", "1003"},
                     {"options", {{"count", "3"}, {"channel_id", "12"}}}},
        json::object{{"id", entry_id(2, 2)}, {"action_type", 14}, {"user_id", "1000"}, {"target_id", "12"},
                     {"options", {{"type", "0"}, {"id", "18"}, {"role_name", "Divers"}}}, {"changes", json::array{}}},
        json::object{{"id", entry_id(3, 3)}, {"action_type", 10}, {"user_id", "1000"}, {"target_id", "95"},
                     {"changes", json::array{json::object{{"key", "name"}, {"new_value", "Deep Sea"}},
                                             json::object{{"key", "type"}, {"new_value", 2}}}}},
        json::object{{"id", entry_id(4, 4)}, {"action_type", 21}, {"user_id", "1000"},
                     {"options", {{"members_removed", "4"}, {"delete_member_days", "30"}}}},
        json::object{{"id", entry_id(5, 5)}, {"action_type", 24}, {"user_id", "1001"}, {"target_id", "1002"},
                     {"changes", json::array{json::object{{"key", "nick"}, {"new_value", "Shelly"}}}}},
        json::object{{"id", entry_id(6, 6)}, {"action_type", 24}, {"user_id", "1001"}, {"target_id", "1003"},
                     {"changes", json::array{json::object{{"key", "mute"}, {"new_value", true}}}}},
        json::object{{"id", entry_id(7, 7)}, {"action_type", 26}, {"user_id", "1001"},
                     {"options", {{"count", "2"}, {"channel_id", "16"}}}}};
    json::object answer = audit_log_answer().as_object();
    answer["audit_log_entries"] = std::move(entries);
    return answer;
}

// The log served in Brazilian Portuguese: counts, kinds and second names in the translation's order.
TEST(ServerSettingsWindow, AuditLogSentencesInPortuguese) {
    std::size_t shown = 0;
    run_service_scene({.picture = "kestrava-ss-audit-log-pt-br",
                       .open = [](App& app) {
                           kestrava::i18n::set_language("pt-BR");
                           open_server(app, "AUDIT_LOG");
                       },
                       .step = [&](App& app, int, SDL_Point&) {
                           if (const auto* list = app.result("ss:audit:10"); list && *list)
                               shown = (*list)->at("audit_log_entries").as_array().size();
                       },
                       .adjust_reads = [](test_support::FakeAdminGuild& reads) { reads.audit_log = audit_log_of_counts_and_kinds; }});
    kestrava::i18n::set_language("en-US");
    EXPECT_EQ(shown, 7u);
}

// A full page of fifty entries, hourly, in the kinds of the short log above.
json::value full_audit_page() {
    json::value answer = audit_log_answer();
    const json::array kinds = answer.at("audit_log_entries").as_array();
    const auto now = kestrava::i18n::system_clock().now;
    json::array entries;
    for (std::size_t i = 0; i < kestrava::server_settings::kAuditPageSize; ++i) {
        json::object entry = kinds[i % kinds.size()].as_object();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            (now - std::chrono::hours(static_cast<int>(i) + 1)).time_since_epoch())
                            .count();
        entry["id"] = std::to_string(((static_cast<std::uint64_t>(ms) - 1420070400000ull) << 22) + i);
        entries.push_back(std::move(entry));
    }
    answer.as_object()["audit_log_entries"] = std::move(entries);
    return answer;
}

// The first of fifty entries open, then the list scrolled to its end: the rows
// out of view keep their space, so the last rows and "Load More" close the list.
TEST(ServerSettingsWindow, AuditLogScrolledToItsEnd) {
    bool opened = false, more = false;
    run_scene({.picture = "kestrava-ss-audit-log-end",
               .open = [](App& app) { open_server(app, "AUDIT_LOG"); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   auto& audit = app.server_settings().audit_states[kServer];
                   if (audit.load_error) {
                       audit.load_error.reset();
                       app.replace_result("ss:audit-page:10", full_audit_page());
                   }
                   if (frame == 20) pointer = {600, 254};
                   if (frame == 24) window_test::person().click({600, 254});  // the ban's row
                   if (frame == 28) {
                       opened = audit.expanded.size() == 1;
                       pointer = {700, 500};
                   }
                   if (frame >= 30 && frame < 110) wheel_down(5);
                   more = audit.has_more;
               },
               .frames = 120});
    EXPECT_TRUE(opened) << "a click opens the first entry";
    EXPECT_TRUE(more) << "a full page offers more";
}

TEST(ServerSettingsWindow, AutoModWithTheMentionSpamRuleOpen) {
    bool editing = false;
    run_scene({.picture = "kestrava-ss-automod",
               .open = [](App& app) { open_server(app, "GUILD_AUTOMOD"); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   // The service's list stands in for the demo's refusal.
                   if (const auto* rules = app.result("ss:automod:10"); (!rules || !*rules) && !app.in_flight("ss:automod:10"))
                       app.replace_result("ss:automod:10", json::parse(R"([
                           {"id":"501","name":"Block Mention Spam","trigger_type":5,"enabled":true,
                            "trigger_metadata":{"mention_total_limit":8,"mention_raid_protection_enabled":true},
                            "actions":[{"type":1,"metadata":{}},{"type":3,"metadata":{"duration_seconds":600}}]},
                           {"id":"502","name":"No invites","trigger_type":1,"enabled":false,
                            "trigger_metadata":{"keyword_filter":["discord.gg"]},"actions":[{"type":1,"metadata":{}}]}])"));
                   if (frame == 10) pointer = {1085, 220};
                   if (frame == 14) window_test::person().click({1085, 220});  // the mention spam card's Edit
                   const auto& editor = app.server_settings().automod_editors[kServer];
                   editing = editor.draft && editor.draft->id == Id(501);
               }});
    EXPECT_TRUE(editing) << "Edit opens the card's rule in the form";
}

// Leaving the AutoMod page with a rule open and coming back closes the
// editor and asks the service for the rules again.
TEST(ServerSettingsWindow, AutoModVisitClosesTheEditorAndReloads) {
    bool opened = false, closed_on_return = false;
    FrameTexts texts;
    kestrava::server_settings::Page page = 0;
    run_service_scene({.picture = "kestrava-ss-automod-revisit",
                       .open = [](App& app) { open_server(app, "GUILD_AUTOMOD"); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           const auto& editor = app.server_settings().automod_editors[kServer];
                           if (frame == 10) pointer = {1085, 220};
                           if (frame == 14) window_test::person().click({1085, 220});  // the mention spam card's Edit
                           if (frame == 18) opened = editor.draft.has_value();
                           click_found(frame, 22, pointer, [&] { return texts.middle("Server Profile", Column::list); });
                           if (frame == 26) pointer = {240, 500};
                           if (frame >= 28 && frame < 32) wheel_down(5);
                           click_found(frame, 40, pointer, [&] { return texts.middle("AutoMod", Column::list); });
                           if (frame == 50) {
                               page = app.server_settings().draft->page;
                               closed_on_return = !editor.draft;
                           }
                       },
                       .frames = 52,
                       .check_service = [](window_test::RealBackendScene& service) {
                           EXPECT_EQ(service.requests_to("GET", "/api/v9/guilds/10/auto-moderation/rules").size(), 2u)
                               << "one load per visit";
                       },
                       .pictures_before = {18},
                       .texts = &texts});
    EXPECT_TRUE(opened) << "Edit opens the card's rule";
    EXPECT_EQ(page, kestrava::server_settings::kAutoMod);
    EXPECT_TRUE(closed_on_return) << "coming back closes the editor";
}

TEST(ServerSettingsWindow, AutoModMediaFilterBelowTheCards) {
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    run_service_scene({.picture = "kestrava-ss-automod-media",
                       .open = [](App& app) { open_server(app, "GUILD_AUTOMOD"); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           scrolled_at({700, 500}, 8)(app, frame, pointer);
                           shown = window_test::DrawnTexts::take();
                       },
                       .frames = 30,
                       .check_picture = [&](const auto&) {
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Block Custom Words")) << "Block Custom Words";
                           for (const char* text : {"Sensitive content filters", "Filter messages from all members", "Do not filter"})
                               EXPECT_TRUE(window_test::DrawnTexts::find(shown, text)) << text;
                       },
                       .adjust_reads = [](test_support::FakeAdminGuild& reads) { reads.automod_rules = json::array{}; }});
}

TEST(ServerSettingsWindow, MembersPruneDialogInFront) {
    bool opened = false;
    run_scene({.picture = "kestrava-ss-members-prune",
               .open = [](App& app) { open_server(app, "MEMBERS"); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   if (frame == 10) pointer = {1095, 148};
                   if (frame == 14) window_test::person().click({1095, 148});  // the header's Prune
                   const auto& dialog = app.member_menu().mod_dialog;
                   opened = opened || (dialog && std::holds_alternative<kestrava::member_menu::dialog::Prune>(*dialog));
               }});
    EXPECT_TRUE(opened) << "Prune opens the prune dialog over the window";
}

TEST(ServerSettingsWindow, EmojiWithARenameBeingTyped) {
    std::optional<std::string> typed;
    run_service_scene({.picture = "kestrava-ss-emoji",
               .open = [](App& app) { open_server(app, "EMOJI"); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   if (frame == 20) pointer = {520, 567};
                   if (frame == 24) window_test::person().click({520, 567});  // the first emoji's name
                   if (frame == 30) window_test::person().type("_2 !");
                   if (const auto& rename = app.server_settings().draft->emoji_rename) typed = rename->second;
               },
               .frames = 40});
    EXPECT_EQ(typed, std::optional<std::string>("crab_wave_2")) << "the space and \"!\" never reach the name";
}

TEST(ServerSettingsWindow, Stickers) {
    std::vector<bool> names;
    run_service_scene({.picture = "kestrava-ss-stickers",
               .open = [](App& app) { open_server(app, "STICKERS"); },
               .check_picture = [&](const ondrel::image::ColorImage& image) {
                   // The two cards' names, no third card, and the free slots' count.
                   for (const int x : {400, 540, 680}) names.push_back(letters_in(image, x, x + 110, 485, 503));
                   names.push_back(letters_in(image, 975, 1115, 265, 282));
               }});
    EXPECT_EQ(names, (std::vector<bool>{true, true, false, true}));
}

// In Portuguese: a sticker's Delete confirmed, then the window closed with
// Escape; the refusal (the demo refuses every change) is a toast over the main
// window. Whether it came before or after the window closed, the headless
// PageCalls test pins; this is the look of it.
TEST(ServerSettingsWindow, AStickerDeleteRefusedAfterTheWindowClosedIsToasted) {
    const auto data_dir = window_test::data_home() / "kestrava-ss-sticker-refused-closed";
    const auto bound = window_test::run_deadline();
    window_test::DrawnTexts texts;
    window_test::Awaits awaits;
    enum class Phase { open, hover_card, on_delete, dialog, done } phase = Phase::open;
    SDL_Point pointer{1270, 790};
    int since = 0;
    int escaped_at = 0;  // the frame Escape was pressed at
    std::vector<std::string> toasts;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        SDL_WarpMouseInWindow(window.sdl(), pointer.x, pointer.y);
        window_test::nudge(pointer.x, pointer.y);
        const auto shown = window_test::DrawnTexts::take();
        if (!app.store().me || app.connection() != kestrava::ConnectionState::connected ||
            !app.store().guilds.contains(Id(kServer)))
            return std::chrono::steady_clock::now() < bound;
        stand_in_for_the_service(app);
        ++since;
        const auto centre = [](const window_test::DrawnTexts::Drawn& d) {
            return SDL_Point{static_cast<int>((d.x0 + d.x1) / 2), static_cast<int>((d.y0 + d.y1) / 2)};
        };
        switch (phase) {
            case Phase::open:
                kestrava::i18n::set_language("pt-BR");
                open_server(app, "STICKERS");
                phase = Phase::hover_card, since = 0;
                break;
            case Phase::hover_card:  // the pointer over the first card shows its delete button
                if (const auto* name = window_test::DrawnTexts::find(shown, "DogChamp");
                    name && window_test::layers_still(window)) {
                    pointer = {centre(*name).x, static_cast<int>(name->y0) - 60};
                    // The card's cross, at its top right (the window's close button reads the same).
                    const auto cross = std::ranges::find_if(shown, [&](const auto& d) {
                        return d.text == "\uE711" && d.y0 > name->y0 - 140 && d.y0 < name->y0 && d.x0 > name->x0 &&
                               d.x0 < name->x0 + 140;
                    });
                    if (cross != shown.end()) {
                        pointer = centre(*cross);
                        phase = Phase::on_delete, since = 0;
                    }
                }
                if (!awaits.until(false, "the first sticker card's delete button")) return !awaits.failed();
                break;
            case Phase::on_delete:
                if (since == 4) window_test::person().click({pointer.x, pointer.y});
                // The dialog's button, once the dialog shows (the card's tooltip reads the same).
                if (const auto* confirm = window_test::DrawnTexts::find(shown, "Excluir");
                    confirm && since > 8 &&
                    std::holds_alternative<kestrava::server_settings::StickerPageState::DeleteDialog>(
                        app.server_settings().sticker_states[kServer].dialog)) {
                    pointer = centre(*confirm);
                    phase = Phase::dialog, since = 0;
                }
                if (!awaits.until(false, "the Delete Sticker dialog")) return !awaits.failed();
                break;
            case Phase::dialog:  // Delete, then, once the dialog is gone, Escape for the window
                if (since == 4) window_test::person().click({pointer.x, pointer.y});
                if (since > 4 && escaped_at == 0 &&
                    !std::holds_alternative<kestrava::server_settings::StickerPageState::DeleteDialog>(
                        app.server_settings().sticker_states[kServer].dialog) &&
                    window_test::layers_still(window)) {
                    window_test::person().key(SDLK_ESCAPE);
                    escaped_at = since;
                }
                if (escaped_at != 0 && since > escaped_at && !app.server_settings().open()) phase = Phase::done, since = 0;
                if (!awaits.until(since <= 4 || !app.server_settings().open(), "the window closed")) return !awaits.failed();
                break;
            case Phase::done:
                toasts.clear();
                for (const auto& toast : app.toasts())
                  if (!window_test::login_not_kept_notice(toast.text)) toasts.push_back(toast.text);
                if (!awaits.until(!toasts.empty(), "the refusal's toast")) return !awaits.failed();
                if (since < 30) break;  // the toast's arrival motion over
                window_test::write_png(window, "kestrava-ss-sticker-refused-closed-pt-BR.png");
                window_test::quit();
                break;
        }
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    EXPECT_TRUE(ended) << ended.error();
    EXPECT_EQ(phase, Phase::done) << "the window closed after Delete";
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_TRUE(toasts[0].starts_with("Não foi possível excluir a figurinha")) << toasts[0];
}

// "Upload Sticker" opens the upload dialog with its file, name and emoji fields.
TEST(ServerSettingsWindow, StickersUploadDialog) {
    bool uploading = false;
    run_scene({.picture = "kestrava-ss-sticker-upload",
               .open = [](App& app) { open_server(app, "STICKERS"); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   if (frame == 20) pointer = {454, 323};
                   if (frame == 24) window_test::person().click({454, 323});  // Upload Sticker, under the Get Boosted card
                   const auto& state = app.server_settings().sticker_states[kServer];
                   uploading = std::holds_alternative<kestrava::server_settings::StickerPageState::UploadDialog>(state.dialog);
               },
               .frames = 40});
    EXPECT_TRUE(uploading);
}

TEST(ServerSettingsWindow, StickersEditDialog) {
    std::string editing;
    run_scene({.picture = "kestrava-ss-sticker-edit",
               .open = [](App& app) { open_server(app, "STICKERS"); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   if (frame == 20) pointer = {450, 380};
                   if (frame == 24) window_test::person().click({450, 380});  // the first card
                   const auto& state = app.server_settings().sticker_states[kServer];
                   if (const auto* edit = std::get_if<kestrava::server_settings::StickerPageState::EditDialog>(&state.dialog))
                       editing = edit->form.name;
               },
               .frames = 40});
    EXPECT_FALSE(editing.empty()) << "a click on a card opens its edit dialog";
}

TEST(ServerSettingsWindow, TextChannelOverview) {
    bool name_shown = false;
    std::string name;
    run_service_scene({.picture = "kestrava-ss-channel-overview",
                       .open = [](App& app) { kestrava::app::open_channel_settings(app, Id(12)); },
                       .step = [&](App& app, int, SDL_Point&) {
                           if (const auto& form = app.server_settings().draft->channel_form) name = form->edit.name;
                       },
                       .check_picture = [&](const ondrel::image::ColorImage& image) {
                           name_shown = letters_in(image, 399, 480, 184, 201);
                       },
                       .check_service = [](window_test::RealBackendScene& service) {
                           EXPECT_FALSE(service.requests_to("GET", "/api/v9/channels/12").empty());
                       }});
    EXPECT_EQ(name, "general");
    EXPECT_TRUE(name_shown) << "the name field holds the channel's name";
}

// Typing in the topic brings the unsaved-changes bar over the column's end:
// the page stops at the bar's top edge and is never drawn over it.
TEST(ServerSettingsWindow, TheUnsavedBarStandsOverTheChannelPage) {
    bool changed = false, page_in_bar = true, message = false;
    run_service_scene({.picture = "kestrava-ss-channel-unsaved",
                       .open = [](App& app) { kestrava::app::open_channel_settings(app, Id(12)); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           if (frame == 6) pointer = {700, 330};  // the topic field
                           if (frame == 10) window_test::person().click({700, 330});
                           if (frame == 14) window_test::person().type("x");
                           if (frame == 39) changed = kestrava::server_settings::draft_changed(*app.server_settings().draft);
                       },
                       .frames = 40,
                       .check_picture = [&](const ondrel::image::ColorImage& image) {
                           // The bar runs from 72 to 20 above the window's bottom; its message is on its middle line.
                           page_in_bar = letters_in(image, 400, 900, 731, 741);
                           message = letters_in(image, 395, 700, 745, 763);
                       }});
    EXPECT_TRUE(changed) << "the typed topic is an unsaved change";
    EXPECT_TRUE(message) << "the bar's message shows";
    EXPECT_FALSE(page_in_bar) << "no line of the page shows inside the bar above its message";
}

// #general follows its category and has no overwrite of its own: the page
// opens on @everyone, whose grid leaves every permission to the roles.
TEST(ServerSettingsWindow, TextChannelPermissions) {
    kestrava::server_settings::Page page = kestrava::server_settings::kNoPage;
    std::optional<Id> edited;
    std::uint64_t allow = 1, deny = 1;
    std::size_t sync_orange = 0, private_on = 0, deny_red = 0, everyone_dot = 0;
    bool title = false, list_heading = false, everyone_entry = false, grid_heading = false, first_permission = false;
    FrameTexts texts;
    run_service_scene({.picture = "kestrava-ss-channel-permissions",
               .open = [](App& app) { kestrava::app::open_channel_settings(app, Id(12)); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   click_found(frame, 10, pointer, [&] { return texts.middle("Permissions", Column::list); });
                   if (frame == 14) pointer = {1270, 790};
                   const auto& draft = *app.server_settings().draft;
                   page = draft.page;
                   if (draft.overwrite_form) {
                       edited = draft.overwrite_form->edit.id;
                       allow = draft.overwrite_form->edit.allow;
                       deny = draft.overwrite_form->edit.deny;
                   }
               },
               .check_picture = [&](const ondrel::image::ColorImage& image) {
                   title = letters_in(image, 389, 600, 94, 116);
                   sync_orange = window_test::pixels_near(image, 1000, 1114, 190, 236, kAccentOrange, 30);
                   if (const auto label = texts.last("Private Channel"))
                       private_on = window_test::pixels_near(image, 1076, 1114, static_cast<int>(label->y),
                                                             static_cast<int>(label->w) + 8, kSwitchOn, 30);
                   list_heading = texts.last("ROLES/MEMBERS").has_value();
                   // The list's entry, left of the grid's own "@everyone" heading, with the dot before it.
                   const auto everyone = texts.in_frame("@everyone");
                   const auto entry = std::ranges::find_if(everyone, [](const ImVec4& at) { return at.x < 560; });
                   everyone_entry = entry != everyone.end();
                   if (everyone_entry)
                       everyone_dot = window_test::pixels_near(image, static_cast<int>(entry->x) - 20, static_cast<int>(entry->x) - 7,
                                                               static_cast<int>(entry->y), static_cast<int>(entry->w),
                                                               {0x99, 0xAA, 0xB5}, 20);
                   grid_heading = texts.last("GENERAL CHANNEL PERMISSIONS").has_value();
                   const auto permission = texts.last("View Channel");
                   first_permission = permission.has_value();
                   if (permission)
                       deny_red = window_test::pixels_near(image, 1020, 1048, static_cast<int>(permission->y) - 4,
                                                           static_cast<int>(permission->w) + 8, kDangerRed, 60);
               },
               .texts = &texts});
    EXPECT_EQ(page, kestrava::server_settings::kChannelPermissions);
    EXPECT_TRUE(title) << "the page's title";
    EXPECT_LT(sync_orange, 50u) << "in sync with its category: the card offers no \"Sync Now\"";
    EXPECT_LT(private_on, 20u) << "not private: the switch is off";
    EXPECT_EQ(edited, Id(kServer)) << "the grid edits @everyone";
    EXPECT_EQ(allow, 0u);
    EXPECT_EQ(deny, 0u);
    EXPECT_TRUE(list_heading) << "ROLES/MEMBERS over the list";
    EXPECT_TRUE(everyone_entry) << "@everyone in the list of roles and members";
    EXPECT_GT(everyone_dot, 40u) << "with the grey dot of a role without colour";
    EXPECT_TRUE(grid_heading && first_permission) << "the grid's first section and permission";
    EXPECT_GT(deny_red, 4u) << "the first permission's deny mark";
}

// The glyph of ROLES/MEMBERS' add button.
constexpr const char* kAddGlyph = "\uE710";

// The middle of the tri-state control's ✓ on the row of the permission `name`, at the grid's right end.
std::optional<SDL_Point> allow_mark_of(const FrameTexts& texts, const std::string& name) {
    const auto row = texts.last(name);
    if (!row) return std::nullopt;
    return SDL_Point{1097, static_cast<int>(row->y + row->w) / 2};
}

// Points at `at` a few frames before clicking it there, as a person does.
void click_at(int frame, int when, SDL_Point at, SDL_Point& pointer) {
    if (frame == when - 4) pointer = at;
    if (frame == when) window_test::person().click({at.x, at.y});
}

// The Permissions page of #general, with a role overwrite (Paperclip's) its
// category lacks, as CHANNEL_UPDATE carries it.
void open_permissions_with_a_role(App& app) {
    app.store().channels.at(Id(12)).permission_overwrites.push_back({.id = Id(18), .type = 0, .allow = "1024", .deny = "0"});
    kestrava::app::open_channel_settings(app, Id(12));
    app.server_settings().draft->page = kestrava::server_settings::kChannelPermissions;
}

// A role picked in "Add a role or member" goes on the channel (PUT of an empty
// overwrite), and "Remove" takes it off again (DELETE).
TEST(ServerSettingsWindow, ChannelPermissionsGainAndLoseAnOverwrite) {
    std::optional<Id> selected_after_add, selected_after_remove;
    std::size_t entries_after_add = 0, entries_after_remove = 0;
    FrameTexts texts;
    run_service_scene({.picture = "kestrava-ss-channel-overwrite-removed",
                       .open = [](App& app) { kestrava::app::open_channel_settings(app, Id(12)); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           click_found(frame, 10, pointer, [&] { return texts.middle("Permissions", Column::list); });
                           click_found(frame, 24, pointer, [&] { return texts.middle(kAddGlyph); });  // "Add a role or member"
                           click_found(frame, 32, pointer, [&] { return texts.middle("Crab"); });  // a role of the list
                           const auto& draft = *app.server_settings().draft;
                           const auto overwrites = app.store().channels.at(Id(12)).permission_overwrites.size();
                           if (frame == 50) {
                               selected_after_add = draft.selected_overwrite;
                               entries_after_add = overwrites;
                           }
                           if (frame == 51) pointer = {1270, 790};
                           // The role's entry open, "Remove" at the right of its name.
                           click_found(frame, 60, pointer, [&] { return texts.middle("Remove"); });
                           if (frame == 79) {
                               selected_after_remove = draft.selected_overwrite;
                               entries_after_remove = overwrites;
                           }
                       },
                       .frames = 80,
                       .serve = [](test_support::HttpServer& http) {
                           for (const char* role : {"17", "18", "19", "40"}) {
                               http.on("PUT", std::string("/api/v9/channels/12/permissions/") + role,
                                       [](const auto&) { return test_support::HttpReply::empty(204); });
                               http.on("DELETE", std::string("/api/v9/channels/12/permissions/") + role,
                                       [](const auto&) { return test_support::HttpReply::empty(204); });
                           }
                       },
                       .check_service = [&](window_test::RealBackendScene& service) {
                           std::vector<test_support::HttpRequestSeen> puts, deletes;
                           for (const auto& request : service.http().requests()) {
                               if (!request.path.starts_with("/api/v9/channels/12/permissions/")) continue;
                               (request.method == "PUT" ? puts : deletes).push_back(request);
                           }
                           ASSERT_EQ(puts.size(), 1u);
                           EXPECT_EQ(json::parse(puts[0].body), json::parse(R"({"type":0,"allow":"0","deny":"0"})"));
                           ASSERT_EQ(deletes.size(), 1u);
                           EXPECT_EQ(deletes[0].path, puts[0].path) << "the added role is the one removed";
                           ASSERT_TRUE(selected_after_add);
                           EXPECT_EQ(puts[0].path, "/api/v9/channels/12/permissions/" + selected_after_add->to_string())
                               << "the added role opens in the grid";
                       },
                       .pictures_before = {30, 56},
                       .texts = &texts});
    EXPECT_EQ(entries_after_add, 1u);
    EXPECT_EQ(entries_after_remove, 0u);
    EXPECT_FALSE(selected_after_remove) << "with its entry gone the grid is @everyone's again";
}

// A grid change is kept: another entry opens only once it is saved or reset,
// and the unsaved-changes bar flashes instead.
// and so does "Add a role or member", whose new entry would open.
TEST(ServerSettingsWindow, ChannelPermissionsKeepAnUnsavedEntryOpen) {
    bool changed = false, flashed = false, add_flashed = false, picker_shown = false;
    std::optional<Id> selected;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-channel-permissions-unsaved",
               .open = open_permissions_with_a_role,
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   auto& draft = *app.server_settings().draft;
                   click_found(frame, 14, pointer, [&] { return allow_mark_of(texts, "View Channel"); });  // for @everyone
                   if (frame == 18) changed = kestrava::server_settings::draft_changed(draft);
                   click_found(frame, 24, pointer, [&] { return texts.middle("Paperclip"); });  // the role's entry
                   if (frame == 26) flashed = draft.unsaved_warning_at > 0;
                   if (frame == 27) draft.unsaved_warning_at = -1;  // the flash over, as after a second
                   click_found(frame, 34, pointer, [&] { return texts.middle(kAddGlyph); });
                   if (frame == 36) add_flashed = draft.unsaved_warning_at > 0;
                   if (frame >= 36 && frame <= 40) picker_shown = picker_shown || !texts.in_frame("Add:").empty();
                   selected = draft.selected_overwrite;
               },
               .frames = 44,
               .texts = &texts});
    EXPECT_TRUE(changed) << "the ✓ changes the @everyone overwrite";
    EXPECT_TRUE(flashed) << "the unsaved-changes bar flashes";
    EXPECT_NE(selected, std::optional<Id>(Id(18))) << "the role's entry does not open over unsaved changes";
    EXPECT_TRUE(add_flashed) << "the add button flashes the bar too";
    EXPECT_FALSE(picker_shown) << "and opens no picker";
}

// A forum of the sample server, as a CHANNEL_CREATE dispatch carries it: its
// guidelines, three tags (one for moderators only) and no tag matching set.
constexpr std::uint64_t kForum = 77;
void add_forum(App& app) {
    discord::model::Channel forum;
    forum.id = Id(kForum);
    forum.type = discord::model::ChannelType::guild_forum;
    forum.guild_id = Id(kServer);
    forum.name = "crab-care";
    forum.topic = "Ask about moulting and tank care.";
    forum.available_tags = {{.id = Id(771), .name = "Moulting", .moderated = false, .emoji_id = std::nullopt, .emoji_name = "🦀"},
                            {.id = Id(772), .name = "Tanks", .moderated = false, .emoji_id = std::nullopt, .emoji_name = std::nullopt},
                            {.id = Id(773), .name = "Solved", .moderated = true, .emoji_id = std::nullopt, .emoji_name = "✅"}};
    app.store().channels[forum.id] = forum;
    app.store().guilds.at(Id(kServer)).channel_ids.push_back(forum.id);
}

void open_forum_settings(App& app) {
    add_forum(app);
    kestrava::app::open_channel_settings(app, Id(kForum));
}

// The guidelines toolbar's buttons by their glyphs: "Bold", and "Add Emoji",
// the topmost emoji face (the default reaction's is further down).
std::optional<SDL_Point> bold_button(const FrameTexts& texts) { return texts.topmost("B"); }
std::optional<SDL_Point> add_emoji_button(const FrameTexts& texts) { return texts.topmost("\uE76E"); }

// Points at the guidelines toolbar's "Add Emoji" and clicks it.
void click_add_emoji(int frame, SDL_Point& pointer, const FrameTexts& texts) {
    click_found(frame, 24, pointer, [&] { return add_emoji_button(texts); });
}

constexpr SDL_Point kFirstEmojiInPopup{80, 131};

// The first emoji of the open pop-up's grid, where it lies in the pop-up.
std::optional<SDL_Point> first_emoji(const FrameTexts&) {
    const auto popup = window_test::area_rect("##ss_emoji_popup");
    if (!popup) return std::nullopt;
    return SDL_Point{static_cast<int>(popup->x) + kFirstEmojiInPopup.x, static_cast<int>(popup->y) + kFirstEmojiInPopup.y};
}

// The guidelines' text: a point `into` points from its start.
std::optional<SDL_Point> into_guidelines(const FrameTexts& texts, float into) {
    const auto text = texts.last("Ask about moulting and tank care.");
    if (!text) return std::nullopt;
    return SDL_Point{static_cast<int>(text->x + into), static_cast<int>(text->y + text->w) / 2};
}

// The Overview's fields of the open channel window, once built.
const kestrava::server_settings::ChannelForm* channel_edit(App& app) {
    const auto& draft = app.server_settings().draft;
    return draft && draft->channel_form ? &draft->channel_form->edit : nullptr;
}

// The unsaved-changes bar lies over the page's lower part: a click on it never
// reaches the row under it (here the "Spoiler Channel" choice of #general).
TEST(ServerSettingsWindow, AClickOnTheUnsavedBarStaysWithTheBar) {
    bool bar_shown = false;
    std::uint32_t flags = 1;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-bar-over-the-page",
               .open = [](App& app) { kestrava::app::open_channel_settings(app, Id(12)); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   click_found(frame, 12, pointer, [&] { return texts.middle("general"); });  // the name's field
                   if (frame == 16) window_test::person().type("x");
                   // The bar's left end, 4 points above its bottom, over the choice below the page's fold.
                   click_found(frame, 28, pointer, [&]() -> std::optional<SDL_Point> {
                       const auto bar = texts.last("Careful — you have unsaved changes!");
                       const auto spoiler = texts.last("Spoiler Channel");
                       if (!bar || !spoiler || spoiler->y > 776 || spoiler->w < 776) return std::nullopt;
                       return SDL_Point{static_cast<int>(spoiler->x) + 20, 776};
                   });
                   if (frame == 24) bar_shown = !texts.in_frame("Careful — you have unsaved changes!").empty();
                   if (const auto* edit = channel_edit(app)) flags = edit->flags;
               },
               .frames = 36,
               .texts = &texts});
    EXPECT_TRUE(bar_shown) << "the typed name shows the bar";
    EXPECT_EQ(flags & 2097152u, 0u) << "the spoiler choice under the bar was not picked";
}

TEST(ServerSettingsWindow, ForumGuidelinesWithABoldSelection) {
    std::string topic, tag_setting;
    bool unsaved_before_bold = true;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-forum-overview",
               .open = open_forum_settings,
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   click_found(frame, 24, pointer, [&] { return into_guidelines(texts, 195); });
                   if (frame == 28) {
                       window_test::person().key(SDLK_a, KMOD_CTRL);
                   }
                   click_found(frame, 36, pointer, [&] { return bold_button(texts); });
                   if (const auto* edit = channel_edit(app)) {
                       topic = edit->topic;
                       tag_setting = edit->default_tag_setting;
                   }
                   if (frame == 30) unsaved_before_bold = kestrava::server_settings::draft_changed(*app.server_settings().draft);
               },
               .frames = 44,
               .texts = &texts});
    EXPECT_EQ(topic, "**Ask about moulting and tank care.**");
    EXPECT_EQ(tag_setting, "match_some") << "no setting reads as Match Some";
    EXPECT_FALSE(unsaved_before_bold) << "showing an unset tag matching as Match Some is no unsaved change";
}

// Before the field had the keyboard, a marker goes at the end, and typing goes between its halves.
TEST(ServerSettingsWindow, ForumGuidelinesBoldBeforeTheFieldWasClicked) {
    std::string topic;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-forum-bold-first",
               .open = open_forum_settings,
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   click_found(frame, 24, pointer, [&] { return bold_button(texts); });
                   if (frame == 32) window_test::person().type("tip");
                   if (const auto* edit = channel_edit(app)) topic = edit->topic;
               },
               .frames = 40,
               .texts = &texts});
    EXPECT_EQ(topic, "Ask about moulting and tank care.**tip**");
}

TEST(ServerSettingsWindow, ForumOptionsBelowTheTags) {
    // Scrolled to the layout, sort order and tag matching: each drop-down shows its choice.
    std::vector<bool> shown;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-forum-options",
               .open = open_forum_settings,
               // The page turns under the wheel until the layout's drop-down is near the top.
               .step = [&](App&, int frame, SDL_Point& pointer) {
                   if (frame == 6) pointer = {700, 500};
                   const auto layout = texts.last("List View");
                   if (frame >= 10 && frame < 50 && (!layout || layout->y > 250)) wheel_down(1);
               },
               .frames = 60,
               .check_picture = [&](const ondrel::image::ColorImage& image) {
                   for (const char* choice : {"List View", "Recent Activity", "Match Some"}) {
                       const auto at = texts.in_frame(choice);
                       shown.push_back(at.size() == 1 && at[0].w < 800 &&
                                       letters_in(image, static_cast<int>(at[0].x), static_cast<int>(at[0].z),
                                                  static_cast<int>(at[0].y), static_cast<int>(at[0].w)));
                   }
               },
               .texts = &texts});
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true}));
}

TEST(ServerSettingsWindow, ForumGuidelinesEmojiPopUp) {
    bool opened = false;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-forum-emoji",
               .open = open_forum_settings,
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   click_add_emoji(frame, pointer, texts);
                   if (frame > 24) opened = opened || app.server_settings().emoji_popup->has_value();
               },
               .frames = 40,
               .texts = &texts});
    EXPECT_TRUE(opened) << "the toolbar's emoji button opens the pop-up";
}

TEST(ServerSettingsWindow, EscapeClosesTheEmojiPopUpBeforeTheWindow) {
    bool opened = false, closed_first = false;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-forum-emoji-escape",
               .open = open_forum_settings,
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   click_add_emoji(frame, pointer, texts);
                   if (frame == 30) opened = app.server_settings().emoji_popup->has_value();
                   if (frame == 32) {
                       window_test::person().key(SDLK_ESCAPE);
                   }
                   if (frame == 38) closed_first = !app.server_settings().emoji_popup->has_value() && app.server_settings().open();
               },
               .frames = 70,
               .texts = &texts});
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed_first) << "Escape closes the pop-up and leaves the window open";
}

TEST(ServerSettingsWindow, ForumGuidelinesTakeThePickedEmoji) {
    std::string topic;
    bool closed = false;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-forum-emoji-picked",
               .open = open_forum_settings,
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   click_add_emoji(frame, pointer, texts);
                   click_found(frame, 36, pointer, [&] { return first_emoji(texts); });
                   if (const auto* edit = channel_edit(app)) topic = edit->topic;
                   closed = frame > 36 && !app.server_settings().emoji_popup->has_value();
               },
               .frames = 80,
               .texts = &texts});
    EXPECT_TRUE(topic.starts_with("Ask about moulting and tank care.")) << topic;
    EXPECT_GT(topic.size(), std::string("Ask about moulting and tank care.").size()) << "the emoji is added";
    EXPECT_TRUE(closed) << "a pick closes the pop-up";
}

// A caret put inside the guidelines keeps its place while the pop-up is open:
// the picked emoji goes in there, not at the end.
TEST(ServerSettingsWindow, ForumGuidelinesTakeThePickedEmojiAtTheCaret) {
    std::string topic;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-forum-emoji-at-caret",
               .open = open_forum_settings,
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   click_found(frame, 24, pointer, [&] { return into_guidelines(texts, 195); });  // inside "tank"
                   click_found(frame, 32, pointer, [&] { return add_emoji_button(texts); });
                   click_found(frame, 44, pointer, [&] { return first_emoji(texts); });
                   if (const auto* edit = channel_edit(app)) topic = edit->topic;
               },
               .frames = 70,
               .texts = &texts});
    const std::string guidelines = "Ask about moulting and tank care.";
    EXPECT_GT(topic.size(), guidelines.size()) << "the emoji is added";
    EXPECT_TRUE(topic.starts_with("Ask about moulting and ta") && topic.ends_with("nk care.")) << topic;
    EXPECT_FALSE(topic.starts_with(guidelines)) << "not at the end: " << topic;
}

// Opens the Crab role's permissions in the role editor, at frame 10.
void show_role_permissions(kestrava::server_settings::Draft& draft, int frame) {
    if (frame != 10) return;
    draft.selected_role = Id(18);
    draft.role_editor_view = 1;
}

TEST(ServerSettingsWindow, RoleEditorKeepsAnUnsavedRoleOpen) {
    std::optional<Id> kept, opened;
    bool changed = false;
    run_scene({.picture = "kestrava-ss-role-unsaved",
               .open = [](App& app) { open_server(app, "ROLES"); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   auto& draft = *app.server_settings().draft;
                   show_role_permissions(draft, frame);
                   if (frame == 20) pointer = {1092, 300};
                   if (frame == 24) window_test::person().click({1092, 300});  // View Channels' switch
                   if (frame == 30) pointer = {433, 150};
                   if (frame == 34) window_test::person().click({433, 150});  // "Crab" in the editor's list
                   if (frame == 35) pointer = {421, 107};
                   if (frame == 36) window_test::person().click({421, 107});  // BACK
                   if (frame == 38) {
                       kept = draft.selected_role;
                       changed = kestrava::server_settings::draft_changed(draft);
                       draft.reset();
                   }
                   if (frame == 40) pointer = {433, 150};
                   if (frame == 42) window_test::person().click({433, 150});  // again, with nothing unsaved
                   if (frame == 47) opened = draft.selected_role;
               },
               .frames = 50});
    EXPECT_TRUE(changed) << "the switch is an unsaved change";
    EXPECT_EQ(kept, std::optional<Id>(Id(18))) << "neither another role nor BACK leaves unsaved changes";
    ASSERT_TRUE(opened.has_value());
    EXPECT_NE(*opened, Id(18)) << "with nothing unsaved the click opens the other role";
}

TEST(ServerSettingsWindow, RoleEditorPermissionsSearched) {
    std::string search;
    run_scene({.picture = "kestrava-ss-role-permissions",
               .open = [](App& app) { open_server(app, "ROLES"); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   auto& draft = *app.server_settings().draft;
                   show_role_permissions(draft, frame);
                   if (frame == 20) pointer = {800, 206};
                   if (frame == 24) window_test::person().click({800, 206});  // the permission search
                   if (frame == 28) window_test::person().type("manage");
                   search = draft.role_editor_search;
               },
               .frames = 44});
    EXPECT_EQ(search, "manage");
}

// A click on "Spoiler Channel" moves the chosen radio there.
TEST(ServerSettingsWindow, TextChannelVisibilityAndArchive) {
    std::size_t default_orange = 0, spoiler_orange = 0;
    const auto scrolled = scrolled_at({700, 500}, 6);
    run_scene({.picture = "kestrava-ss-channel-visibility",
               .open = [](App& app) { kestrava::app::open_channel_settings(app, Id(12)); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   scrolled(app, frame, pointer);
                   if (frame == 26) pointer = {480, 347};
                   if (frame == 30) window_test::person().click({480, 347});
                   if (frame == 32) pointer = {1270, 790};
               },
               .check_picture = [&](const ondrel::image::ColorImage& image) {
                   default_orange = window_test::pixels_near(image, 389, 409, 237, 257, kAccentOrange, 30);
                   spoiler_orange = window_test::pixels_near(image, 389, 409, 303, 323, kAccentOrange, 30);
               }});
    EXPECT_GT(spoiler_orange, 20u) << "Spoiler Channel is chosen";
    EXPECT_LT(default_orange, 20u) << "Default is not";
}

// The widget is on, inviting to #general: its rows show the server's id and
// the JSON address, and "Copy" beside the address copies it.
TEST(ServerSettingsWindow, EngagementWidgetRows) {
    std::string copied;
    std::size_t switch_on = 0, copy_links = 0;
    bool id_row = false, api_row = false, channel_shown = false;
    const auto scrolled = scrolled_at({700, 500}, 10);
    FrameTexts texts;
    // The "Copy" of the JSON API row, the lower of the two.
    const auto api_copy = [&texts]() -> std::optional<SDL_Point> {
        const auto copies = texts.in_frame("Copy");
        if (copies.size() != 2) return std::nullopt;
        return SDL_Point{static_cast<int>(copies[1].x + copies[1].z) / 2, static_cast<int>(copies[1].y + copies[1].w) / 2};
    };
    run_scene({.picture = "kestrava-ss-engagement-widget",
               .open = [](App& app) { open_server(app, "ENGAGEMENT"); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   scrolled(app, frame, pointer);
                   click_found(frame, 30, pointer, api_copy);
                   if (frame == 32) pointer = {1270, 790};
                   if (frame == 36)
                       if (char* text = SDL_GetClipboardText()) {
                           copied = text;
                           SDL_free(text);
                       }
               },
               .check_picture = [&](const ondrel::image::ColorImage& image) {
                   if (const auto label = texts.last("Enable Server Widget"))
                       switch_on = window_test::pixels_near(image, 1076, 1114, static_cast<int>(label->y) - 4,
                                                            static_cast<int>(label->w) + 4, kSwitchOn, 30);
                   channel_shown = texts.page_shows_containing("general");
                   id_row = !texts.in_frame("Server ID  10").empty();
                   api_row = !texts.in_frame("JSON API  https://discord.com/api/guilds/10/widget.json").empty();
                   for (const ImVec4& copy : texts.in_frame("Copy")) copy_links += pixels_around(image, copy, 0, 0, kAccentOrange, 40);
               },
               .texts = &texts});
    EXPECT_GT(switch_on, 60u) << "\"Enable Server Widget\" is on";
    EXPECT_TRUE(channel_shown) << "the invite channel's drop-down names #general";
    EXPECT_TRUE(id_row && api_row) << "the Server ID and JSON API rows";
    EXPECT_GT(copy_links, 15u) << "each row has its \"Copy\"";
    EXPECT_EQ(copied, "https://discord.com/api/guilds/10/widget.json");
}

TEST(ServerSettingsWindow, ChannelOutOfSyncWithItsCategory) {
    bool sync_button = false, asked = false;
    run_scene({.picture = "kestrava-ss-channel-unsynced",
               .open = open_permissions_with_a_role,
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   if (frame == 16) pointer = {1066, 215};
                   if (frame == 20) window_test::person().click({1066, 215});  // "Sync Now"
                   if (frame == 22) pointer = {1270, 790};
                   // The demo refuses the sync, and says so.
                   if (frame > 20) asked = asked || !app.toasts().empty();
               },
               .check_picture = [&](const ondrel::image::ColorImage& image) {
                   sync_button = window_test::pixels_near(image, 1018, 1114, 199, 231, kAccentOrange, 30) > 500;
               }});
    EXPECT_TRUE(sync_button) << "not synced: the card offers \"Sync Now\"";
    EXPECT_TRUE(asked) << "\"Sync Now\" sends the category's overwrites";
}

// Twenty tags are the most a forum keeps: the tag row ends without "Create Tag".
TEST(ServerSettingsWindow, ForumWithTwentyTagsOffersNoNewTag) {
    bool last_chips = false, editor_opened = false;
    std::size_t create_orange = 0;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-forum-twenty-tags",
               .open = [](App& app) {
                   add_forum(app);
                   auto& tags = app.store().channels.at(Id(kForum)).available_tags;
                   for (std::uint64_t n = tags.size(); n < 20; ++n)
                       tags.push_back({.id = Id(780 + n), .name = "Tag " + std::to_string(n + 1), .moderated = false,
                                       .emoji_id = std::nullopt, .emoji_name = std::nullopt});
                   kestrava::app::open_channel_settings(app, Id(kForum));
               },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   if (frame == 6) pointer = {700, 500};
                   if (frame >= 10 && frame < 12) wheel_down(3);
                   // Where "Create Tag" would follow the twentieth chip.
                   click_found(frame, 30, pointer, [&]() -> std::optional<SDL_Point> {
                       const auto last = texts.last("Tag 20");
                       if (!last) return std::nullopt;
                       return SDL_Point{static_cast<int>(last->z) + 40, static_cast<int>(last->y + last->w) / 2};
                   });
                   if (frame == 32) pointer = {1270, 790};
                   const auto& slot = app.server_settings().draft->dialog_slot;
                   editor_opened = editor_opened ||
                                   (slot && std::holds_alternative<kestrava::server_settings::ForumTagEditor>(*slot));
               },
               .check_picture = [&](const ondrel::image::ColorImage& image) {
                   const auto nineteenth = texts.in_frame("Tag 19"), twentieth = texts.in_frame("Tag 20");
                   last_chips = nineteenth.size() == 1 && twentieth.size() == 1;
                   if (last_chips)
                       create_orange = window_test::pixels_near(image, 389, 1115, static_cast<int>(twentieth[0].y) - 40,
                                                                static_cast<int>(twentieth[0].w) + 40, kAccentOrange, 40);
               },
               .texts = &texts});
    EXPECT_TRUE(last_chips) << "the nineteenth and twentieth tags are shown";
    EXPECT_LT(create_orange, 20u) << "no round \"Create Tag\" button after them";
    EXPECT_FALSE(editor_opened) << "a click where it would be opens no tag editor";
}

}  // namespace

namespace {

TEST(ServerSettingsWindow, RoleEditorDisplayTab) {
    std::string header_name;
    run_scene({.picture = "kestrava-ss-role-display",
               .open = [](App& app) { open_server(app, "ROLES"); },
               .step = [&](App& app, int frame, SDL_Point&) {
                   auto& draft = *app.server_settings().draft;
                   if (frame == 10) {
                       draft.selected_role = Id(18);
                       draft.role_editor_view = 0;
                   }
                   if (draft.role_form) header_name = draft.role_form->edit.name;
               },
               .frames = 30});
    EXPECT_FALSE(header_name.empty()) << "the role is loaded into the editor";
}

TEST(ServerSettingsWindow, DeleteServerAsksForTheExactName) {
    bool open_after = false;
    run_scene({.picture = "kestrava-ss-delete-server",
               .open = [](App& app) { open_server(app, "OVERVIEW"); },
               .step = [&](App& app, int frame, SDL_Point&) {
                   auto& draft = *app.server_settings().draft;
                   if (frame == 10)
                       draft.dialog_slot = kestrava::server_settings::DeleteServerConfirm{
                           .typed_name = std::string(kestrava::demo::SAMPLE_SERVER_NAME) + " "};
                   if (frame == 28) open_after = draft.dialog_slot.has_value();
               },
               .frames = 30});
    EXPECT_TRUE(open_after) << "the confirmation waits for its button";
}

TEST(ServerSettingsWindow, EscapeClosesThePagesDialogBeforeTheConfirmation) {
    bool sticker_dialog_after_first = true, confirmation_after_first = false, confirmation_after_second = true, open = false;
    using kestrava::server_settings::StickerPageState;
    run_scene({.picture = "kestrava-ss-two-dialogs",
               .open = [](App& app) { open_server(app, "STICKERS"); },
               .step = [&](App& app, int frame, SDL_Point&) {
                   auto& settings = app.server_settings();
                   auto& state = settings.sticker_states[kServer];
                   if (frame == 10) {
                       settings.draft->dialog_slot = kestrava::server_settings::DeleteRoleConfirm{.role_name = "Crab", .role_id = Id(18)};
                       state.dialog = StickerPageState::DeleteDialog{.name = "crab", .id = Id(70)};
                   }
                   if (frame == 20 || frame == 30) {
                       window_test::person().key(SDLK_ESCAPE);
                   }
                   if (frame == 26) {
                       sticker_dialog_after_first = !std::holds_alternative<std::monostate>(state.dialog);
                       confirmation_after_first = settings.draft->dialog_slot.has_value();
                   }
                   if (frame == 36) {
                       confirmation_after_second = settings.draft->dialog_slot.has_value();
                       open = settings.open();
                   }
               },
               .frames = 40});
    EXPECT_FALSE(sticker_dialog_after_first) << "the first Escape closes the page's dialog";
    EXPECT_TRUE(confirmation_after_first) << "and leaves the confirmation";
    EXPECT_FALSE(confirmation_after_second) << "the second closes the confirmation";
    EXPECT_TRUE(open) << "and not the window";
}

// A tag's name takes no 21st character, a secondary click on the emoji
// button takes the emoji off, and Enter over a name of spaces saves nothing.
TEST(ServerSettingsWindow, ForumTagEditor) {
    std::string name;
    bool emoji_after_secondary = true, saving_with_blank_name = false, editing = false;
    run_scene({.picture = "kestrava-ss-forum-tag-editor",
               .open = open_forum_settings,
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   auto& draft = *app.server_settings().draft;
                   if (frame == 10)
                       draft.dialog_slot = kestrava::server_settings::ForumTagEditor{
                           .tag_id = Id(771), .emoji_id = std::nullopt, .emoji_name = "🦀", .name = "Moulting and shells", .moderated = false};
                   if (frame == 16) pointer = {700, 398};
                   if (frame == 18) window_test::person().click({700, 398});  // the name field
                   if (frame == 22) window_test::person().type("xy");
                   if (frame == 26) pointer = {464, 398};
                   if (frame == 28) {
                       window_test::person().secondary_click({464, 398});  // the emoji button
                   }
                   auto* editor = draft.dialog_slot ? std::get_if<kestrava::server_settings::ForumTagEditor>(&*draft.dialog_slot)
                                                    : nullptr;
                   if (frame == 32 && editor) {
                       name = editor->name;
                       emoji_after_secondary = editor->emoji_name.has_value();
                   }
                   if (frame == 40) pointer = {1270, 790};
                   if (frame == 50 && editor) editor->name = "   ";
                   window_test::key_over_frames(frame, 52, SDLK_RETURN);
                   if (frame > 52) saving_with_blank_name = saving_with_blank_name || draft.pending_of(kestrava::server_settings::PendingKind::ForumTagChange);
                   if (frame == 58 && editor) editor->name = name;
                   editing = draft.dialog_slot.has_value();
               },
               .frames = 64});
    EXPECT_EQ(name, "Moulting and shellsx") << "the 20th character is taken, the 21st refused";
    EXPECT_FALSE(emoji_after_secondary) << "a secondary click takes the emoji off";
    EXPECT_FALSE(saving_with_blank_name) << "Enter saves no name of spaces";
    EXPECT_TRUE(editing);
}

TEST(ServerSettingsWindow, ChannelPermissionsMemberPickerOpen) {
    std::string searched;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-member-picker",
               .open = open_permissions_with_a_role,
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   // "Add a role or member": its search takes the keys.
                   click_found(frame, 20, pointer, [&] { return texts.middle(kAddGlyph); });
                   if (frame == 30) window_test::person().type("  san ");
                   if (frame == 36) pointer = {1270, 790};
                   searched = app.server_settings().member_pickers[kServer].searched;
               },
               .frames = 44,
               .texts = &texts});
    EXPECT_EQ(searched, "san") << "the trimmed text is looked up";
}

// "+" again closes the panel; opened once more, its search starts empty.
TEST(ServerSettingsWindow, ChannelPermissionsPickerReopensWithAnEmptySearch) {
    std::string typed_before_close, typed_after_reopen;
    bool open_after_second_click = true, open_after_third_click = false;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-member-picker-reopened",
               .open = open_permissions_with_a_role,
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   const auto add = [&] { return texts.middle(kAddGlyph); };
                   click_found(frame, 20, pointer, add);
                   if (frame == 26) window_test::person().type("pap");
                   click_found(frame, 34, pointer, add);
                   click_found(frame, 42, pointer, add);
                   const auto& picker = app.server_settings().member_pickers[kServer];
                   const bool panel_shown = window_test::area_rect("##ss_overwrite_picker").has_value();
                   if (frame == 33) typed_before_close = picker.typed;
                   if (frame == 38) open_after_second_click = panel_shown;
                   if (frame == 46) {
                       open_after_third_click = panel_shown;
                       typed_after_reopen = picker.typed;
                   }
               },
               .frames = 64,
               .texts = &texts});
    EXPECT_EQ(typed_before_close, "pap");
    EXPECT_FALSE(open_after_second_click) << "a click on \"+\" while the panel is open closes it";
    EXPECT_TRUE(open_after_third_click);
    EXPECT_EQ(typed_after_reopen, "") << "the panel opens with an empty search";
}


// The verification levels with the sample server's own selected; a click on
// "High" sends the change to the service at once, and its answer is the server's.
TEST(ServerSettingsWindow, SafetySetup) {
    std::int64_t level = 0;
    bool toasted = false;
    window_test::DrawnTexts observer;
    std::optional<SDL_Point> high;  // the middle of the "High" row's title
    run_service_scene({.picture = "kestrava-ss-safety",
                       .open = [](App& app) { open_server(app, "MODERATION"); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           const auto drawn = window_test::DrawnTexts::take();
                           if (const auto* title = window_test::DrawnTexts::find(drawn, "High"))
                               high = SDL_Point{static_cast<int>((title->x0 + title->x1) / 2),
                                                static_cast<int>((title->y0 + title->y1) / 2)};
                           if (frame == 20 && high) pointer = *high;
                           if (frame == 24 && high) window_test::person().click({high->x, high->y});
                           if (const auto* server = app.result("ss:guild:10"); server && *server)
                               level = (*server)->at("verification_level").to_number<std::int64_t>();
                           for (const auto& toast : app.toasts())
                               toasted = toasted || !window_test::login_not_kept_notice(toast.text);
                       },
                       .frames = 40,
                       .check_service = [](window_test::RealBackendScene& service) {
                           const auto patches = service.requests_to("PATCH", "/api/v9/guilds/10");
                           ASSERT_EQ(patches.size(), 1u);
                           EXPECT_EQ(json::parse(patches[0].body), json::parse(R"({"verification_level":3})"));
                       }});
    EXPECT_EQ(level, 3) << "the service's answer is the server shown";
    EXPECT_FALSE(toasted) << "the change is not refused";
}

// The page's sections as a person reads them: the two-factor switch, the
// three filters and the channel that takes the safety notifications.
TEST(ServerSettingsWindow, SafetySectionsReadAsTheyStand) {
    walk_in_settings("kestrava-ss-safety-sections", [](window_test::Walker& w) {
        // Each text once read somewhere on the way down the page.
        const std::vector<std::string> texts{"Require 2FA for moderator actions", "Sensitive content filters", "Do not filter",
                                             "Filter messages from server members without roles",
                                             "Filter messages from all members", "Activity Alerts",
                                             "SAFETY NOTIFICATIONS CHANNEL",
                                             "Anyone with access to this text channel will be able to see the notifications."};
        const auto read = std::make_shared<std::set<std::string>>();
        return window_test::steps_of(
            into_settings_page(w, "Safety Setup"),
            WalkStep{"every section's texts, the page turned by the wheel", [&w] { w.pointer.move_to({750, 500}); },
                     [&w, texts, read] {
                         for (const auto& text : texts)
                             if (w.texts.shows(text, window_test::area_rect("##ss_content"))) read->insert(text);
                         if (read->size() == texts.size()) return true;
                         if (w.still()) wheel_down(3);
                         return false;
                     }},
            w.picture("kestrava-ss-safety-sections"));
    });
}

// The page's end: Activity Alerts stay off and greyed while no channel takes them.
TEST(ServerSettingsWindow, SafetyAlerts) {
    run_service_scene({.picture = "kestrava-ss-safety-alerts",
                       .open = [](App& app) { open_server(app, "MODERATION"); },
                       .step = scrolled_at({700, 500}, 10),
                       .frames = 40,
                       .check_service = [](window_test::RealBackendScene& service) {
                           EXPECT_TRUE(service.requests_to("PATCH", "/api/v9/guilds/10").empty()) << "nothing changes";
                       }});
}

// The four counts of the sample server, asked for again on this visit; the
// button opens the server on the service's site and says so.
TEST(ServerSettingsWindow, Insights) {
    std::vector<std::string> opened;
    std::string toast;
    bool button_shown = false;
    window_test::DrawnTexts texts;
    run_service_scene({.picture = "kestrava-ss-insights",
                       .open = [&](App& app) {
                           app.link_guard() = kestrava::shell::LinkGuard([&](const std::string& url) {
                               opened.push_back(url);
                               return true;
                           });
                           app.store().guilds.at(Id(kServer)).features = {"COMMUNITY"};
                           open_server(app, "ANALYTICS");
                       },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           if (frame == 20) button_shown = texts.shows("Open full Insights on discord.com", ImVec4{389, 290, 700, 335});
                           if (frame == 20) pointer = {516, 312};
                           if (frame == 24) window_test::person().click({516, 312});
                           if (!app.toasts().empty()) toast = app.toasts().back().text;
                       },
                       .check_service = [](window_test::RealBackendScene& service) {
                           bool counted = false;
                           for (const auto& request : service.requests_to("GET", "/api/v9/guilds/10"))
                               counted = counted || request.target.find("with_counts=true") != std::string::npos;
                           EXPECT_TRUE(counted);
                       }});
    EXPECT_TRUE(button_shown);
    EXPECT_EQ(opened, std::vector<std::string>{"https://discord.com/channels/" + std::to_string(kServer)});
    EXPECT_EQ(toast, "Opened this server on discord.com: Kestrava doesn't have that screen yet.");
}

// A server without a join form (the service answers 404) shows the form
// empty; adding a rule shows the page's own unsaved-changes bar, and leaving
// the page is refused.
// Each visit of Access asks for the join form again.
TEST(ServerSettingsWindow, AccessVisitFetchesTheFormAgain) {
    FrameTexts texts;
    run_service_scene({.picture = "kestrava-ss-access-revisit",
                       .open = [](App& app) { open_server(app, "ACCESS"); },
                       .step = [&texts](App&, int frame, SDL_Point& pointer) {
                           click_found(frame, 20, pointer, [&] { return texts.middle("Server Profile", Column::list); });
                           click_found(frame, 30, pointer, [&] { return texts.middle("Access", Column::list); });
                       },
                       .frames = 44,
                       .check_service = [](window_test::RealBackendScene& service) {
                           EXPECT_EQ(service.requests_to("GET", "/api/v9/guilds/10/member-verification").size(), 2u)
                               << "one fetch per visit";
                       },
                       .texts = &texts});
}

// Where each text was drawn last: its middle.
class TextPlaces {
public:
    void add(const std::vector<window_test::DrawnTexts::Drawn>& drawn) {
        for (const auto& d : drawn)
            places_[d.text] = SDL_Point{static_cast<int>((d.x0 + d.x1) / 2), static_cast<int>((d.y0 + d.y1) / 2)};
    }
    std::optional<SDL_Point> of(const std::string& text) const {
        const auto found = places_.find(text);
        return found == places_.end() ? std::nullopt : std::optional(found->second);
    }

private:
    std::map<std::string, SDL_Point> places_;
};

// A pointer that rests on a place a few frames before it clicks there; true in the frame of the click.
struct RestingClick {
    std::optional<SDL_Point> resting_at;
    int rested = 0;
    bool on(std::optional<SDL_Point> place, SDL_Point& pointer) {
        if (!place) return false;
        pointer = *place;
        if (!resting_at || resting_at->x != place->x || resting_at->y != place->y) {
            resting_at = place;
            rested = 0;
            return false;
        }
        if (++rested < 4) return false;
        window_test::person().click({place->x, place->y});
        resting_at.reset();
        return true;
    }
};

TEST(ServerSettingsWindow, AccessWithoutAJoinForm) {
    kestrava::server_settings::Page page = 0;
    std::vector<std::string> rules;
    window_test::DrawnTexts observer;
    TextPlaces places;
    RestingClick click;
    int phase = 0, since = 0;
    run_service_scene({.picture = "kestrava-ss-access",
                       .open = [](App& app) { open_server(app, "ACCESS"); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           places.add(window_test::DrawnTexts::take());
                           ++since;
                           const auto next = [&] { ++phase, since = 0; };
                           switch (phase) {
                           case 0:  // the new rule's field
                               if (frame >= 16 && click.on(places.of("Enter a rule"), pointer)) next();
                               break;
                           case 1:
                               if (since == 4) window_test::person().type("Be kind"), next();
                               break;
                           case 2:  // "Add a rule", once the typing is in
                               if (since >= 8 && click.on(places.of("Add a rule"), pointer)) next();
                               break;
                           case 3:  // Server Profile in the page list: refused
                               if (click.on(places.of("Server Profile"), pointer)) next();
                               break;
                           case 4:
                               if (since == 4) {
                                   // The refused leave's shake moves the bar; the click waits until it has settled.
                                   app.server_settings().draft->unsaved_warning_at = -1e9;
                                   next();
                               }
                               break;
                           case 5:
                               if (click.on(places.of("Save Changes"), pointer)) next();
                               break;
                           case 6:
                               if (since == 18) {
                                   page = app.server_settings().draft->page;
                                   rules = app.server_settings().access_states[kServer].edit.value_or(
                                       kestrava::server_settings::AccessForm{}).rules;
                                   next();
                               }
                               break;
                           default: break;
                           }
                       },
                       .frames = 140,
                       .check_service = [](window_test::RealBackendScene& service) {
                           const auto saves = service.requests_to("PATCH", "/api/v9/guilds/10/member-verification");
                           ASSERT_EQ(saves.size(), 1u);
                           const auto body = json::parse(saves[0].body);
                           EXPECT_EQ(body.at("form_fields").at(0).at("values"), json::parse(R"(["Be kind"])"));
                       }});
    EXPECT_EQ(phase, 7) << "every step was reached";
    EXPECT_EQ(rules, std::vector<std::string>{"Be kind"});
    EXPECT_EQ(page, kestrava::server_settings::kAccess) << "leaving with an unsaved rule is refused";
}

// Apply to Join starts the application with its first question; a second
// one is added, and saving sends the approval feature, then the form.
TEST(ServerSettingsWindow, AccessApplyToJoin) {
    std::size_t questions = 0, added = 0;
    window_test::DrawnTexts observer;
    TextPlaces places;
    RestingClick click;
    int phase = 0, since = 0;
    run_service_scene({.picture = "kestrava-ss-access-apply",
                       .open = [](App& app) { open_server(app, "ACCESS"); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           places.add(window_test::DrawnTexts::take());
                           ++since;
                           const auto next = [&] { ++phase, since = 0; };
                           const auto count = [&] {
                               const auto& edit = app.server_settings().access_states[kServer].edit;
                               return edit ? edit->questions.size() : 0;
                           };
                           switch (phase) {
                           case 0:
                               if (frame >= 12 && click.on(places.of("Apply to Join"), pointer)) next();
                               break;
                           case 1:  // its first question; then the page turned until "Add a question" is well in view
                               if (since == 6) questions = count();
                               if (since <= 6) break;
                               pointer = {700, 500};
                               if (const auto at = places.of("Add a question"); at && at->y < 680 && since > 12) next();
                               else if (since % 3 == 0) wheel_down(3);
                               break;
                           case 2:
                               if (since > 4 && click.on(places.of("Add a question"), pointer)) next();
                               break;
                           case 3:
                               if (since == 4) added = count();
                               if (since > 4 && click.on(places.of("Save Changes"), pointer)) next();
                               break;
                           default: break;
                           }
                       },
                       .frames = 160,
                       .check_service = [](window_test::RealBackendScene& service) {
                           const auto features = service.requests_to("PATCH", "/api/v9/guilds/10");
                           ASSERT_EQ(features.size(), 1u);
                           EXPECT_EQ(json::parse(features[0].body),
                                     json::parse(R"({"features":["INVITE_SPLASH","MEMBER_VERIFICATION_MANUAL_APPROVAL"]})"));
                           const auto forms = service.requests_to("PATCH", "/api/v9/guilds/10/member-verification");
                           ASSERT_EQ(forms.size(), 1u) << "the form follows the features' answer";
                           EXPECT_EQ(json::parse(forms[0].body),
                                     json::parse(R"({"form_fields":[{"field_type":"TEXT_INPUT","label":"Why do you want to join our server?",)"
                                                 R"("required":true}],"enabled":true})"))
                               << "the blank second question is not sent";
                       }});
    EXPECT_EQ(phase, 4) << "every step was reached";
    EXPECT_EQ(questions, 1u) << "the first question comes with the mode";
    EXPECT_EQ(added, 2u);
}

// The sample server's webhook with its channel and its installed app.
TEST(ServerSettingsWindow, Integrations) {
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    run_service_scene({.picture = "kestrava-ss-integrations",
                       .open = [](App& app) { open_server(app, "INTEGRATIONS"); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           (void)app, (void)frame, (void)pointer;
                           shown = window_test::DrawnTexts::take();
                       },
                       .check_picture = [&](const auto&) {
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Integrations")) << "Integrations";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Webhooks")) << "Webhooks";
                       }});
}

// The webhooks list, its row clicked open: the editor with the avatar, the
// name, the channel and the copy and delete controls. The token is on no
// screen: "Copy Webhook URL" puts the address on the clipboard.
TEST(ServerSettingsWindow, IntegrationsWebhookEditor) {
    std::string copied;
    run_service_scene({.picture = "kestrava-ss-webhook-editor",
                       .open = [](App& app) {
                           SDL_SetClipboardText("");
                           open_server(app, "INTEGRATIONS");
                       },
                       .step = [&](App&, int frame, SDL_Point& pointer) {
                           if (frame == 8) pointer = {1043, 240};
                           if (frame == 10) window_test::person().click({1043, 240});
                           if (frame == 18) pointer = {700, 300};
                           if (frame == 20) window_test::person().click({700, 300});
                           if (frame == 28) pointer = {486, 600};
                           if (frame == 30) window_test::person().click({486, 600});
                           if (frame == 34) {
                               char* text = SDL_GetClipboardText();
                               copied = text ? text : "";
                               SDL_free(text);
                           }
                       },
                       .pictures_before = {16}});
    EXPECT_EQ(copied, "https://discord.com/api/webhooks/1311111111111111111/tide-token");
}

// A followed channel's row opens an editor with the channel alone and "Unfollow".
TEST(ServerSettingsWindow, IntegrationsFollowedChannelEditor) {
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    run_service_scene({.picture = "kestrava-ss-followed-channel",
                       .open = [](App& app) { open_server(app, "INTEGRATIONS"); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           (void)app;
                           if (frame == 8) pointer = {1015, 332};
                           if (frame == 10) window_test::person().click({1015, 332});
                           if (frame == 18) pointer = {700, 300};
                           if (frame == 20) window_test::person().click({700, 300});
                           shown = window_test::DrawnTexts::take();
                       },
                       .check_picture = [&](const auto&) {
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "BACK")) << "BACK";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Crab News #announcements")) << "Crab News #announcements";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Posts to #general")) << "Posts to #general";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Unfollow")) << "Unfollow";
                           EXPECT_FALSE(window_test::DrawnTexts::find(shown, "Copy Webhook URL")) << "the channel alone";
                       }});
}

// The editor's avatar takes a chosen picture; "Save Changes" sends only it.
TEST(ServerSettingsWindow, IntegrationsWebhookAvatarSaved) {
    FrameTexts texts;
    run_service_scene({.picture = "kestrava-ss-webhook-avatar",
                       .open = [](App& app) {
                           choose_file_when_asked(app, icon_file());
                           open_server(app, "INTEGRATIONS");
                       },
                       .step = [&texts](App&, int frame, SDL_Point& pointer) {
                           click_found(frame, 10, pointer, [&] { return texts.middle("View Webhooks"); });
                           click_found(frame, 20, pointer, [&] { return texts.middle("Tide Reports"); });
                           // The avatar, above its caption.
                           click_found(frame, 28, pointer, [&]() -> std::optional<SDL_Point> {
                               const auto caption = texts.middle("Minimum Size: 128x128");
                               if (!caption) return std::nullopt;
                               return SDL_Point{caption->x, caption->y - 60};
                           });
                           if (frame == 34) pointer = {900, 760};
                           click_found(frame, 40, pointer, [&] { return texts.middle("Save Changes"); });
                       },
                       .frames = 56,
                       .check_service = [](window_test::RealBackendScene& service) {
                           const auto saves = service.requests_to("PATCH", "/api/v9/webhooks/1311111111111111111");
                           ASSERT_EQ(saves.size(), 1u);
                           const auto body = json::parse(saves[0].body).as_object();
                           EXPECT_EQ(body.size(), 1u) << saves[0].body.substr(0, 80);
                           ASSERT_TRUE(body.contains("avatar"));
                           EXPECT_TRUE(body.at("avatar").as_string().starts_with("data:image/png;base64,"));
                       },
                       .pictures_before = {36},
                       .texts = &texts});
}

// The same overview in Brazilian Portuguese, the app's removal asked about.
TEST(ServerSettingsWindow, IntegrationsInPortuguese) {
    run_service_scene({.picture = "kestrava-ss-integrations-pt-br",
                       .open = [](App& app) {
                           kestrava::i18n::set_language("pt-BR");
                           open_server(app, "INTEGRATIONS");
                       },
                       .step = [](App&, int frame, SDL_Point& pointer) {
                           if (frame == 8) pointer = {1071, 509};
                           if (frame == 10) window_test::person().click({1071, 509});
                       },
                       .check_service = [](window_test::RealBackendScene& service) {
                           EXPECT_TRUE(service.requests_to("DELETE", "/api/v9/guilds/10/integrations/1311111111111111120").empty())
                               << "nothing is removed before the answer";
                       }});
}

// "New Webhook" creates one in the first text channel with its default name
// and opens its editor; "Delete Webhook", confirmed, deletes it.
TEST(ServerSettingsWindow, IntegrationsCreateAndDeleteAWebhook) {
    FrameTexts texts;
    run_service_scene({.picture = "kestrava-ss-webhook-created-deleted",
                       .open = [](App& app) { open_server(app, "INTEGRATIONS"); },
                       .step = [&texts](App&, int frame, SDL_Point& pointer) {
                           click_found(frame, 10, pointer, [&] { return texts.middle("View Webhooks"); });
                           click_found(frame, 20, pointer, [&] { return texts.middle("New Webhook"); });
                           click_found(frame, 40, pointer, [&] { return texts.middle("Delete Webhook"); });
                           click_found(frame, 52, pointer, [&] { return texts.middle("Delete"); });  // the confirmation's
                       },
                       .frames = 70,
                       .check_service = [](window_test::RealBackendScene& service) {
                           const auto created = service.requests_to("POST", "/api/v9/channels/12/webhooks");
                           ASSERT_EQ(created.size(), 1u) << "in the server's only text channel";
                           const auto name = json::parse(created[0].body).at("name");
                           EXPECT_TRUE(name == "Captain Hook" || name == "Spidey Bot") << name;
                           const std::string made = "/api/v9/webhooks/" + std::to_string(test_support::kFirstCreatedId);
                           EXPECT_EQ(service.requests_to("DELETE", made).size(), 1u) << "the new webhook is deleted";
                           EXPECT_TRUE(service.requests_to("DELETE", "/api/v9/webhooks/1311111111111111111").empty());
                       },
                       .pictures_before = {36, 50},
                       .texts = &texts});
}

// A server without community features is offered them.
TEST(ServerSettingsWindow, CommunityNotEnabled) {
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    run_service_scene({.picture = "kestrava-ss-community",
                       .open = [](App& app) { open_server(app, "COMMUNITY"); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           (void)app, (void)frame, (void)pointer;
                           shown = window_test::DrawnTexts::take();
                       },
                       .check_picture = [&](const auto&) {
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Are you building a Community?")) << "Are you building a Community?";
                       }});
}

// A typed description keeps the window on the Community page behind the
// unsaved-changes bar, as the other pages' edits do.
TEST(ServerSettingsWindow, CommunityKeepsAnUnsavedDescription) {
    kestrava::server_settings::Page page = kestrava::server_settings::kNoPage;
    bool unsaved = false;
    FrameTexts texts;
    run_service_scene({.picture = "kestrava-ss-community-unsaved",
                       .open = [](App& app) {
                           app.store().guilds.at(Id(kServer)).features = {"COMMUNITY"};
                           open_server(app, "COMMUNITY");
                       },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           scrolled_at({700, 500}, 10)(app, frame, pointer);
                           // The description's field, past the end of its text: the caret goes at the end.
                           click_found(frame, 26, pointer, [&]() -> std::optional<SDL_Point> {
                               const auto text = texts.last("A harbour for crabs and the people who keep them.");
                               if (!text) return std::nullopt;
                               return SDL_Point{static_cast<int>(text->z) + 60, static_cast<int>(text->y + text->w) / 2};
                           });
                           if (frame == 30) window_test::person().type(" Ahoy");
                           click_found(frame, 38, pointer, [&] { return texts.middle("Server Profile", Column::list); });
                           page = app.server_settings().draft->page;
                           if (frame == 44) unsaved = kestrava::server_settings::draft_changed(*app.server_settings().draft);
                           if (frame == 46) {
                               // The refused leave's shake moves the bar; the click waits until it has settled.
                               app.server_settings().draft->unsaved_warning_at = -1e9;
                           }
                           click_found(frame, 50, pointer, [&] { return texts.middle("Save Changes"); });  // the bar's
                       },
                       .frames = 60,
                       .check_service = [](window_test::RealBackendScene& service) {
                           const auto patches = service.requests_to("PATCH", "/api/v9/guilds/10");
                           ASSERT_EQ(patches.size(), 1u) << "the bar saves the description";
                           EXPECT_EQ(json::parse(patches[0].body).at("description"),
                                     "A harbour for crabs and the people who keep them. Ahoy");
                       },
                       .pictures_before = {44},
                       .adjust_reads = [](test_support::FakeAdminGuild& reads) {
                           reads.guild["features"] = json::array{"COMMUNITY"};
                       },
                       .texts = &texts});
    EXPECT_TRUE(unsaved) << "the typed description counts as an unsaved change";
    EXPECT_EQ(page, kestrava::server_settings::kCommunity) << "leaving is refused";
}

// The same in Brazilian Portuguese, with the wizard open.
TEST(ServerSettingsWindow, CommunityWizardInPortuguese) {
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    run_service_scene({.picture = "kestrava-ss-community-pt-br",
                       .open = [](App& app) {
                           kestrava::i18n::set_language("pt-BR");
                           open_server(app, "COMMUNITY");
                       },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           (void)app;
                           if (frame == 16) pointer = {752, 283};
                           if (frame == 20) window_test::person().click({752, 283});
                           shown = window_test::DrawnTexts::take();
                       },
                       .check_picture = [&](const auto&) {
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "ETAPA 1 DE 3")) << "ETAPA 1 DE 3";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Verificações de segurança")) << "Verificações de segurança";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "E-mail verificado obrigatório")) << "E-mail verificado obrigatório";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Avançar")) << "Avançar";
                       },
                       .pictures_before = {14}});
}

// The wizard opens from the server's settings (its email check ticked and
// locked: the server asks for one), goes through its three steps and sends
// Community on; the answer turns the page to its community face.
TEST(ServerSettingsWindow, CommunityWizard) {
    std::optional<kestrava::server_settings::CommunitySetup> setup;
    bool still_open = true;
    run_service_scene({.picture = "kestrava-ss-community-wizard",
                       .open = [](App& app) { open_server(app, "COMMUNITY"); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           if (frame == 16) pointer = {752, 283};
                           if (frame == 20) window_test::person().click({752, 283});  // Enable Community
                           if (frame == 24) pointer = {600, 445};
                           if (frame == 26) window_test::person().click({600, 445});  // the media scan
                           if (frame == 30) pointer = {832, 550};
                           if (frame == 32) window_test::person().click({832, 550});  // Next
                           if (frame == 36) pointer = {640, 370};
                           if (frame == 38) window_test::person().click({640, 370});  // the rules channel
                           if (frame == 42) pointer = {500, 419};
                           if (frame == 44) window_test::person().click({500, 419});  // Create one for me
                           if (frame == 48) pointer = {640, 474};
                           if (frame == 50) window_test::person().click({640, 474});  // the updates channel
                           if (frame == 52) pointer = {474, 564};
                           if (frame == 54) window_test::person().click({474, 564});  // general
                           if (frame == 56) pointer = {832, 546};
                           if (frame == 58) window_test::person().click({832, 546});  // Next
                           if (frame == 60) pointer = {600, 445};
                           if (frame == 62) window_test::person().click({600, 445});  // I agree
                           if (frame == 64) pointer = {805, 565};
                           if (frame == 66) window_test::person().click({805, 565});  // Finish Setup
                           const auto& now = app.server_settings().community_states[kServer].setup;
                           if (now) setup = now;
                           still_open = now.has_value();
                       },
                       .frames = 90,
                       .serve = [](test_support::HttpServer& http) {
                           http.on("PATCH", "/api/v9/guilds/10/roles/10", [](const auto& request) {
                               auto role = json::parse(request.body).as_object();
                               role["id"] = "10";
                               role["name"] = "@everyone";
                               return test_support::HttpReply::json(200, json::serialize(role));
                           });
                       },
                       .check_service = [](window_test::RealBackendScene& service) {
                           for (const auto& change : service.requests_to("PATCH", "/api/v9/guilds/10/roles/10")) {
                               const auto bits = std::stoull(json::parse(change.body).at("permissions").as_string().c_str());
                               EXPECT_EQ(bits & kestrava::server_settings::kModerationPermissions, 0u);
                           }
                           const auto patches = service.requests_to("PATCH", "/api/v9/guilds/10");
                           ASSERT_EQ(patches.size(), 1u);
                           const auto body = json::parse(patches[0].body);
                           EXPECT_EQ(body.at("features"), json::parse(R"(["INVITE_SPLASH","COMMUNITY"])"));
                           EXPECT_EQ(body.at("rules_channel_id"), "1") << "created by the service";
                           EXPECT_EQ(body.at("public_updates_channel_id"), "12") << "#general";
                           EXPECT_EQ(body.at("explicit_content_filter"), 2);
                           EXPECT_EQ(body.at("verification_level"), 1);
                       },
                       .pictures_before = {30, 40, 52, 60}});
    ASSERT_TRUE(setup) << "the button opens the wizard";
    EXPECT_TRUE(setup->verified_email && setup->scan_media && setup->agreed);
    EXPECT_FALSE(still_open) << "the answer shows Community: the wizard closes";
}

// The sample server's sounds: their volumes, uploaders and related emoji.
TEST(ServerSettingsWindow, Soundboard) {
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    run_service_scene({.picture = "kestrava-ss-soundboard",
                       .open = [](App& app) { open_server(app, "SOUNDBOARD"); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           (void)app, (void)frame, (void)pointer;
                           shown = window_test::DrawnTexts::take();
                       },
                       .check_picture = [&](const auto&) {
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Soundboard")) << "Soundboard";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "5 of 8 slots available")) << "5 of 8 slots available";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "crab clack")) << "crab clack";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "foghorn")) << "foghorn";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "gull")) << "gull";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Upload Sound")) << "Upload Sound";
                       }});
}

// The sample server's template with its link, usage and unsynced changes.
TEST(ServerSettingsWindow, Template) {
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    run_service_scene({.picture = "kestrava-ss-template",
                       .open = [](App& app) { open_server(app, "GUILD_TEMPLATES"); },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           (void)app, (void)frame, (void)pointer;
                           shown = window_test::DrawnTexts::take();
                       },
                       .check_picture = [&](const auto&) {
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Server Template")) << "Server Template";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "https://discord.new/hgM48av5Q69A")) << "https://discord.new/hgM48av5Q69A";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "This template has unsynced changes.")) << "This template has unsynced changes.";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Sync Template")) << "Sync Template";
                       }});
}

// A double click on Sync Template files one sync: from the first click's frame
// the button waits ("Syncing…") for the answer, which the service holds back a while.
TEST(ServerSettingsWindow, TemplateSyncOncePerDoubleClick) {
    window_test::RealBackendScene service("kestrava-ss-template-sync", {.ready = sample_ready(), .guild = kServer, .channel = 12});
    test_support::serve_guild_admin(service.http(), sample_server_reads());
    const std::string sync_path = "/api/v9/guilds/10/templates/hgM48av5Q69A";
    service.http().on("PUT", sync_path, [](const test_support::HttpRequestSeen&) {
        auto reply = test_support::HttpReply::json(
            200, R"({"code":"hgM48av5Q69A","name":"Crab Harbor","description":"Channels and roles for a crab club.",)"
                 R"("usage_count":1,"updated_at":"2026-12-30T09:00:00+00:00","is_dirty":false})");
        reply.delay = std::chrono::milliseconds(700);
        return reply;
    });
    window_test::DrawnTexts texts;
    window_test::Awaits awaits;
    std::optional<SDL_Point> button;
    int clicks = 0;
    std::size_t most_pending = 0;
    bool syncing_shown = false, notice_gone = false;
    service.run([&](Window& window, App& app, int frame) {
        if (frame == 1) {
            open_server(app, "GUILD_TEMPLATES");
            return true;
        }
        const auto drawn = window_test::DrawnTexts::take();
        most_pending = std::max(most_pending, app.server_settings().template_states[kServer].pending.size());
        if (!button) {
            const auto* sync = window_test::DrawnTexts::find(drawn, "Sync Template");
            if (!awaits.until(sync != nullptr, "the unsynced-changes notice with Sync Template")) return !awaits.failed();
            button = SDL_Point{static_cast<int>((sync->x0 + sync->x1) / 2), static_cast<int>((sync->y0 + sync->y1) / 2)};
            SDL_WarpMouseInWindow(window.sdl(), button->x, button->y);
            window_test::nudge(button->x, button->y);
            return true;
        }
        if (clicks < 2) {  // two clicks in two frames in a row
            window_test::person().click({button->x, button->y});
            ++clicks;
            return true;
        }
        syncing_shown = syncing_shown || window_test::DrawnTexts::find(drawn, "Syncing…") != nullptr;
        notice_gone = window_test::DrawnTexts::find(drawn, "This template has unsynced changes.") == nullptr &&
                      window_test::DrawnTexts::find(drawn, "TEMPLATE LINK") != nullptr;
        if (!awaits.until(notice_gone, "the synced template without its notice")) return !awaits.failed();
        window_test::write_png(window, "kestrava-ss-template-synced.png");
        return false;
    });
    EXPECT_TRUE(syncing_shown) << "the button reads Syncing… while the sync is out";
    EXPECT_TRUE(notice_gone);
    EXPECT_EQ(most_pending, 1u) << "the second click filed no second call";
    EXPECT_EQ(service.requests_to("PUT", sync_path).size(), 1u) << "one sync reached the service";
}

// Where the role editor's own colour swatch and the middle of the picker's square under it lie.
constexpr SDL_Point kCustomSwatch{701, 388}, kInTheSquare{770, 480};

TEST(ServerSettingsWindow, RolesList) {
    std::size_t shown = 0;
    run_scene({.picture = "kestrava-ss-roles-list",
               .open = [](App& app) { open_server(app, "ROLES"); },
               .step = [&](App& app, int, SDL_Point&) {
                   if (const auto* roles = app.result("ss:roles:10"); roles && *roles)
                       shown = kestrava::server_settings::roles_from_json(**roles).size();
               },
               .frames = 30});
    EXPECT_GT(shown, 1u) << "the list holds the server's roles";
}

// A click on the role's own swatch opens the picker; a drag in its square
// picks a colour, written into the hex field.
TEST(ServerSettingsWindow, RoleColourPicker) {
    bool opened = false;
    std::uint32_t colour = 0;
    std::string text;
    run_scene({.picture = "kestrava-ss-role-colour-picker",
               .open = [](App& app) { open_server(app, "ROLES"); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   auto& draft = *app.server_settings().draft;
                   if (frame == 10) {
                       draft.selected_role = Id(18);
                       draft.role_editor_view = 0;
                   }
                   if (frame == 16) pointer = kCustomSwatch;
                   if (frame == 20) window_test::person().click({kCustomSwatch.x, kCustomSwatch.y});
                   if (frame == 24) opened = draft.role_colour_pick.has_value();
                   if (frame == 26) pointer = kInTheSquare;
                   if (frame == 30) window_test::person().click({kInTheSquare.x, kInTheSquare.y});
                   if (frame == 34 && draft.role_form) {
                       colour = draft.role_form->edit.color;
                       text = draft.role_color_text;
                   }
               },
               .frames = 40});
    EXPECT_TRUE(opened) << "the swatch opens the picker";
    EXPECT_NE(colour, 0u) << "the square picks a colour";
    EXPECT_EQ(text, kestrava::server_settings::color_hex(colour)) << "shown in the hex field";
}

// A voice channel's bitrate and user limit sliders; a click on the user
// limit's track moves it there.
TEST(ServerSettingsWindow, VoiceRegionOverrideExplained) {
    window_test::DrawnTexts texts;
    run_scene({.picture = "kestrava-ss-voice-region",
               .open = [](App& app) { kestrava::app::open_channel_settings(app, Id(16)); },
               .step = scrolled_at({700, 500}, 13)});
    EXPECT_TRUE(texts.shows_starting("Anyone in this channel will attempt to connect to the region you set"))
        << "the region override's note, under its drop-down";
}

TEST(ServerSettingsWindow, VoiceChannelSliders) {
    std::optional<std::uint32_t> before, after;
    FrameTexts texts;
    run_scene({.picture = "kestrava-ss-voice-sliders",
               .open = [](App& app) { kestrava::app::open_channel_settings(app, Id(16)); },
               .step = [&](App& app, int frame, SDL_Point& pointer) {
                   if (frame == 6) pointer = {700, 500};
                   if (frame >= 10 && frame < 13) wheel_down(5);
                   const auto* form = channel_edit(app);
                   if (frame == 20 && form) before = form->user_limit;
                   // The user limit's track, in the middle of the page over its end label.
                   click_found(frame, 26, pointer, [&]() -> std::optional<SDL_Point> {
                       const auto end = texts.last("99 users");
                       if (!end) return std::nullopt;
                       return SDL_Point{752, static_cast<int>(end->y) - 16};
                   });
                   if (frame == 28) pointer = {1270, 790};
                   if (frame == 32 && form) after = form->user_limit;
               },
               .frames = 40,
               .texts = &texts});
    EXPECT_EQ(before, std::optional<std::uint32_t>(5u)) << "the channel's limit is loaded";
    ASSERT_TRUE(after.has_value());
    EXPECT_NE(*after, 5u) << "the click moves the limit";
}

// In Portuguese (each case runs in a process of its own): a new tag's editor
// over the forum's options, with "Require tags" as a check box.
TEST(ServerSettingsWindow, NewForumTagInPortuguese) {
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    run_scene({.picture = "kestrava-ss-forum-new-tag-pt-BR",
                       .open = [](App& app) {
                           kestrava::i18n::set_language("pt-BR");
                           open_forum_settings(app);
                       },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           (void)pointer;
                           if (frame == 10) app.server_settings().draft->dialog_slot = kestrava::server_settings::ForumTagEditor{};
                           shown = window_test::DrawnTexts::take();
                       },
                       .frames = 30,
                       .check_picture = [&](const auto&) {
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Criar tag")) << "Criar tag";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Cancelar")) << "Cancelar";
                       }});
}

// The default reaction's chooser beside the preview of a post reacting with it.
TEST(ServerSettingsWindow, ForumDefaultReaction) {
    window_test::DrawnTexts texts;
    std::vector<window_test::DrawnTexts::Drawn> shown;  // the last frame's, the one pictured
    run_scene({.picture = "kestrava-ss-forum-default-reaction",
                       .open = open_forum_settings,
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           auto& draft = *app.server_settings().draft;
                           if (frame == 8 && draft.channel_form)
                               draft.channel_form->edit.default_reaction_emoji = kestrava::server_settings::ReactionEmoji{.id = std::nullopt, .name = "🦀"};
                           if (frame == 6) pointer = {700, 500};
                           if (frame >= 10 && frame < 13) wheel_down(5);
                           if (frame == 16) pointer = {1270, 790};
                           shown = window_test::DrawnTexts::take();
                       },
                       .frames = 30,
                       .check_picture = [&](const auto&) {
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "DEFAULT REACTION")) << "DEFAULT REACTION";
                           EXPECT_TRUE(window_test::DrawnTexts::find(shown, "Pick a default emoji that your members will use to react to a post from this channel.")) << "Pick a default emoji that your members will use to react to a post from this channel.";
                       }});
}

}  // namespace

namespace {

// An Ogg stream's first bytes and nothing a decoder can measure: taken, its length unchecked.
std::filesystem::path clip_file() {
    const auto path = std::filesystem::path(::testing::TempDir()) / "Crab Clack.ogg";
    std::ofstream(path, std::ios::binary) << "OggS" << std::string(200, '\0');
    return path;
}

}  // namespace

// A chosen clip names the new sound and brings its Preview link; a typed
// shortcode shows its emoji beside the field.
TEST(ServerSettingsWindow, SoundUploadWithAChosenClip) {
    std::string name, emoji;
    bool chosen = false;
    run_service_scene({.picture = "kestrava-ss-sound-upload",
                       .open = [](App& app) {
                           choose_file_when_asked(app, clip_file());
                           open_server(app, "SOUNDBOARD");
                       },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           click_at(frame, 24, {452, 264}, pointer);  // Upload Sound
                           click_at(frame, 32, {476, 274}, pointer);  // Browse
                           // The dialog grew downwards from its top when the clip was chosen.
                           click_at(frame, 44, {600, 487}, pointer);  // Related Emoji
                           if (frame == 48) window_test::person().type(":fire:");
                           if (frame == 52) pointer = {1000, 700};
                           click_at(frame, 60, {803, 634}, pointer);  // Upload
                           const auto& state = app.server_settings().sound_states[kServer];
                           if (frame < 60) chosen = state.chosen.has_value();
                           if (const auto* upload =
                                   std::get_if<kestrava::server_settings::SoundPageState::UploadDialog>(&state.dialog))
                               name = upload->form.name, emoji = upload->form.emoji;
                       },
                       .frames = 76,
                       .serve = [](test_support::HttpServer& http) {
                           // Answered with the new soundboard sound object.
                           http.on("POST", "/api/v9/guilds/10/soundboard-sounds", [](const auto&) {
                               return test_support::HttpReply::json(
                                   201, R"({"sound_id":"1400000000000000001","name":"Crab Clack","volume":1.0,
                                            "emoji_id":null,"emoji_name":"🔥","guild_id":"10","available":true})");
                           });
                       },
                       .check_service = [](window_test::RealBackendScene& service) {
                           const auto sent = service.requests_to("POST", "/api/v9/guilds/10/soundboard-sounds");
                           ASSERT_EQ(sent.size(), 1u);
                           const auto body = json::parse(sent[0].body);
                           EXPECT_EQ(body.at("name"), "Crab Clack");
                           EXPECT_EQ(body.at("emoji_name"), "🔥");
                           EXPECT_TRUE(body.at("emoji_id").is_null());
                           EXPECT_EQ(body.at("volume").to_number<double>(), 1.0);
                           EXPECT_TRUE(body.at("sound").as_string().starts_with("data:audio/ogg;base64,T2dnUw"));
                       },
                       .pictures_before = {40, 56}});
    EXPECT_TRUE(chosen);
    EXPECT_EQ(name, "Crab Clack");
    EXPECT_EQ(emoji, ":fire:");
}

// In Portuguese: a chosen picture in the upload dialog's box, its name from
// the file, and the related emoji sent as its name.
TEST(ServerSettingsWindow, StickerUploadInPortuguese) {
    std::string name;
    run_service_scene({.picture = "kestrava-ss-sticker-upload-pt-br",
                       .open = [](App& app) {
                           kestrava::i18n::set_language("pt-BR");
                           choose_file_when_asked(app, icon_file());
                           open_server(app, "STICKERS");
                       },
                       .step = [&](App& app, int frame, SDL_Point& pointer) {
                           click_at(frame, 24, {454, 323}, pointer);  // Upload Sticker, under the Get Boosted card
                           click_at(frame, 32, {476, 362}, pointer);  // Browse
                           click_at(frame, 44, {600, 533}, pointer);  // Related Emoji
                           if (frame == 48) window_test::person().type("fire");
                           if (frame == 52) pointer = {1000, 760};
                           click_at(frame, 62, {826, 696}, pointer);  // Upload
                           const auto& state = app.server_settings().sticker_states[kServer];
                           if (const auto* upload =
                                   std::get_if<kestrava::server_settings::StickerPageState::UploadDialog>(&state.dialog))
                               name = upload->form.name;
                       },
                       .frames = 76,
                       .serve = [](test_support::HttpServer& http) {
                           http.on("POST", "/api/v9/guilds/10/stickers", [](const auto&) {
                               return test_support::HttpReply::json(
                                   200, R"({"id":"1400000000000000002","name":"crab-icon","tags":"fire","type":2,
                                            "format_type":1,"guild_id":"10","available":true})");
                           });
                       },
                       .check_service = [](window_test::RealBackendScene& service) {
                           const auto sent = service.requests_to("POST", "/api/v9/guilds/10/stickers");
                           ASSERT_EQ(sent.size(), 1u);
                           EXPECT_NE(sent[0].body.find("name=\"tags\"\r\n\r\nfire\r\n"), std::string::npos) << sent[0].body;
                           EXPECT_NE(sent[0].body.find("name=\"name\"\r\n\r\ncrab-icon\r\n"), std::string::npos);
                       },
                       .pictures_before = {56}});
    EXPECT_EQ(name, "crab-icon");
}

namespace {

using Drawn = window_test::DrawnTexts::Drawn;
constexpr float kPageLeft = 389;  // the content column's left edge on the test's screen

// The texts drawn so far, each at its last place, apart for the page list and the page.
class SeenTexts {
public:
    void add(std::vector<Drawn> drawn) {
        for (auto& d : drawn) last_[{d.text, d.x0 >= kPageLeft}] = std::move(d);
    }
    const Drawn* page(const std::string& text) const { return at(text, true); }
    const Drawn* list(const std::string& text) const { return at(text, false); }
    bool page_shows_starting(std::string_view start) const {
        return std::ranges::any_of(last_, [&](const auto& entry) { return entry.first.second && entry.first.first.starts_with(start); });
    }
    void forget() { last_.clear(); }

private:
    const Drawn* at(const std::string& text, bool in_page) const {
        const auto found = last_.find({text, in_page});
        return found == last_.end() ? nullptr : &found->second;
    }
    std::map<std::pair<std::string, bool>, Drawn> last_;
};

SDL_Point middle_of(const Drawn& drawn) {
    return {static_cast<int>((drawn.x0 + drawn.x1) / 2), static_cast<int>((drawn.y0 + drawn.y1) / 2)};
}

// A person's pointer: it goes to a place, rests there a few frames, then clicks.
struct Person {
    SDL_Point pointer{1270, 790};
    int resting = 0;
    bool snap = false;  // a picture of this frame, too
    // True in the frame of the click.
    bool click(SDL_Point at) {
        if (pointer.x != at.x || pointer.y != at.y) {
            pointer = at;
            resting = 0;
            return false;
        }
        if (++resting < 4) return false;
        window_test::person().click({at.x, at.y});
        resting = 0;  // a next click there rests again first
        return true;
    }
};

// A scene with the real backend at the fake service, walked in steps: each
// frame `step` sees the texts drawn so far and says whether to go on.
struct Walk {
    std::string picture;
    std::function<void(App&)> open;
    std::function<bool(App&, const SeenTexts&, Person&, window_test::RealBackendScene&)> step;
    std::function<void(test_support::HttpServer&)> serve = [](test_support::HttpServer&) {};
    // The fake's server record, as the store's is set in `open`.
    std::function<void(json::object&)> adjust_guild = [](json::object&) {};
};

void walk(const Walk& scene) {
    window_test::RealBackendScene service("kestrava-" + scene.picture,
                                          {.ready = sample_ready(), .guild = kServer, .channel = 12});
    auto reads = sample_server_reads();
    scene.adjust_guild(reads.guild);
    test_support::serve_guild_admin(service.http(), reads);
    scene.serve(service.http());
    window_test::DrawnTexts observer;
    SeenTexts seen;
    Person person;
    bool ended = false;
    int settling = 0;
    service.run([&](Window& window, App& app, int frame) {
        seen.add(window_test::DrawnTexts::take());
        SDL_WarpMouseInWindow(window.sdl(), person.pointer.x, person.pointer.y);
        window_test::nudge(person.pointer.x, person.pointer.y);
        if (frame == 1) {
            scene.open(app);
            return true;
        }
        // The last step's outcome settles on screen (a toast, the window's fade) before the picture.
        if (settling > 0) {
            if (--settling > 0) return true;
            window_test::write_png(window, scene.picture + ".png");
            ended = true;
            return false;
        }
        // A walk that waits on what never comes ends here, failing, rather than at the run's time limit.
        if (frame > 1500) {
            window_test::write_png(window, scene.picture + ".png");
            return false;
        }
        if (!scene.step(app, seen, person, service)) settling = 20;
        if (std::exchange(person.snap, false)) window_test::write_png(window, scene.picture + "-" + std::to_string(frame) + ".png");
        return true;
    });
    EXPECT_TRUE(ended) << scene.picture << ": the walk reached its end before the run's time limit";
}

// Another page opens at its top, however far the last one was scrolled.
TEST(ServerSettingsWindow, AnotherPageOpensAtItsTop) {
    std::optional<float> heading_at, title_at;
    int phase = 0, wheel_turns = 0, opened_for = 0;
    walk({.picture = "ss-page-opens-at-top",
          .open = [](App& app) { open_server(app, "ENGAGEMENT"); },
          .step = [&](App&, const SeenTexts& seen, Person& person, window_test::RealBackendScene&) {
              const Drawn* heading = seen.page("SYSTEM MESSAGES CHANNEL");
              switch (phase) {
              case 0:  // the page drawn, the wheel turned over it until its headings moved well up
                  if (!heading) return true;
                  if (!heading_at) heading_at = heading->y0;
                  person.pointer = {700, 500};
                  if (heading->y0 < *heading_at - 200) phase = 1;
                  else if (wheel_turns++ % 2 == 0) wheel_down(5);
                  return wheel_turns < 400;
              case 1:  // "Boost Perks" in the page list
                  if (const Drawn* entry = seen.list("Boost Perks"); entry && person.click(middle_of(*entry))) phase = 2;
                  return true;
              default:  // its title, once drawn (never, when the column kept its scroll)
                  if (const Drawn* title = seen.page("Boost Perks")) title_at = title->y0;
                  return !title_at && ++opened_for < 300;
              }
          }});
    ASSERT_TRUE(title_at) << "Boost Perks opened";
    EXPECT_NEAR(*title_at, 92, 8) << "its title stands at the column's top";
}

// A refused invite code keeps the editor with what was typed; Save sends it again.
TEST(ServerSettingsWindow, ARefusedInviteCodeKeepsTheEditor) {
    std::string typed;
    bool refusal_shown = false;
    int phase = 0, since = 0, refused_for = 0;
    walk({.picture = "ss-vanity-refused",
          .open = [](App& app) {
              auto& guild = app.store().guilds.at(Id(kServer));
              guild.premium_tier = 3;
              guild.features = std::vector<std::string>{"INVITE_SPLASH", "BANNER", "VANITY_URL"};
              open_server(app, "BOOST_PERKS");
          },
          .step = [&](App& app, const SeenTexts& seen, Person& person, window_test::RealBackendScene& service) {
              ++since;
              const Drawn* domain = seen.page("discord.gg/");
              const auto& edits = app.server_settings().vanity_edits;
              typed = edits.contains(kServer) ? edits.at(kServer).typed : "";
              switch (phase) {
              case 0:  // scrolled until the link's row rests in view
                  person.pointer = {700, 500};
                  if (domain && domain->y0 < 600 && since > 30) phase = 1;
                  else if (since % 3 == 0) wheel_down(3);
                  return since < 600;
              case 1:  // a click in the field, past its text
                  if (person.click({static_cast<int>(domain->x1) + 200, static_cast<int>(middle_of(*domain).y)}))
                      phase = 2, since = 0;
                  return true;
              case 2:  // more typed at its end, once it has the keyboard
                  if (since == 4) window_test::person().type("-docks");
                  if (since > 4) phase = 3, since = 0;
                  return true;
              case 3:  // Save, once the typing is in
                  if (typed != "crabharbor-docks") return since < 600;
                  if (const Drawn* save = seen.page("Save"); save && person.click(middle_of(*save))) phase = 4, since = 0;
                  return true;
              case 4:  // the refusal under the editor, which stays; Save again
                  refusal_shown = seen.page_shows_starting("Couldn't save the invite link: ");
                  if (!refusal_shown) return since < 600;
                  person.snap = ++refused_for == 10;  // a picture once it has settled
                  if (refused_for <= 10) return true;
                  if (const Drawn* save = seen.page("Save"); save && person.click(middle_of(*save))) phase = 5, since = 0;
                  return true;
              default:
                  return service.requests_to("PATCH", "/api/v9/guilds/10/vanity-url").size() < 2 && since < 600;
              }
          },
          .serve = [](test_support::HttpServer& http) {
              http.on("PATCH", "/api/v9/guilds/10/vanity-url", [](const auto&) {
                  return test_support::HttpReply::json(400, R"({"message":"Invite code is either invalid or taken.","code":50020})");
              });
          },
          .adjust_guild = [](json::object& guild) {
              guild["premium_tier"] = 3;
              guild["features"] = json::array{"INVITE_SPLASH", "BANNER", "VANITY_URL"};
          }});
    EXPECT_TRUE(refusal_shown) << "\"Couldn't save the invite link: …\" under the editor";
    EXPECT_EQ(typed, "crabharbor-docks") << "the typed code stays";
    EXPECT_EQ(phase, 5) << "Save stays to send it again";
}

// A refused invite background upload is a toast, and the server's record
// stays for the pages that read it.
TEST(ServerSettingsWindow, ARefusedInviteBackgroundUploadIsShown) {
    std::vector<std::string> toasts;
    bool record_kept = false;
    int phase = 0;
    walk({.picture = "ss-perk-upload-refused",
          .open = [](App& app) {
              choose_file_when_asked(app, icon_file());
              auto& guild = app.store().guilds.at(Id(kServer));
              guild.premium_tier = 1;
              guild.features = std::vector<std::string>{"INVITE_SPLASH"};
              open_server(app, "BOOST_PERKS");
          },
          .step = [&](App& app, const SeenTexts& seen, Person& person, window_test::RealBackendScene&) {
              if (phase == 0) {
                  if (const Drawn* upload = seen.page("Upload Image"); upload && person.click(middle_of(*upload))) phase = 1;
                  return true;
              }
              for (const auto& toast : app.toasts())
                  if (!window_test::login_not_kept_notice(toast.text)) toasts.push_back(toast.text);
              const auto* server = app.result("ss:guild:10");
              record_kept = server && *server;
              return toasts.empty();
          },
          .serve = [](test_support::HttpServer& http) {
              http.on("PATCH", "/api/v9/guilds/10", [](const auto&) {
                  return test_support::HttpReply::json(
                      400, R"({"message":"Invalid Form Body","code":50035,"errors":{"splash":{"_errors":[{"code":"BINARY_TYPE_MAX_SIZE","message":"File cannot be larger than 10240.0 kb."}]}}})");
              });
          }});
    ASSERT_FALSE(toasts.empty());
    EXPECT_TRUE(toasts.front().starts_with("Couldn't upload the image: ")) << toasts.front();
    EXPECT_TRUE(record_kept) << "Safety Setup and Emoji still read the server";
}

// A page the person may no longer open shows "Nothing to see here"; the
// ringed ✕ over "ESC" closes the window.
TEST(ServerSettingsWindow, NothingToSeeHereAndTheRingedClose) {
    bool heading = false, closed = false;
    int phase = 0;
    walk({.picture = "ss-nothing-to-see",
          .open = [](App& app) { open_server(app); },
          .step = [&](App& app, const SeenTexts& seen, Person& person, window_test::RealBackendScene&) {
              switch (phase) {
              case 0:  // the profile shown, then the roles change (a GUILD_ROLE_UPDATE)
                  if (!seen.page("Server Profile")) return true;
                  become_moderator(app);
                  phase = 1;
                  return true;
              case 1:
                  heading = seen.page("Nothing to see here") != nullptr;
                  if (!heading) return true;
                  if (const Drawn* caption = seen.page("ESC")) {
                      const SDL_Point ring{middle_of(*caption).x, middle_of(*caption).y - 32};
                      if (person.click(ring)) phase = 2;
                  }
                  return true;
              default:
                  closed = !app.server_settings().open();
                  return !closed;
              }
          }});
    EXPECT_TRUE(heading);
    EXPECT_TRUE(closed) << "a click on the ring closes the window";
}

// At level 0 the Stickers page starts with the "Get Boosted" card.
TEST(ServerSettingsWindow, StickersAtLevelZeroAskToBoost) {
    bool card = false;
    walk({.picture = "ss-stickers-get-boosted",
          .open = [](App& app) {
              auto& guild = app.store().guilds.at(Id(kServer));
              guild.premium_tier = 0;
              guild.premium_subscription_count = 0;
              open_server(app, "STICKERS");
          },
          .step = [&](App&, const SeenTexts& seen, Person&, window_test::RealBackendScene&) {
              const Drawn* title = seen.page("Get Boosted");
              card = title && seen.page_shows_starting("Enjoy more stickers");
              return !card;
          },
          .adjust_guild = [](json::object& guild) {
              guild["premium_tier"] = 0;
              guild["premium_subscription_count"] = 0;
          }});
    EXPECT_TRUE(card);
}

}  // namespace

// The delete circle of a sound's row, shown while the pointer is on the row,
// asks about that sound: the rows' circles are told apart.
TEST(ServerSettingsWindow, ASoundsDeleteCircleAsksAboutThatSound) {
    std::optional<std::string> asked_about;
    int phase = 0, since = 0;
    walk({.picture = "ss-sound-delete",
          .open = [](App& app) { open_server(app, "SOUNDBOARD"); },
          .step = [&](App& app, const SeenTexts& seen, Person& person, window_test::RealBackendScene&) {
              ++since;
              if (phase == 0) {
                  const Drawn* sound = seen.page("SOUND");
                  const Drawn* volume = seen.page("VOLUME");
                  const Drawn* gull = seen.page("gull");
                  if (!sound || !volume || !gull) return since < 600;
                  // The table spans the page's width; VOLUME stands at 76% of it.
                  const float width = (volume->x0 - sound->x0) / 0.76f;
                  const SDL_Point circle{static_cast<int>(sound->x0 + width - 18), middle_of(*gull).y};
                  if (person.click(circle)) phase = 1, since = 0;
                  return since < 600;
              }
              const auto& state = app.server_settings().sound_states[kServer];
              if (const auto* asked = std::get_if<kestrava::server_settings::SoundPageState::DeleteDialog>(&state.dialog))
                  asked_about = asked->name;
              return !asked_about && since < 300;
          }});
    EXPECT_EQ(asked_about, std::optional<std::string>("gull")) << "\"Delete Sound\" asks about the row clicked";
}

// The AutoMod form ends in one row, "Delete Rule" at its left and Cancel and
// Save at its right, Save outermost; a role picked from "Add a role" shows as
// a chip above it.
TEST(ServerSettingsWindow, AutoModFormEndsInOneButtonRowUnderItsChips) {
    std::optional<Drawn> delete_rule, cancel, save, chip;
    std::string role;
    int phase = 0, since = 0;
    walk({.picture = "ss-automod-form-end",
          .open = [](App& app) { open_server(app, "GUILD_AUTOMOD"); },
          .step = [&](App& app, const SeenTexts& seen, Person& person, window_test::RealBackendScene&) {
              ++since;
              switch (phase) {
              case 0:  // the mention spam card's Edit
                  if (const Drawn* edit = seen.page("Edit"); edit && person.click(middle_of(*edit))) phase = 1, since = 0;
                  return since < 600;
              case 1: {  // "Add a role", once the wheel has brought it to the lower part of the page
                  const Drawn* add = seen.page("Add a role");
                  person.pointer = {700, 500};
                  if (!add || add->y0 > 650) {
                      if (since % 3 == 0) wheel_down(2);
                      return since < 600;
                  }
                  phase = 2, since = 0;
                  return true;
              }
              case 2:  // its list
                  if (const Drawn* add = seen.page("Add a role"); add && person.click(middle_of(*add))) phase = 3, since = 0;
                  return since < 600;
              case 3: {  // the highest role the rule may leave out, picked from the list
                  if (role.empty()) {
                      const auto& roles = app.store().guilds.at(Id(kServer)).roles;
                      const discord::model::Role* best = nullptr;
                      for (const auto& r : roles)
                          if (r.id != Id(kServer) && !r.managed && (!best || r.position > best->position)) best = &r;
                      if (!best) return false;
                      role = best->name;
                  }
                  const Drawn* option = seen.page(role);
                  if (option && person.click(middle_of(*option))) phase = 4, since = 0;
                  return since < 600;
              }
              case 4: {  // scrolled until Save rests in view, then the row as drawn
                  const auto& editor = app.server_settings().automod_editors[kServer];
                  const Drawn* shown_save = seen.page("Save");
                  person.pointer = {700, 400};
                  if (!shown_save || shown_save->y0 > 700 || since < 10) {
                      if (since % 3 == 0) wheel_down(2);
                      return since < 600;
                  }
                  if (editor.draft && !editor.draft->exempt_roles.empty())
                      if (const Drawn* c = seen.page(role)) chip = *c;
                  for (auto [text, into] : {std::pair{"Delete Rule", &delete_rule}, {"Cancel", &cancel}, {"Save", &save}})
                      if (const Drawn* d = seen.page(text)) *into = *d;
                  return false;
              }
              default: return false;
              }
          }});
    ASSERT_TRUE(delete_rule && cancel && save) << "the form's last row is drawn";
    const auto middle = [](const Drawn& d) { return (d.y0 + d.y1) / 2; };
    EXPECT_NEAR(middle(*delete_rule), middle(*save), 4) << "one row";
    EXPECT_NEAR(middle(*cancel), middle(*save), 4) << "one row";
    EXPECT_LT(delete_rule->x1, cancel->x0) << "Delete Rule at the row's left";
    EXPECT_LT(cancel->x1, save->x0) << "Save outermost";
    EXPECT_GT(save->x1, 1000) << "Save at the form's right end";
    ASSERT_TRUE(chip) << "the picked role's chip";
    EXPECT_LT(chip->y1, delete_rule->y0) << "the chips stand above the button row";
}
