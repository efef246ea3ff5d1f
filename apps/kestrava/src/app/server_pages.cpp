// A server's pages in the main area: the members page (its searches, the
// answers taken in, the header band, the table, the timers and the actions),
// and the shop; the boosts page has its own host (app/boost_page.cpp).

#include "app/server_pages.hpp"

#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/boost_page.hpp"
#include "app/profile_steps.hpp"
#include "discord/model/origins.hpp"
#include "discord/model/user_name.hpp"
#include "i18n/dates.hpp"
#include "layout/panels.hpp"
#include "pages/members_page.hpp"
#include "pages/panel_frames.hpp"
#include "pages/server_shop.hpp"
#include "ui/scroll_area.hpp"
#include "ui/settings_rows.hpp"
#include "util/overloaded.hpp"

namespace kestrava {

void App::start_members_search(bool load_more) {
    auto& members = guild_pages().members;
    if (!members) return;
    auto request = pages::begin_members_search(*members, load_more);
    drop_stale_member_results(request.key);
    start_request(request.key, backend::HttpMethod::post, std::move(request.path), boost::json::value(std::move(request.body)));
}

void App::drop_stale_member_results(std::string_view kept) { requests_.drop_prefixed(pages::kMembersKeyPrefix, kept); }

}  // namespace kestrava

namespace kestrava::app {

namespace {

constexpr std::uint64_t kManageServer = 0x20;
namespace panels = ui::panels;

layout::Rect area_rect() {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    return {min.x, min.y, min.x + avail.x, min.y + avail.y};
}

void header_band(const style::Theme& theme, layout::PanelCarver& carver, const char* id, std::string_view title,
                 std::optional<std::string_view> glyph, const std::optional<pages::PageHeaderHint>& hint) {
    panels::panel(id, carver.top(), {.fill = layout::panel_fill(theme), .margins = {16, 16, 0, 0}, .separator_below = theme.border},
                  [&] { pages::page_header_row(theme, title, glyph, hint); });
}

// The answer of the current search, taken out once; older searches' answers are dropped unread.
void take_members_result(App& app, pages::MembersPageState& state) {
    const std::string key = pages::members_request_key(state.request_counter);
    app.drop_stale_member_results(key);
    auto taken = app.take_result(key);
    if (!taken) return;
    std::expected<boost::json::value, std::string> answer;
    if (*taken) answer = std::move(**taken);
    else answer = std::unexpected(taken->error().text);
    if (const auto wait = pages::take_members_answer(state, app.store(), answer, app.now())) app.request_frame_after(*wait);
}

void carry_out(App& app, Id guild, pages::MembersAction& action) {
    std::visit(util::Overloaded{
                   [](std::monostate) {},
                   [&](pages::members_action::Search) { app.start_members_search(false); },
                   [&](pages::members_action::LoadMore) { app.start_members_search(true); },
                   [&](pages::members_action::OpenUser& open) { open_user_popout(app, open.user, guild, {open.x, open.y}); },
               },
               action);
}

void members_page(App& app, const PanelFrame& frame, Id guild) {
    auto& slot = app.guild_pages().members;
    if (!slot || slot->guild != guild) {
        slot = pages::fresh_members_page(guild);
        app.start_members_search(false);
    }
    take_members_result(app, *slot);
    const style::Theme& theme = frame.theme;
    layout::PanelCarver carver(area_rect());
    header_band(theme, carver, "gp_members_header", i18n::marked("Members"), "\uE716", std::nullopt);
    const auto found = app.store().guilds.find(guild);
    static const std::vector<discord::model::Role> kNoRoles;
    const i18n::Clock clock = i18n::system_clock();
    const pages::MembersPageInputs inputs{
        .theme = theme,
        .state = *slot,
        .roles = found == app.store().guilds.end() ? kNoRoles : found->second.roles,
        .now = app.now(),
        .utc_now = std::chrono::floor<std::chrono::seconds>(app.store().clocks.utc()),
        .clock = clock,
    };
    pages::MembersAction action;
    panels::panel("gp_members_page", carver.rest(), {.fill = layout::panel_fill(theme)},
                  [&] { pages::members_page_scroll(inputs, action); });
    const auto timers = pages::run_members_timers(*slot, action, app.now());
    if (timers.redraw_after) app.request_frame_after(*timers.redraw_after);
    carry_out(app, guild, action);
}

std::string my_name(const Store& store) {
    if (!store.me) return {};
    const auto& me = *store.me;
    return me.global_name && !me.global_name->empty() ? *me.global_name : me.username;
}

void shop_page(App& app, const PanelFrame& frame, Id guild) {
    const Store& store = app.store();
    const auto found = store.guilds.find(guild);
    if (found == store.guilds.end()) return;
    const std::string key = "gp:shop:" + guild.to_string();
    static const std::vector<pages::GuildShopListing> kNone;
    const std::vector<pages::GuildShopListing>* listings = &kNone;
    if (const auto* result = app.result(key)) {
        if (*result) listings = &app.guild_pages().shop_listings.listings({guild.get(), app.results_changes()}, **result);
    } else if (app.in_flight(key)) {
        listings = nullptr;
    }
    const bool can_manage = (store.guild_permissions(guild) & kManageServer) != 0;
    const style::Theme& theme = frame.theme;
    layout::PanelCarver carver(area_rect());
    header_band(theme, carver, "gp_shop_header", i18n::marked("Server Shop"), "\uE7BF",
                pages::PageHeaderHint{.can_manage = can_manage, .empty = listings && listings->empty()});
    bool open = false;
    const pages::ServerShopInputs inputs{.theme = theme,
                                         .listings = listings,
                                         .can_manage = can_manage,
                                         .server_name = found->second.name,
                                         .me = my_name(store)};
    panels::panel("gp_shop_page", carver.rest(), {.fill = layout::panel_fill(theme)}, [&] {
        ui::scroll_area("gp_shop_scroll", {}, [&] { open = pages::server_shop(inputs); });
    });
    if (open) app.open_link(std::string(discord::model::origins::web) + "/channels/" + guild.to_string() + "/shop");
}

}  // namespace

void server_page(App& app, const PanelFrame& frame, const ServerPage& page) {
    switch (page.kind) {
    case 0: members_page(app, frame, page.guild); return;
    case 1: boost_page(app, frame, page.guild); return;
    default: shop_page(app, frame, page.guild); return;
    }
}

}  // namespace kestrava::app
