#include "app/store_pages.hpp"

#include <chrono>

#include <date/tz.h>
#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/app_log.hpp"
#include "home/home_state.hpp"
#include "home/store_pages.hpp"
#include "home/store_tabs.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "layout/panels.hpp"
#include "media/quest_video.hpp"
#include "pages/panel_frames.hpp"
#include "util/overloaded.hpp"

namespace kestrava::app {
namespace {

constexpr float kStoreHeaderHeight = 48;

home::StoreState& store_state(App& app) { return app.home().store; }

layout::Rect store_rect() {
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    return {min.x, min.y, min.x + avail.x, min.y + avail.y};
}

void send_requests(App& app, const home::StoreRequests& requests) {
    if (requests.subscriptions) app.send({backend::Command::LoadSubscriptions{}});
    if (requests.shop) app.send({backend::Command::LoadShop{}});
    if (requests.quests) app.send({backend::Command::LoadQuests{}});
}

bool account_has_zovar(App& app) {
    const auto& me = app.store().me;
    return home::has_zovar(me ? me->premium_type : std::nullopt, store_state(app).subscriptions);
}

// "Watch Video": the quest is accepted first when it is not, and its video
// opens in the overlay (replacing any other).
void watch_quest_video(App& app, std::uint64_t quest_id) {
    const auto* quests = home::loaded(store_state(app).quests);
    if (!quests) return;
    const auto quest = std::ranges::find_if(*quests, [&](const auto& q) { return q.id.get() == quest_id; });
    if (quest == quests->end()) return;
    const auto plan = home::watch_plan(*quest);
    if (!plan) return;
    if (plan->accept_first)
        app.send({backend::Command::AcceptQuest{.quest_id = quest->id, .traffic_metadata_sealed = quest->traffic_metadata_sealed}});
    app.overlays().quest_video = std::make_unique<quest_video::QuestVideo>(
        quest_video::QuestVideoArgs{.quest_id = quest->id.get(),
                                    .title = quest->config.messages.quest_name,
                                    .url = plan->url,
                                    .width = static_cast<std::int32_t>(plan->width),
                                    .height = static_cast<std::int32_t>(plan->height),
                                    .needed = plan->duration,
                                    .start = plan->start},
        // The worker asks for a frame from its own thread: through the loop's waker.
        [wake = app.call().interface.wake] {
            if (wake) wake();
        });
}

const discord::model::User& own_user(App& app) {
    static const discord::model::User nobody;
    const auto& me = app.store().me;
    return me ? *me : nobody;
}

void zovar_body(App& app, const style::Theme& theme, home::StoreAction& action) {
    ImGui::BeginChild("zovar_scroll", {0, 0}, false, ImGuiWindowFlags_NoBackground);
    i18n::Clock clock = i18n::system_clock();
    clock.now = std::chrono::floor<std::chrono::seconds>(app.store().clocks.utc());
    home::zovar_page({.theme = theme, .user = own_user(app), .subscriptions = store_state(app).subscriptions, .clock = clock},
                     action);
    ImGui::EndChild();
}

// The shop's loading and failure belong here; the page draws a loaded shop.
void shop_body(App& app, const style::Theme& theme, bool has_zovar, home::StoreAction& action) {
    const auto& state = store_state(app);
    if (home::store_loader(theme, state.shop, i18n::marked("the Shop"))) {
        if (std::holds_alternative<home::Failed>(state.shop)) home::try_again_button(theme, home::kShopTab, action);
        return;
    }
    ImGui::BeginChild("shop_scroll", {0, 0}, false, ImGuiWindowFlags_NoBackground);
    home::shop_page({.theme = theme, .shop = *home::loaded(state.shop), .user = own_user(app), .has_zovar = has_zovar},
                    action);
    ImGui::EndChild();
}

}  // namespace

void request_store_data(App& app, std::uint8_t tab) { send_requests(app, home::open_store_tab(store_state(app), tab)); }

void open_store_page(App& app, std::uint8_t tab) {
    app.show_home_page();
    app.home().store_tab = tab;
    app.nav_panels().message_requests_page = false;
    request_store_data(app, tab);
}

std::optional<std::uint8_t> store_tab(App& app) {
    return app.place().page ? app.home().store_tab : std::nullopt;
}

void take_quests_loaded(App& app, backend::Event::QuestsLoaded& loaded) {
    auto& state = store_state(app);
    if (!loaded.result) {
        if (!home::loaded(state.quests)) state.quests = home::Failed{loaded.result.error().text};
        else log().warn("quests: {}", loaded.result.error().text);
        return;
    }
    auto& [list, balance] = *loaded.result;
    state.quests = std::move(list.quests);
    if (balance) state.orb_balance = balance;
}

void take_shop_loaded(App& app, backend::Event::ShopLoaded& loaded) {
    auto& state = store_state(app);
    if (loaded.result) state.shop = std::move(*loaded.result);
    else state.shop = home::Failed{loaded.result.error().text};
}

void take_subscriptions_loaded(App& app, backend::Event::SubscriptionsLoaded& loaded) {
    auto& state = store_state(app);
    if (loaded.result) state.subscriptions = std::move(*loaded.result);
    else state.subscriptions = home::Failed{loaded.result.error().text};
}

void apply_store_page_action(App& app, const home::StoreAction& action) {
    namespace act = home::store_action;
    std::visit(util::Overloaded{
                   [](std::monostate) {},
                   [&](const act::OpenUrl& open) { app.open_link(open.url); },
                   [&](const act::AcceptQuest& accept) {
                       app.send({backend::Command::AcceptQuest{.quest_id = Id(accept.quest),
                                                               .traffic_metadata_sealed = accept.traffic_metadata}});
                   },
                   [&](const act::OpenStoreTab& open) { open_store_page(app, open.tab); },
                   [&](const act::SelectQuestsTab& select) { store_state(app).quests_tab = select.tab; },
                   [&](const act::RetryStoreTab& retry) {
                       home::forget_store_tab(store_state(app), retry.tab);
                       open_store_page(app, retry.tab);
                   },
                   [&](const act::WatchQuestVideo& watch) { watch_quest_video(app, watch.quest); },
               },
               action);
}

void store_page(App& app, const PanelFrame& frame, std::uint8_t tab) {
    if (tab > home::kQuestsTab) return;
    const auto& theme = frame.theme;
    const auto fill = std::optional(theme.bg_primary);  // the store pages ignore the theme's gradient
    const auto& state = store_state(app);
    home::StoreAction action;
    layout::PanelCarver carver(store_rect());
    static constexpr const char* kHeaderIds[] = {"zovar_header", "shop_header", "quests_header"};
    ui::panels::panel(kHeaderIds[tab], carver.top(kStoreHeaderHeight), {.fill = fill, .margins = {16, 16, 0, 0}, .separator_below = theme.border},
                      [&] { home::store_header_band(theme, tab, state, action); });
    const float margin = tab == home::kZovarTab ? 32 : 24;
    const bool zovar = account_has_zovar(app);
    ui::panels::panel("store_body", carver.rest(), {.fill = fill, .margins = {margin, margin, 0, 0}}, [&] {
        switch (tab) {
        case home::kZovarTab: zovar_body(app, theme, action); break;
        case home::kShopTab: shop_body(app, theme, zovar, action); break;
        default: {
            const auto now = std::chrono::floor<std::chrono::seconds>(app.store().clocks.utc());
            const i18n::Clock clock = i18n::system_clock();
            const std::chrono::seconds offset = clock.zone ? clock.zone->get_info(now).offset : std::chrono::seconds{0};
            home::quests_tab({.theme = theme, .state = state, .has_zovar = zovar, .now = now, .utc_offset = offset}, action);
        }
        }
    });
    apply_store_page_action(app, action);
}

}  // namespace kestrava::app
