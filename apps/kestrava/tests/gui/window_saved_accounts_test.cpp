// The accounts saved on this computer, clicked as a person does: on the
// login screen the × of a row removes that account and the rest of the row
// picks it; a picked account without its token shows a notice whose close
// mark leaves the login screen up. In Manage Accounts every row's "…" opens
// its menu and its "Log out" logs that account out; in the demo that never
// touches the accounts.json of the data directory. The rows show the
// accounts' avatar images. Pictures land in the working directory.

#include <gtest/gtest.h>

#include <SDL.h>
#include <imgui/imgui.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "login/accounts.hpp"
#include "login/login_state.hpp"
#include "login/theme_palette.hpp"
#include "real_backend_window.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "ui/context.hpp"
#include "window/run_window.hpp"
#include "window/window.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::accounts::Account;
using kestrava::accounts::Id;
using kestrava::accounts::Saved;
using kestrava::window::Window;

// A file that can't be opened gives an empty string, not an error. Reading in binary keeps the
// bytes as they are on disk, so two texts can be compared byte for byte.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any accounts.json an earlier run left in the directory. The stream is a temporary,
// closed at the end of its statement, so the file is complete before a window starts on it.
void write_accounts(const std::filesystem::path& dir, const Saved& saved) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "accounts.json", std::ios::binary) << kestrava::accounts::to_text(saved);
}

// The ids keep the list's order, so the tests that compare them check the order of the accounts as
// well as which ones are left.
std::vector<Id> ids_of(const std::vector<Account>& list) {
    std::vector<Id> ids;
    for (const auto& account : list) ids.push_back(account.id);
    return ids;
}

// Vertices in [x0, x1) × [y0, y1) painted from an image's texture: neither
// the text stack's glyph atlas nor the toolkit's font texture.
int image_vertices_in(const Window& window, float x0, float x1, float y0, float y1) {
    // GetIO and GetDrawData work on the current ImGui context, so this window's context has to be
    // in scope before both and until the draw lists have been walked. The const_cast is there
    // because widgets() is called on a const window.
    kestrava::ui::ContextScope scope(const_cast<Window&>(window).widgets());
    const void* glyphs = ondrel_gl::imgui_bridge::to_imgui(ondrel::TextureId::font_atlas());
    const void* toolkit = ImGui::GetIO().Fonts->TexID;
    int count = 0;
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data) return 0;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList& list = *data->CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // A command with a user callback draws no triangles of its own, so it is passed over
            // along with the two font textures.
            if (cmd.UserCallback || cmd.TextureId == glyphs || cmd.TextureId == toolkit) continue;
            // Counts by index, not by distinct vertex: a corner shared by two triangles counts
            // twice, so a plain quad of 4 vertices and 6 indices adds 6 when it lies wholly inside
            // the area.
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                // Indices are relative to the command's own VtxOffset, and the command's indices
                // start at IdxOffset. With IdxOffset 6 and VtxOffset 100, the first index is entry
                // 6 of the index buffer, and a value of 2 there means vertex 102.
                const ImDrawVert& v =
                    list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)])];
                if (v.pos.x >= x0 && v.pos.x < x1 && v.pos.y >= y0 && v.pos.y < y1) ++count;
            }
        }
    }
    return count;
}

// Moves the pointer to (x, y) and clicks there in one batch of events.
void click_at(Window& window, int x, int y) {
    SDL_WarpMouseInWindow(window.sdl(), x, y);
    window_test::nudge(x, y);
    window_test::person().click({x, y});
}

// Where the pointer is kept: moved there, and a move there after each frame keeps frames coming.
struct Pointer {
    // Starts in the window's top left corner, away from the rows the tests point at.
    SDL_Point at{5, 5};
    void move(Window& window, int x, int y) {
        at = {x, y};
        SDL_WarpMouseInWindow(window.sdl(), x, y);
    }
    // Remembers the clicked point too, so the keep() calls of later frames hold the pointer there
    // instead of pulling it back to where it was before.
    void click(Window& window, int x, int y) {
        at = {x, y};
        click_at(window, x, y);
    }
    void keep() const { window_test::nudge(at.x, at.y); }
};

// The login screen's column: its left edge in a window `width` points wide.
int column_left(int width) { return (width - std::min(width - 32, 420)) / 2; }

// The vertical centres of the saved-account rows: their avatars, runs of 20
// or more pixels down the avatars' middle line unlike the frame beside them.
std::vector<int> saved_rows(const Window& window) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window.sdl(), &width, &height);
    // Points from the window's size are used directly as pixel positions in this picture, so the
    // measure holds at one pixel per point.
    const auto image = window.read_pixels();
    const int left = column_left(width);
    const auto differs = [&](int y) {
        // Column left + 30 runs through the middle of the avatars, which span left + 12 to left +
        // 48; left + 10 lies just outside them and gives the row's own background to compare with.
        const auto a = image.pixel(static_cast<std::size_t>(left + 30), static_cast<std::size_t>(y));
        const auto b = image.pixel(static_cast<std::size_t>(left + 10), static_cast<std::size_t>(y));
        // The three channel differences are summed: 10 in each makes 30 and still counts as the
        // same colour, 31 in all counts as different.
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
    };
    std::vector<int> rows;
    // A start of -1 means no run is open. The first row that matches again closes the run, so y is
    // one past its end: rows 100 to 135 differ, y is 136, the length is 36 and the centre 118.
    // Shorter runs, such as a border line, are dropped, and a run still open at the window's
    // bottom edge is not counted.
    for (int y = 0, start = -1; y < height; ++y) {
        if (differs(y)) {
            if (start < 0) start = y;
            continue;
        }
        if (start >= 0 && y - start >= 20) rows.push_back((start + y) / 2);
        start = -1;
    }
    return rows;
}

// The notice banner's rows at the panel's top: the danger colour at x = 300.
std::optional<std::pair<int, int>> banner_rows(const Window& window) {
    const auto image = window.read_pixels();
    const auto danger = kestrava::login::current_login_palette().danger;
    // The palette packs red in the lowest byte, then green, then blue: 0xff3040e0 becomes 224, 64,
    // 48.
    const std::array<int, 3> rgb{static_cast<int>(danger & 0xff), static_cast<int>((danger >> 8) & 0xff),
                                 static_cast<int>((danger >> 16) & 0xff)};
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < 200; ++y) {
        // Looks at a single pixel per row, with a tolerance of 6 on the colour. The first miss
        // after a match ends the search, so danger-coloured things further down don't stretch the
        // banner; no match in the top 200 rows gives nullopt.
        if (window_test::pixels_near(image, 300, 301, y, y + 1, rgb, 6) == 0) {
            if (rows) break;
            continue;
        }
        // The second value is one past the last row: a banner on rows 10 to 49 gives 10 and 50,
        // and its middle comes out as 30.
        if (!rows) rows = std::pair{y, y + 1};
        else rows->second = y + 1;
    }
    return rows;
}

constexpr Id kAna{80351110224678912}, kBruno{41771983423143937}, kCarla{175928847299117063};

// The order matters to the login screen test: it takes rows[0] for ana, and rows[0] for bruno once
// she is removed. No active account is set here.
Saved three_saved() {
    Saved saved;
    saved.list = {Account{.id = kAna, .username = "ana", .global_name = "Ana Lima"},
                  Account{.id = kBruno, .username = "bruno"},
                  Account{.id = kCarla, .username = "carla"}};
    return saved;
}

// The run is a chain of steps driven by the after-frame hook. Each step acts, notes the frame in
// `at`, and the next one waits some frames before it looks at the result. What is seen goes into
// locals, and the expectations are checked after the window has closed.
TEST(WindowSavedAccounts, TheCrossRemovesTheRowPicksAndTheNoticeClosesOntoTheLoginScreen) {
    // No keyring of the session the tests run in: no account has a token.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestrava-test-bus", 1);
    const auto data_dir = window_test::data_home() / "kestrava-saved-accounts";
    write_accounts(data_dir, three_saved());
    const auto bound = window_test::run_deadline();
    int frame = 0, step = 0, at = 0, width = 0, height = 0;
    std::vector<int> rows;
    int avatar_vertices = 0;
    // These flags start at the opposite of what is expected, so a value that was never recorded
    // can't pass for a good one.
    bool notice_shown = false, signed_in_after_pick = true, adding_after_pick = true;
    std::optional<std::pair<int, int>> banner;
    std::vector<Id> after_remove, file_after_remove;
    bool notice_after_close = true, signed_in_after_close = true;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    hooks.after_frame = [&](Window& window, App& app) {
        // Frames in which the person's queued input is still being played are not counted, so the
        // waits measured from `at` cover frames after the input has been delivered.
        if (window_test::person_acting(window, app)) return true;
        ++frame;
        SDL_GetWindowSize(window.sdl(), &width, &height);
        // At a width of 1280 the column is 420 wide and starts at 430, which puts a row's × at x =
        // 824. Read anew each frame, so the points follow the window's width.
        const int left = column_left(width);
        if (step == 0) {
            // The three rows, their avatars' images loaded.
            window_test::nudge(5, 5);
            rows = saved_rows(window);
            // One band over all three avatars, 18 points either side of the first and last
            // centres. rows[0] and rows[2] exist only when exactly three rows were found, hence
            // the check before they are used.
            avatar_vertices = rows.size() == 3 ? image_vertices_in(window, static_cast<float>(left + 12),
                                                                  static_cast<float>(left + 48),
                                                                  static_cast<float>(rows[0] - 18),
                                                                  static_cast<float>(rows[2] + 18))
                                               : 0;
            if (rows.size() == 3 && avatar_vertices >= 3 * 4 && frame > 10) {
                window_test::write_png(window, "kestrava-saved-accounts.png");
                // Over ana's ×.
                SDL_WarpMouseInWindow(window.sdl(), left + 394, rows[0]);
                window_test::nudge(left + 394, rows[0]);
                step = 1, at = frame;
            }
        } else if (step == 1) {
            window_test::nudge(left + 394, rows[0]);
            // The tooltip shown and settled.
            if (frame >= at + 3 && window_test::layers_still(window)) {
                window_test::write_png(window, "kestrava-saved-accounts-remove-hover.png");
                click_at(window, left + 394, rows[0]);
                step = 2, at = frame;
            }
        } else if (step == 2) {
            window_test::nudge(left + 394, rows[0]);
            // The frame count goes up by one on each pass that gets here, so the equality is met
            // once and the row is clicked once. accounts.json is read while the window is still
            // open, which shows that the removal itself wrote it, not the shutdown.
            if (frame == at + 4) {
                after_remove = ids_of(app.login().saved.list);
                // A text that can't be parsed leaves file_after_remove empty, and the comparison
                // after the run then fails.
                if (const auto saved = kestrava::accounts::from_text(file_text(data_dir / "accounts.json")))
                    file_after_remove = ids_of(saved->list);
                window_test::write_png(window, "kestrava-saved-accounts-removed.png");
                // The rows have moved up since ana went, so they have to be measured again before
                // bruno's can be clicked.
                rows = saved_rows(window);
                if (rows.empty()) return false;
                // bruno's row, away from its ×.
                click_at(window, left + 200, rows[0]);
                step = 3, at = frame;
            }
        } else if (step == 3) {
            window_test::nudge(left + 200, rows[0]);
            if (frame >= at + 4 && window_test::layers_still(window)) {
                // Everything about the notice is recorded before the click that closes it, since
                // the next step reads the same fields again.
                notice_shown = app.login().notice == kestrava::login::kMissingTokenNotice;
                signed_in_after_pick = app.signed_in_view();
                adding_after_pick = app.login().adding_account;
                window_test::write_png(window, "kestrava-saved-accounts-notice.png");
                banner = banner_rows(window);
                // Without a banner there is no close mark to aim at. The run ends with step still
                // at 3, and the assertion on the step reports it.
                if (!banner) return false;
                click_at(window, width - 18, (banner->first + banner->second) / 2);
                step = 4, at = frame;
            }
        } else if (step == 4) {
            window_test::nudge(width - 18, (banner->first + banner->second) / 2);
            if (frame == at + 4) {
                notice_after_close = app.login().notice.has_value();
                signed_in_after_close = app.signed_in_view();
                // The pointer leaves the place of the close mark so that the last picture shows no
                // hover.
                SDL_WarpMouseInWindow(window.sdl(), 5, 5);
                window_test::nudge(5, 5);
                step = 5, at = frame;
            }
        } else if (frame == at + 3) {
            window_test::write_png(window, "kestrava-saved-accounts-notice-closed.png");
            return false;
        } else {
            window_test::nudge(5, 5);
        }
        // Past the deadline the hook ends the run, so a step whose condition is never met leads to
        // a failed assertion instead of a hang.
        return std::chrono::steady_clock::now() < bound;
    };
    const auto ended = kestrava::window::run_window({.demo = false, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    // Stops here if a step was missed: the values below would be starting values, not
    // observations.
    ASSERT_EQ(step, 5) << "the run reached its last step (step " << step << ")";
    EXPECT_GE(avatar_vertices, 3 * 4) << "each row's avatar is an image";
    EXPECT_EQ(after_remove, (std::vector<Id>{kBruno, kCarla})) << "the × removed ana";
    EXPECT_EQ(file_after_remove, (std::vector<Id>{kBruno, kCarla})) << "and accounts.json forgot her";
    EXPECT_TRUE(notice_shown) << "bruno has no token: the notice asks to sign in again";
    EXPECT_FALSE(signed_in_after_pick);
    EXPECT_FALSE(adding_after_pick) << "nothing is signed in to go back to";
    EXPECT_FALSE(notice_after_close);
    EXPECT_FALSE(signed_in_after_close) << "closing the notice leaves the login screen up";
}

// The dialog's rows: the card 92 points below the dialog's top, 24 in, rows of 64.
struct DialogRows {
    // The rectangle as last measured, with x and y its top left corner. The dialog is centred, so
    // this has to be taken again whenever the number of rows changes.
    ImVec4 dialog;
    // The same x for every row, 420 points from the dialog's left edge, which is why the row
    // number has no name.
    int more_x(int) const { return static_cast<int>(dialog.x) + 24 + 432 - 36; }
    // Row centres lie 64 apart: 124, 188 and 252 points below the dialog's top for rows 0, 1 and
    // 2.
    int row_y(int index) const { return static_cast<int>(dialog.y) + 92 + 64 * index + 32; }
};

TEST(WindowSavedAccounts, ManageAccountsOpensEveryRowsMenuAndLogsOutFromIt) {
    window_test::RealBackendScene scene("kestrava-manage-accounts-rows");
    Saved saved;
    saved.list = {Account{.id = kBruno, .username = "bruno"}, Account{.id = kCarla, .username = "carla"}};
    // The directory carries the scene's name, and the file has to be there before scene.run starts
    // the window. The account in use is not written here; it joins the list at sign-in.
    write_accounts(window_test::data_home() / "kestrava-manage-accounts-rows", saved);
    int step = 0, at = 0;
    std::optional<DialogRows> rows;
    std::optional<Id> menu_after_first, active_after_first;
    bool switched = true, dialog_after_other = false, signed_in_after_own = true, dialog_after_own = true;
    std::vector<Id> after_other;
    std::optional<Id> menu_on_own;
    int avatar_vertices = 0;
    // Aims at the middle of the menu's area, so it depends on "Log out" being what stands there.
    // With no menu open it gives nullopt, and the steps that call it end the run.
    const auto log_out_entry = [](Window& window) -> std::optional<SDL_Point> {
        kestrava::ui::ContextScope scope(window.widgets());
        const auto menu = window_test::area_rect("##manage_accounts_menu");
        if (!menu) return std::nullopt;
        return SDL_Point{static_cast<int>((menu->x + menu->z) / 2), static_cast<int>((menu->y + menu->w) / 2)};
    };
    Pointer pointer;
    scene.run([&](Window& window, App& app, int frame) {
        pointer.keep();
        if (step == 0) {
            // Three rows: bruno, carla, and the account in use signed in last.
            app.account_menus().manage_accounts = {.open = true};
            step = 1, at = frame;
        } else if (step == 1 && frame >= at + 6) {
            {
                kestrava::ui::ContextScope scope(window.widgets());
                if (const auto dialog = window_test::area_rect("manage_accounts")) rows = DialogRows{*dialog};
            }
            if (!rows) return false;
            // The band is 44 points wide and reaches 22 above the first row's centre and 22 below
            // the third's, from 102 to 274 points under the dialog's top.
            avatar_vertices = image_vertices_in(window, rows->dialog.x + 24 + 14, rows->dialog.x + 24 + 58,
                                                static_cast<float>(rows->row_y(0) - 22),
                                                static_cast<float>(rows->row_y(2) + 22));
            // `at` stays as it is while waiting, so the limit is 200 frames from the opening of
            // the dialog. After that the run goes on, and the expectation on the avatars reports
            // the missing images.
            if (avatar_vertices < 3 * 4 && frame < at + 200) return true;  // the images still decoding
            window_test::write_png(window, "kestrava-manage-accounts-rows.png");
            // Over bruno's "…", then a click.
            pointer.move(window, rows->more_x(0), rows->row_y(0));
            step = 2, at = frame;
        } else if (step == 2 && frame >= at + 3 && window_test::layers_still(window)) {
            window_test::write_png(window, "kestrava-manage-accounts-more-hover.png");
            pointer.click(window, rows->more_x(0), rows->row_y(0));
            step = 3, at = frame;
        } else if (step == 3 && frame >= at + 6 && window_test::layers_still(window)) {
            // Taken before "Log out" is clicked: a click on the "…" must open the menu without the
            // row's own click switching the account.
            menu_after_first = app.account_menus().manage_accounts.menu_for;
            active_after_first = app.login().saved.active;
            switched = app.store().my_id() != Id(window_test::RealBackendScene::kUser);
            window_test::write_png(window, "kestrava-manage-accounts-other-menu.png");
            const auto entry = log_out_entry(window);
            if (!entry) return false;
            pointer.click(window, entry->x, entry->y);
            step = 4, at = frame;
        } else if (step == 4 && frame == at + 6) {
            after_other = ids_of(app.login().saved.list);
            dialog_after_other = app.account_menus().manage_accounts.open;
            // One row fewer: the dialog is centred again; the account in use is its second row now.
            {
                kestrava::ui::ContextScope scope(window.widgets());
                if (const auto dialog = window_test::area_rect("manage_accounts")) rows = DialogRows{*dialog};
            }
            // carla is now row 0 and the account in use row 1. Positions from the three-row dialog
            // would miss, because it has shrunk and moved.
            pointer.click(window, rows->more_x(1), rows->row_y(1));
            step = 5, at = frame;
        } else if (step == 5 && frame >= at + 6 && window_test::layers_still(window)) {
            menu_on_own = app.account_menus().manage_accounts.menu_for;
            window_test::write_png(window, "kestrava-manage-accounts-own-menu.png");
            const auto entry = log_out_entry(window);
            if (!entry) return false;
            pointer.move(window, entry->x, entry->y);
            step = 6, at = frame;
        } else if (step == 6 && frame >= at + 3 && window_test::layers_still(window)) {
            window_test::write_png(window, "kestrava-manage-accounts-log-out-hover.png");
            // The entry's point was stored by the move in the step before, so the click lands
            // where the hover picture was taken.
            pointer.click(window, pointer.at.x, pointer.at.y);
            step = 7, at = frame;
        } else if (step == 7 && frame >= at + 6) {
            // These two are read again on each frame spent waiting for the logout request, so the
            // values kept are those of the last pass. After 600 frames the step finishes anyway,
            // and the last expectation reports the missing request.
            signed_in_after_own = app.signed_in_view();
            dialog_after_own = app.account_menus().manage_accounts.open;
            // The session's logout reaches the service.
            if (scene.requests_to("POST", "/api/v9/auth/logout").empty() && frame < at + 600) return true;
            window_test::write_png(window, "kestrava-manage-accounts-logged-out.png");
            step = 8;
            return false;
        }
        return true;
    });
    ASSERT_EQ(step, 8) << "the run reached its last step";
    EXPECT_GE(avatar_vertices, 3 * 4) << "each row's avatar is an image";
    EXPECT_EQ(menu_after_first, kBruno) << "bruno's \"…\" opened his menu";
    EXPECT_FALSE(switched) << "and did not switch to him";
    EXPECT_EQ(active_after_first, Id(window_test::RealBackendScene::kUser));
    EXPECT_EQ(after_other, (std::vector<Id>{kCarla, Id(window_test::RealBackendScene::kUser)})) << "Log out forgot bruno";
    EXPECT_TRUE(dialog_after_other) << "the dialog stays for another account";
    EXPECT_EQ(menu_on_own, Id(window_test::RealBackendScene::kUser)) << "the active row's \"…\" opens its menu too";
    EXPECT_FALSE(signed_in_after_own) << "logging out the account in use ends the session";
    EXPECT_FALSE(dialog_after_own);
    EXPECT_FALSE(scene.requests_to("POST", "/api/v9/auth/logout").empty());
}

TEST(WindowSavedAccounts, ADemoRunsLogOutLeavesTheSavedAccountsAlone) {
    const auto data_dir = window_test::data_home() / "kestrava-demo-log-out";
    write_accounts(data_dir, three_saved());
    // Taken after the file is written and before the window opens; the comparison at the end is on
    // the exact text, so even a rewrite with the same accounts in another form would show.
    const std::string before = file_text(data_dir / "accounts.json");
    const auto bound = window_test::run_deadline();
    int step = 0, at = 0, frame = 0;
    std::optional<DialogRows> rows;
    std::optional<Id> menu_for;
    bool signed_in_after = true;
    std::optional<std::string> notice;
    kestrava::window::RunHooks hooks;
    hooks.fixed_clock = true;
    Pointer pointer;
    hooks.after_frame = [&](Window& window, App& app) {
        if (window_test::person_acting(window, app)) return true;
        ++frame;
        pointer.keep();
        if (step == 0) {
            // The dialog waits until the demo has its user and is connected; until then no step is
            // taken and only the hook's frames pass.
            if (!app.store().me || app.connection() != kestrava::ConnectionState::connected) return true;
            app.account_menus().manage_accounts = {.open = true};
            step = 1, at = frame;
        } else if (step == 1 && frame == at + 6) {
            {
                kestrava::ui::ContextScope scope(window.widgets());
                if (const auto dialog = window_test::area_rect("manage_accounts")) rows = DialogRows{*dialog};
            }
            if (!rows) return false;
            pointer.click(window, rows->more_x(0), rows->row_y(0));
            step = 2, at = frame;
        } else if (step == 2 && frame >= at + 6 && window_test::layers_still(window)) {
            menu_for = app.account_menus().manage_accounts.menu_for;
            std::optional<ImVec4> menu;
            {
                kestrava::ui::ContextScope scope(window.widgets());
                menu = window_test::area_rect("##manage_accounts_menu");
            }
            if (!menu) return false;
            pointer.click(window, static_cast<int>((menu->x + menu->z) / 2), static_cast<int>((menu->y + menu->w) / 2));
            step = 3, at = frame;
        } else if (step == 3 && frame >= at + 8) {
            signed_in_after = app.signed_in_view();
            // Only the run's deadline bounds this wait. If no notice comes, step stays at 3 and
            // the assertion on the step fails before the notice is looked at.
            notice = app.login().notice;
            // The login page's refusal comes from the web engine, a few frames on.
            if (!notice) return std::chrono::steady_clock::now() < bound;
            pointer.move(window, 5, 5);
            step = 4, at = frame;
        } else if (step == 4 && frame >= at + 3 && window_test::layers_still(window)) {
            window_test::write_png(window, "kestrava-demo-logged-out.png");
            step = 5;
            return false;
        }
        return std::chrono::steady_clock::now() < bound;
    };
    // The demo gets the very directory that holds the prepared accounts.json, so a logout that
    // wrote there would change the file being compared.
    const auto ended = kestrava::window::run_window({.demo = true, .data_dir = data_dir, .arguments = {}}, hooks);
    ASSERT_TRUE(ended) << ended.error();
    ASSERT_EQ(step, 5) << "the run reached its last step";
    EXPECT_TRUE(menu_for) << "the demo user's \"…\" opened the menu";
    EXPECT_FALSE(signed_in_after) << "Log out signed the demo out";
    EXPECT_EQ(file_text(data_dir / "accounts.json"), before) << "the saved accounts stay as they were";
    // Signed out in the demo the login page would open on the plain-http demo server: it is refused and says so.
    ASSERT_TRUE(notice);
    // Looks just for the word "https", so the rest of the notice may be reworded; the whole text
    // is printed when it is missing.
    EXPECT_NE(notice->find("https"), std::string::npos) << *notice;
}

}  // namespace
