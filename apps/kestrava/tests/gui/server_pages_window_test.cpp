// A server's pages and dialogs over the demo world under a virtual X server:
// the members page searched by typing, the shop of a server that sells and of
// one that does not, and the server dialogs (channel settings, create channel,
// leave and delete confirmations, the per-server profile, the invite dialog)
// and the server profile pop-up; each saved as a picture. Two scenes run the
// real backend against the fake service: the member search, and what the
// dialogs' buttons send.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>

#include "app/app.hpp"
#include "app/navigation_panels.hpp"
#include "i18n/i18n.hpp"
#include "nav/invite.hpp"
#include "nav/server_dialogs.hpp"
#include "person_walk.hpp"
#include "real_backend_window.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::Id;
using kestrava::window::Window;

constexpr Id kPagesSampleServer{10};
constexpr Id kPagesSecondServer{20};

// A scene in the demo's general channel: `open` once its history is shown,
// then `step` each frame until it returns false; then the picture is taken.
void run_server_page_scene(const std::string& picture, const std::function<void(App&)>& open,
                           const std::function<bool(Window&, App&, int)>& step) {
    bool saved = false;
    window_test::run_in_channel(("kestrava-" + picture).c_str(), window_test::kGeneral,
                                [&](Window& window, App& app, int frame) {
                                    if (frame == 1) {
                                        open(app);
                                        return true;
                                    }
                                    if (step(window, app, frame - 1)) return true;
                                    window_test::write_png(window, picture + ".png");
                                    saved = true;
                                    return false;
                                });
    EXPECT_TRUE(saved) << picture;
}

bool server_members_loaded(App& app) {
    const auto& members = app.guild_pages().members;
    return members && !members->loading && !members->rows.empty();
}

// Typing searches once the text stays still for 350 ms, not at each key; Enter at once.
TEST(ServerPagesWindow, MembersPageSearchesAfterTheTextStaysStill) {
    std::uint64_t counter_after_typing = 0, counter_after_wait = 0, counter_after_enter = 0;
    std::size_t rows_found = 0;
    int typed_at = -1, enter_at = -1;
    run_server_page_scene("server-members",
        [](App& app) { app.request_guild_boost_data(kPagesSampleServer, 0); },
        [&](Window& window, App& app, int frame) {
                   if (!app.shell_layout().server_page) return false;
                   if (typed_at < 0) {
                       const auto header = window_test::panel_rect("gp_members_header");
                       if (!header || !server_members_loaded(app) || frame < window_test::kSettleFrames) return true;
                       // The search field: right of the title row, left of the sort, under the header band.
                       const int x = static_cast<int>(header->z) - 32 - 190 - 8 - 130;
                       const int y = static_cast<int>(header->w) + 16 + 30;
                       SDL_WarpMouseInWindow(window.sdl(), x, y);
                       window_test::person().click({x, y});
                       typed_at = frame;
                       return true;
                   }
                   if (frame == typed_at + 2) {
                       window_test::person().type("mar");
                       return true;
                   }
                   if (frame == typed_at + 4) {
                       counter_after_typing = app.guild_pages().members->request_counter;
                       return true;
                   }
                   if (frame < typed_at + 4 + 40) return true;  // 40 frames of 1/60 s: past the 350 ms
                   if (enter_at < 0) {
                       counter_after_wait = app.guild_pages().members->request_counter;
                       if (app.guild_pages().members->loading) return true;
                       rows_found = app.guild_pages().members->rows.size();
                       enter_at = frame;
                   }
                   // Enter searches at once, the same text again.
                   window_test::key_over_frames(frame, enter_at, SDLK_RETURN);
                   if (frame == enter_at + 3) counter_after_enter = app.guild_pages().members->request_counter;
                   return frame <= enter_at + 3 || app.guild_pages().members->loading;
               });
    EXPECT_EQ(counter_after_typing, 1u) << "no search while typing";
    EXPECT_EQ(counter_after_wait, 2u) << "one search once the text stayed still";
    EXPECT_EQ(rows_found, 1u) << "only Marlow's name holds \"mar\"";
    EXPECT_EQ(counter_after_enter, 3u) << "Enter searches without waiting";
}

// In Portuguese no English is left on the page (each case runs in a process of its own).
TEST(ServerPagesWindow, MembersPageInPortuguese) {
    run_server_page_scene("server-members-pt-BR",
        [](App& app) {
            kestrava::i18n::set_language("pt-BR");
            app.request_guild_boost_data(kPagesSampleServer, 0);
        },
        [](Window& window, App& app, int frame) {
            return !server_members_loaded(app) || frame < window_test::kSettleFrames || !window_test::layers_still(window);
        });
}

TEST(ServerPagesWindow, ShopOfAServerThatSells) {
    std::size_t listings = 0;
    run_server_page_scene("server-shop",
        [](App& app) { app.request_guild_boost_data(kPagesSampleServer, 2); },
        [&](Window&, App& app, int frame) {
                   const auto* result = app.result("gp:shop:10");
                   if (!result || frame < window_test::kSettleFrames) return true;
                   listings = (*result)->as_object().at("listings").as_array().size();
                   return false;
               });
    EXPECT_EQ(listings, 3u);
}

TEST(ServerPagesWindow, ShopOfAServerWithNothingForSale) {
    run_server_page_scene("server-shop-empty",
        [](App& app) { app.request_guild_boost_data(kPagesSecondServer, 2); },
        [&](Window&, App& app, int frame) {
                   return !app.result("gp:shop:20") || frame < window_test::kSettleFrames;
               });
}

// A manager whose shop has nothing published sees the set-up cards and the header's hint.
TEST(ServerPagesWindow, ShopOfAManagerWithNothingPublished) {
    run_server_page_scene("server-shop-manager-empty",
        [](App& app) { app.request_guild_boost_data(kPagesSampleServer, 2); },
        [&](Window&, App& app, int frame) {
            if (!app.result("gp:shop:10")) return true;
            if (frame < window_test::kSettleFrames) {
                app.replace_result("gp:shop:10", boost::json::object{{"listings", boost::json::array{}}});
                return true;
            }
            return false;
        });
}

// One scene per dialog: opened, then pictured once it stands still.
void server_dialog_scene(const std::string& picture, std::function<void(App&)> open) {
    run_server_page_scene(picture,
        std::move(open),
        [](Window& window, App&, int frame) {
                   return frame < window_test::kSettleFrames || !window_test::layers_still(window);
               });
}

TEST(ServerPagesWindow, CreateChannelDialog) {
    server_dialog_scene("server-create-channel", [](App& app) {
        kestrava::nav::CreateChannelDialog dialog;
        dialog.guild = kPagesSampleServer;
        dialog.name = "crab-facts";
        app.nav_panels().server_dialog = dialog;
    });
}

TEST(ServerPagesWindow, LeaveAndDeleteConfirmations) {
    server_dialog_scene("server-leave", [](App& app) {
        app.nav_panels().server_dialog = kestrava::nav::LeaveServerDialog{.guild = kPagesSampleServer};
    });
    server_dialog_scene("server-delete", [](App& app) {
        app.nav_panels().server_dialog =
            kestrava::nav::DeleteChannelDialog{.channel = window_test::kGeneral, .category = false};
    });
}

TEST(ServerPagesWindow, ChannelSettingsAndPerServerProfile) {
    server_dialog_scene("server-channel-settings", [](App& app) {
        app.nav_panels().server_dialog = kestrava::nav::channel_settings_for(app.store(), window_test::kGeneral);
    });
    server_dialog_scene("server-profile-editor", [](App& app) {
        kestrava::nav::ServerProfileDialog dialog;
        dialog.guild = kPagesSampleServer;
        dialog.nickname = "Captain Crab";
        app.nav_panels().server_dialog = dialog;
    });
}

TEST(ServerPagesWindow, InviteDialogAndServerProfilePopup) {
    server_dialog_scene("server-invite", [](App& app) {
        kestrava::app::open_invite_dialog(app, window_test::kGeneral);
    });
    run_server_page_scene("server-profile-popup",
        [](App& app) {
                                                              app.overlays().toggle_guild_profile(kPagesSampleServer, {420, 300}, 1, app.commands());
                               },
        [](Window& window, App& app, int frame) {
                               const auto& profiles = app.overlays().guild_profiles;
                               return frame < window_test::kSettleFrames || !profiles.contains(kPagesSampleServer) ||
                                      !window_test::layers_still(window);
                           });
}

// Walks a dialog of the demo's general channel as a person, the texts of each frame read.
void walk_dialog(const char* folder, const std::function<std::vector<window_test::Walk::Step>(
                                         window_test::Pointer&, window_test::DrawnTexts&, App&, Window&)>& plan) {
    window_test::Pointer pointer;
    window_test::DrawnTexts texts;
    std::optional<window_test::Walk> walk;
    window_test::run_in_channel(folder, window_test::kGeneral, [&](Window& window, App& app, int) {
        pointer.attach(window);
        if (!walk) walk.emplace(plan(pointer, texts, app, window));
        pointer.keep_frames_coming();
        const bool more = walk->next();
        texts.clear();
        return more;
    }, false);
    ASSERT_TRUE(walk);
    EXPECT_TRUE(walk->done()) << "waited for " << walk->waiting_for();
}

bool apart(const ImVec4& a, const ImVec4& b) { return a.z <= b.x || b.z <= a.x || a.w <= b.y || b.w <= a.y; }

// While the quick editor asks about deleting, Cancel stays, clear of the
// question, and closes the dialog.
TEST(ServerPagesWindow, ChannelSettingsKeepCancelWhileTheDeleteQuestionShows) {
    std::optional<ImVec4> question, keep, cancel, save;
    bool closed = false;
    walk_dialog("kestrava-server-channel-delete-question", [&](auto& pointer, auto& texts, App& app, Window& window) {
        const auto on = [&](std::string label) {
            return window_test::Walk::Step{"the pointer on " + label, [&pointer, &texts, label] {
                                               if (const auto r = texts.find(label)) pointer.move_to(window_test::centre_of(*r));
                                           }, [] { return true; }};
        };
        return std::vector<window_test::Walk::Step>{
            {"the editor", [&app] { app.nav_panels().server_dialog = kestrava::nav::channel_settings_for(app.store(), window_test::kGeneral); },
             [&] { return texts.shows("Delete Channel") && window_test::layers_still(window); }},
            on("Delete Channel"),
            {"the delete question", [&pointer] { pointer.click(); },
             [&] {
                 question = texts.find("Delete this channel for good?");
                 keep = texts.find("Keep it");
                 cancel = texts.find("Cancel");
                 save = texts.find("Save Changes");
                 const auto dialog = window_test::area_rect("server_dialog");
                 // The dialog grows to hold the row a frame after it changed.
                 return question && keep && cancel && save && dialog && dialog->w >= std::max(cancel->w, save->w) &&
                        window_test::layers_still(window);
             }},
            {"the picture", [&window] { window_test::write_png(window, "kestrava-server-channel-delete-question.png"); },
             [] { return true; }},
            on("Cancel"),
            {"the dialog closed", [&pointer] { pointer.click(); },
             [&] { return (closed = !app.nav_panels().server_dialog); }},
        };
    });
    ASSERT_TRUE(question && keep && cancel && save);
    EXPECT_TRUE(apart(*cancel, *question) && apart(*cancel, *keep) && apart(*save, *keep)) << "the buttons do not overlap";
    EXPECT_TRUE(closed) << "Cancel closes the editor while the question shows";
}

// The invite dialog is as high as its list allows: the list plus 283 points.
TEST(ServerPagesWindow, InviteDialogIsAsHighAsItsListGives) {
    std::optional<ImVec4> rect;
    float wanted = 0;
    walk_dialog("kestrava-server-invite-height", [&](auto&, auto& texts, App& app, Window& window) {
        return std::vector<window_test::Walk::Step>{
            {"the invite dialog", [&app] { kestrava::app::open_invite_dialog(app, window_test::kGeneral); },
             [&] {
                 rect = window_test::area_rect("invite_dialog");
                 const auto& dialog = app.nav_panels().invite_dialog;
                 if (!rect || !dialog || !window_test::layers_still(window)) return false;
                 const auto candidates = kestrava::nav::invite_candidates(app.store(), dialog->channel, {}, dialog->search);
                 wanted = kestrava::nav::invite_dialog_height(kestrava::nav::invite_list_height(
                     candidates.size(), dialog->list_expanded, ImGui::GetIO().DisplaySize.y));
                 return texts.shows_starting("Invite friends");
             }},
        };
    });
    ASSERT_TRUE(rect);
    EXPECT_NEAR(rect->w - rect->y, wanted, 0.5f);
}

// The service's documented answers to a member search: first that its index
// is not ready (202, code 110000), then two members.
constexpr const char* kIndexNotReady =
    R"({"message": "Index not yet available. Try again later", "code": 110000, "documents_indexed": 0,
        "retry_after": 0.2})";
constexpr const char* kTwoMembers = R"({"guild_id": "100", "page_result_count": 2, "total_result_count": 2, "members": [
  {"member": {"user": {"id": "5001", "username": "kelp", "global_name": "Kelp"}, "roles": [], "nick": null,
              "joined_at": "2025-06-01T10:00:00.000000+00:00"},
   "source_invite_code": null, "join_source_type": 5, "inviter_id": null},
  {"member": {"user": {"id": "5002", "username": "barnacle", "global_name": null}, "roles": [], "nick": "Barney",
              "joined_at": "2025-05-01T10:00:00.000000+00:00"},
   "source_invite_code": "tides", "join_source_type": 6, "inviter_id": "5001"}]})";

// Through the real backend: a search the service is not ready for is sent
// again after the shortest wait (the page says it is indexing meanwhile),
// then the members answered are listed.
TEST(ServerPagesWindow, MembersSearchWaitsForTheServicesIndexThenListsItsAnswer) {
    using test_support::HttpReply;
    window_test::RealBackendScene service("kestrava-server-members-service");
    const std::string path = "/api/v9/guilds/" + std::to_string(service.kGuild) + "/members-search";
    service.http().script("POST", path, {HttpReply::json(202, kIndexNotReady), HttpReply::json(200, kTwoMembers)});
    int waiting_from = -1, searched_again_at = -1;
    std::size_t rows = 0;
    std::optional<std::uint64_t> total;
    window_test::Awaits awaits;
    service.run([&](Window& window, App& app, int frame) {
        if (frame == 1) {
            app.request_guild_boost_data(Id(service.kGuild), 0);
            return true;
        }
        const auto& members = app.guild_pages().members;
        if (members && waiting_from < 0 && members->retry_at) waiting_from = frame;
        if (members && searched_again_at < 0 && members->request_counter == 2) searched_again_at = frame;
        // Both answers come from the fake through the network thread.
        if (!awaits.until(members && !members->loading && !members->rows.empty(), "the members the fake answered"))
            return !awaits.failed();
        rows = members->rows.size();
        total = members->total;
        if (frame < searched_again_at + window_test::kSettleFrames) return true;
        window_test::write_png(window, "server-members-service.png");
        return false;
    });
    ASSERT_GE(waiting_from, 0) << "the first answer was taken as the index not being ready";
    EXPECT_GE(searched_again_at - waiting_from, 59) << "0.2 s is waited as the shortest wait, 1 s (60 frames)";
    EXPECT_EQ(rows, 2u);
    EXPECT_EQ(total, 2u);
    const auto searches = service.requests_to("POST", path);
    ASSERT_EQ(searches.size(), 2u);
    for (const auto& search : searches)
        EXPECT_EQ(boost::json::parse(search.body),
                  boost::json::parse(R"({"limit": 250, "sort": 1, "or_query": {}, "and_query": {}})"));
}

// The open server dialog's window, in the last frame.
std::optional<ImVec4> server_dialog_rect() {
    const ImGuiWindow* window = ImGui::FindWindowByName("server_dialog");
    if (!window || !window->Active) return std::nullopt;
    return ImVec4{window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
}

// A dialog opened with its edits, its button clicked, and what reaches the service.
struct SentCase {
    const char* name;
    std::function<kestrava::nav::ServerDialog(App&)> open;
    SDL_Point button;  // from the dialog's bottom-right corner
    const char* method;
    std::string path;
    const char* body;
};

// Through the real backend, each dialog's button sends what the service documents.
TEST(ServerPagesWindow, DialogsSendTheirRequestsToTheService) {
    using namespace kestrava::nav;
    const Id guild{window_test::RealBackendScene::kGuild}, channel{window_test::RealBackendScene::kGeneral};
    const std::string server = std::to_string(guild.get());
    const std::vector<SentCase> cases = {
        {"channel-settings",
         [&](App& app) {
             auto dialog = channel_settings_for(app.store(), channel);
             dialog.name = "  general  ";
             dialog.slowmode = 7200;
             return ServerDialog(dialog);
         },
         {-60, -36}, "PATCH", "/api/v9/channels/" + std::to_string(channel.get()),
         R"({"name": "general", "topic": "", "rate_limit_per_user": 7200, "nsfw": false})"},
        // A blank nickname clears it; one who is not premium sends no profile texts.
        {"server-profile", [&](App&) { return ServerDialog(ServerProfileDialog{.guild = guild, .nickname = "   "}); },
         {-45, -36}, "PATCH", "/api/v9/guilds/" + server + "/members/@me", R"({"nick": null})"},
        // A private category by the owner: no "parent_id", only the everyone role's overwrite.
        {"create-category",
         [&](App&) {
             return ServerDialog(CreateChannelDialog{
                 .guild = guild, .parent = channel, .name = " Lounge ", .is_private = true, .category = true});
         },
         {-124, -44}, "POST", "/api/v9/guilds/" + server + "/channels",
         R"({"name": "Lounge", "type": 4,
             "permission_overwrites": [{"id": "100", "type": 0, "allow": "0", "deny": "1024"}]})"},
        {"leave", [&](App&) { return ServerDialog(LeaveServerDialog{.guild = guild}); }, {-60, -37}, "DELETE",
         "/api/v9/users/@me/guilds/" + server, R"({"lurking": false})"},
    };
    window_test::RealBackendScene service("kestrava-server-dialog-requests");
    // The channel's save is accepted, and says so.
    service.http().on("PATCH", "/api/v9/channels/" + std::to_string(channel.get()), [](const test_support::HttpRequestSeen&) {
        return test_support::HttpReply::json(200, R"({"id": "200", "type": 0, "name": "general"})");
    });
    bool channel_saved_shown = false;
    std::vector<bool> closed(cases.size());
    std::size_t at = 0;
    int since = 0;
    SDL_Point click{};
    service.run([&](Window& window, App& app, int) {
        if (at == cases.size()) return false;
        const SentCase& c = cases[at];
        ++since;
        channel_saved_shown = channel_saved_shown || std::ranges::any_of(app.toasts(), [](const auto& toast) {
                                  return !toast.is_error && toast.text == "Channel saved.";
                              });
        if (since == 1) app.nav_panels().server_dialog = c.open(app);
        if (since == 12) {
            const auto rect = server_dialog_rect();
            if (!rect) return false;
            click = {static_cast<int>(rect->z) + c.button.x, static_cast<int>(rect->w) + c.button.y};
            SDL_WarpMouseInWindow(window.sdl(), click.x, click.y);
        }
        if (since == 14) window_test::person().click({click.x, click.y});
        // Closed once the click is taken (a refusal may open the editor again later).
        if (since > 14 && !app.nav_panels().server_dialog) closed[at] = true;
        if (since > 20 && (!service.requests_to(c.method, c.path).empty() || since > 600)) {
            app.nav_panels().server_dialog.reset();
            ++at;
            since = 0;
        }
        return true;
    });
    ASSERT_EQ(at, cases.size()) << "every dialog was drawn";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(closed[i]) << "the dialog closes as it sends";
        const auto sent = service.requests_to(cases[i].method, cases[i].path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(boost::json::parse(sent[0].body), boost::json::parse(cases[i].body));
    }
    EXPECT_TRUE(channel_saved_shown) << "a saved channel shows its notice";
}

}  // namespace
