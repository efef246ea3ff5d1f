// The server settings window idle on Server Profile over the signed-in demo
// window, against an empty frame drawn by the same painter in the same window,
// alternately in one run, as the user settings window's benchmark measures.
// The demo refuses the window's loads, so the server's record is answered as
// GET /guilds/{id} documents it. Run it on an X display
// (tests/support/run-under-xvfb).
//
// Budget: the frame with the open window costs at most 3× the empty frame, a
// frame's cost being the process's CPU time from its start until it is
// finished on the screen (window_frame_ratio.hpp), and an idle window starts
// no request. The role editor's frame over a server of 250 roles costs at
// most 1.2× the same frame over 10 roles, alternately in the same run. The
// Members page showing 1,000 found members costs at most 1.5× the page showing
// 50, alternately in the same run: rows outside the view are neither laid out
// nor painted. The same holds for the Audit Log page holding 1,000 loaded
// entries against 50.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <boost/json.hpp>

#include "app/app.hpp"
#include "app/server_settings_host.hpp"
#include "server_settings/pages.hpp"
#include "server_settings/state.hpp"
#include "demo/sample_ready.hpp"
#include "signed_in_window.hpp"
#include "window_frame_ratio.hpp"

namespace {

using namespace std::chrono_literals;
namespace json = boost::json;
constexpr double kBudgetRatio = 3.0;
constexpr double kRolesBudgetRatio = 1.2;
constexpr double kMembersBudgetRatio = 1.5;
constexpr double kAuditBudgetRatio = 1.5;
constexpr std::uint64_t kServer = kestrava::demo::SAMPLE_SERVER_ID;

json::value server_record() {
    return json::value{{"id", std::to_string(kServer)},
                       {"name", kestrava::demo::SAMPLE_SERVER_NAME},
                       {"icon", nullptr},
                       {"description", "A harbour for crabs and the people who keep them."},
                       {"owner_id", "1000"},
                       {"afk_timeout", 300},
                       {"system_channel_flags", 0},
                       {"default_message_notifications", 0},
                       {"premium_tier", 0},
                       {"premium_subscription_count", 0},
                       {"features", json::array{}},
                       {"roles", kestrava::demo::roles(kServer)}};
}

// GET /guilds/{id}/roles of a server with `count` roles besides @everyone.
json::value roles_of(int count) {
    json::array roles{json::object{{"id", std::to_string(kServer)}, {"name", "@everyone"}, {"position", 0},
                                   {"permissions", "104324673"}, {"color", 0}, {"managed", false}}};
    for (int index = 1; index <= count; ++index)
        roles.push_back(json::object{{"id", std::to_string(5000 + index)}, {"name", "Role " + std::to_string(index)},
                                     {"position", count + 1 - index}, {"permissions", "0"},
                                     {"color", 0x1ABC9C + index}, {"hoist", false}, {"managed", false}});
    return roles;
}

// POST /guilds/{id}/members-search's answer with `count` members, each holding
// two of the sample roles and joined with an invite.
json::value members_found(int count) {
    json::array members;
    for (int index = 0; index < count; ++index) {
        const std::string id = std::to_string(200000000000000000ull + static_cast<std::uint64_t>(index) * 4194304000ull);
        json::object user{{"id", id},           {"username", "member" + std::to_string(index)},
                          {"global_name", "Member " + std::to_string(index)}, {"avatar", nullptr},
                          {"discriminator", "0"}};
        json::object member{{"user", std::move(user)},
                            {"nick", nullptr},
                            {"roles", json::array{std::to_string(kestrava::demo::SAMPLE_ROLES[index % 4].id_in_sample_server),
                                                  std::to_string(kestrava::demo::SAMPLE_ROLES[(index + 1) % 4].id_in_sample_server)}},
                            {"joined_at", "2024-05-01T12:00:00.000000+00:00"},
                            {"communication_disabled_until", nullptr}};
        members.push_back(json::object{{"member", std::move(member)}, {"join_source_type", 5}, {"source_invite_code", "crabs"}});
    }
    return json::object{{"members", std::move(members)}, {"total_result_count", count}};
}

// GET /guilds/{id}/audit-logs' answer holding `count` entries, newest first,
// by ten moderators: bans with a reason, role changes, channel updates with
// changes and server updates in turn.
json::value audit_entries(int count) {
    json::array users;
    for (int index = 0; index < 10; ++index)
        users.push_back(json::object{{"id", std::to_string(300000000000000000ull + static_cast<std::uint64_t>(index))},
                                     {"username", "moderator" + std::to_string(index)},
                                     {"global_name", "Moderator " + std::to_string(index)},
                                     {"avatar", nullptr},
                                     {"discriminator", "0"}});
    json::array entries;
    for (int index = 0; index < count; ++index) {
        const std::uint64_t id = 1300000000000000000ull - static_cast<std::uint64_t>(index) * 4194304000ull;
        json::object entry{{"id", std::to_string(id)},
                           {"user_id", users[static_cast<std::size_t>(index % 10)].at("id")},
                           {"target_id", std::to_string(200000000000000000ull + static_cast<std::uint64_t>(index))}};
        switch (index % 4) {
            case 0: entry["action_type"] = 22, entry["reason"] = "Spam in #general"; break;
            case 1:
                entry["action_type"] = 25;
                entry["changes"] = json::array{json::object{{"key", "$add"}, {"new_value", json::array{json::object{{"id", "5001"}, {"name", "Crab Keeper"}}}}}};
                break;
            case 2:
                entry["action_type"] = 11;
                entry["changes"] = json::array{json::object{{"key", "nsfw"}, {"old_value", false}, {"new_value", true}},
                                               json::object{{"key", "rate_limit_per_user"}, {"old_value", 0}, {"new_value", 30}}};
                break;
            default: entry["action_type"] = 1; break;
        }
        entries.push_back(std::move(entry));
    }
    return json::object{{"audit_log_entries", std::move(entries)}, {"users", std::move(users)}};
}

// The signed-in demo window with the panels' slots empty and the server
// settings window open on Server Profile, its record loaded.
struct ServerSettingsOpen {
    ServerSettingsOpen() {
        if (!signed_in.ready()) return;
        signed_in.app->panel_slots() = {};
        kestrava::app::open_server_settings(*signed_in.app, discord::model::Id(kServer), "OVERVIEW");
        for (int settle = 0; settle < 40; ++settle) {
            signed_in.demo_clock->advance(signed_in.context, 10ms);
            const std::string key = "ss:guild:" + std::to_string(kServer);
            if (const auto* stored = signed_in.app->result(key); stored && !*stored)
                signed_in.app->replace_result(key, server_record());
            frame();
        }
        drain_requests();
    }
    void frame() { signed_in.frame(); }
    // Forty frames 10 ms of the demo's clock apart: what a page visit starts settles.
    void settle() {
        for (int settled = 0; settled < 40; ++settled) {
            signed_in.demo_clock->advance(signed_in.context, 10ms);
            frame();
        }
    }
    bool ready() const { return signed_in.ready() && signed_in.app->server_settings().open(); }
    // The requests started since the last call.
    int drain_requests() {
        int requests = 0;
        while (true) {
            auto taken = signed_in.commands->try_pop();
            if (!taken.item) return requests;
            if (std::holds_alternative<kestrava::backend::Command::Request>(taken.item->value)) ++requests;
        }
    }

    bench_support::SignedInWindow signed_in;
};

ServerSettingsOpen* world = nullptr;

void BM_EmptyFrame(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    for (auto _ : state) world->signed_in.window->frame([](const kestrava::window::Window::NextPass&) {});
}

void BM_ServerProfileFrame(benchmark::State& state) {
    if (!world->ready()) return state.SkipWithError("no window (no X display?)");
    for (auto _ : state) world->frame();
    if (!world->ready()) state.SkipWithError("the server settings window closed");
}

// Window frames over two answers under `key` in turn; an answer goes in before
// its first frame only, so the measured frame is the window's alone.
bench_support::FrameRatio frames_over_answers(const std::string& key, const json::value& first, const json::value& second) {
    auto& app = *world->signed_in.app;
    const json::value* installed = nullptr;
    const auto over = [&](const json::value& answer) {
        return [&app, &key, &installed, &answer] {
            if (installed != &answer) app.replace_result(key, answer);
            installed = &answer;
            world->frame();
        };
    };
    return bench_support::frame_against(world->signed_in, over(first), over(second), 200);
}

// The frames the ratio measures (every third window frame) go through this
// function, so callgrind can collect them alone: --toggle-collect=measured_server_profile_frame.
[[gnu::noinline]] void measured_server_profile_frame() { world->frame(); }

}  // namespace

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServerProfileFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    int status = 0;
    {
        ServerSettingsOpen settings;
        world = &settings;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (settings.ready()) {
            settings.drain_requests();
            int calls = 0;
            const auto draw = [&calls] {
                if (++calls % 3 == 0) measured_server_profile_frame();
                else world->frame();
            };
            const auto reading =
                bench_support::frame_against_empty(settings.signed_in, draw, 400);
            bench_support::report_frame_ratio("server settings window on Server Profile", reading, kBudgetRatio);
            const int requests = settings.drain_requests();
            std::printf("requests started while idle: %d (budget 0) %s\n", requests, requests == 0 ? "ok" : "OVER");
        } else {
            std::printf("no signed-in window with the server settings open: nothing measured\n");
            status = 1;
        }
        if (settings.ready()) {
            // The role editor open on the first role, over 10 roles and over 250 in turn.
            auto& app = *settings.signed_in.app;
            const std::string key = "ss:roles:" + std::to_string(kServer);
            app.server_settings().draft->page = kestrava::server_settings::kRoles;
            app.server_settings().draft->selected_role = discord::model::Id(5001);
            const auto reading = frames_over_answers(key, roles_of(10), roles_of(250));
            std::printf("(the first frame below: 10 roles; the second: 250)\n");
            if (!bench_support::report_frame_ratio("role editor over 250 roles against 10", reading, kRolesBudgetRatio))
                status = 1;
        }
        if (settings.ready()) {
            // The Members page over 50 found members and over 1,000 in turn; the search the
            // visit starts is answered (a refusal by the demo) before the lists go in.
            auto& app = *settings.signed_in.app;
            const std::string key = "ss:members:" + std::to_string(kServer);
            app.server_settings().draft->page = kestrava::server_settings::kMembers;
            settings.settle();
            const bool answered = !app.in_flight(key);
            const auto reading = frames_over_answers(key, members_found(50), members_found(1000));
            std::printf("(the first frame below: 50 members; the second: 1,000)\n");
            if (!answered || app.in_flight(key)) {
                std::printf("the member search was still out: nothing measured\n");
                status = 1;
            } else if (!bench_support::report_frame_ratio("members page of 1,000 against 50", reading, kMembersBudgetRatio)) {
                status = 1;
            }
        }
        if (settings.ready()) {
            // The Audit Log page over 50 loaded entries and over 1,000 in turn; the first page
            // the visit asks for is answered (a refusal by the demo) and its error put away
            // before the lists go in.
            auto& app = *settings.signed_in.app;
            const std::string page_key = "ss:audit-page:" + std::to_string(kServer);
            app.server_settings().draft->page = kestrava::server_settings::kAuditLog;
            settings.settle();
            const bool answered = !app.in_flight(page_key) && !app.result(page_key);
            app.server_settings().audit_states[kServer].load_error.reset();
            const auto reading = frames_over_answers("ss:audit:" + std::to_string(kServer), audit_entries(50),
                                                     audit_entries(1000));
            std::printf("(the first frame below: 50 entries; the second: 1,000)\n");
            if (!answered || app.in_flight(page_key)) {
                std::printf("the audit log's first page was still out: nothing measured\n");
                status = 1;
            } else if (!bench_support::report_frame_ratio("audit log of 1,000 entries against 50", reading, kAuditBudgetRatio)) {
                status = 1;
            }
        }
        world = nullptr;
    }
    SDL_Quit();
    return status;
}
