/*
 * Runs the server boost page and its dialog, frame by frame. boost_page() collects finished
 * answers, rebuilds the model when an answer's revision changed, draws, and then carries out the
 * actions the view reported. boost_dialog_step() draws the open dialog over that page and turns
 * its outcome into a request, another dialog or a link. Both work on guild_pages().boosts, which
 * holds the model, the dialog and the pending toggle. Requests are started under fixed keys and
 * their answers picked up in a later frame, so starter and taker must use the same key.
 */
#include "app/boost_page.hpp"

#include <algorithm>

#include <boost/json/array.hpp>
#include <boost/json/value.hpp>
#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "app/profile_steps.hpp"
#include "app/server_settings_host.hpp"
#include "discord/model/origins.hpp"
#include "hosts/expression_host_state.hpp"
#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "pages/boost_cards.hpp"
#include "pages/boost_dialog_views.hpp"
#include "pages/boost_page_view.hpp"
#include "server_settings/pages.hpp"
#include "ui/keys.hpp"
#include "util/overloaded.hpp"
#include "util/wall_clock.hpp"

namespace kestrava::app {

namespace {

namespace b = pages::boosts;
using discord::model::Id;

// These three keys carry no server id, unlike the ones built with key_of(), so toggling, applying
// and the slot list each have a single request for the whole app.
constexpr std::string_view kToggleKey = "gp:boost-toggle";
constexpr std::string_view kApplyKey = "gp:boost-apply";
constexpr std::string_view kSlotsKey = "gp:boost-slots";

std::string key_of(std::string_view prefix, Id guild) { return std::string(prefix) + guild.to_string(); }

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(util::wall_clock::now().time_since_epoch()).count();
}

// True when the mask leaves at least one bit; the permissions are read from the store at every
// call and not remembered.
bool can_manage(const App& app, Id guild) { return (app.store().guild_permissions(guild) & b::kManageServer) != 0; }

// Keeps three cases apart: no answer yet (the default), a failed one (present with a null body)
// and a good one (present with a body). The body points into the stored result and is not a copy.
b::BoostAnswer answer_of(const App& app, std::string_view key) {
    const RequestResult* result = app.result(key);
    if (!result) return {};
    return {.present = true, .body = *result ? &**result : nullptr};
}

// Stored under a key that refresh_model() watches, so the new answer changes the revision and
// leads to a rebuilt model.
void start_unlocked(App& app, Id guild) {
    app.start_request(key_of("gp:boost-unlocked:", guild), backend::HttpMethod::get,
                      "/guilds/" + guild.to_string() + "/powerups?include_ends_at=true");
}

void take_toggle_answer(App& app, Id guild) {
    auto taken = app.take_result(kToggleKey);
    auto& state = app.guild_pages().boosts;
    if (!taken || !state.pending_boost_toggle) return;  // an answer nobody waits for is dropped
    // Moved out and cleared before anything else, because a filled pending toggle blocks
    // enable_perk() and disable_perk(). It has to be cleared after a refusal as well, or no perk
    // could be switched again.
    const b::PendingBoostToggle pending = std::move(*state.pending_boost_toggle);
    state.pending_boost_toggle.reset();
    // The answer doesn't name the perk, so the title is looked up by the remembered sku. "The
    // perk" stands in when the model is gone or no longer lists it.
    const b::Perk* perk = state.boost_page_model ? b::find_perk(*state.boost_page_model, pending.sku) : nullptr;
    const std::string title = perk ? std::string(i18n::tr_runtime(perk->title)) : std::string(i18n::tr("The perk"));
    if (!*taken) {
        const std::string& e = taken->error().text;
        app.push_toast(pending.enable ? i18n::tr_args("Discord didn't enable {title}: {e}", {{"title", title}, {"e", e}})
                                      : i18n::tr_args("Discord didn't disable {title}: {e}", {{"title", title}, {"e", e}}),
                       true);
        return;
    }
    // Reached only on success: what is unlocked has changed, so that list is fetched again. A
    // refusal returns earlier and leaves the dialog as it was.
    start_unlocked(app, guild);
    if (pending.enable) {
        open_boost_dialog(app, guild, b::dialog::PerkEnabled{pending.sku});
        return;
    }
    state.dialog.reset();
    app.push_toast(i18n::tr_args("{title} is disabled. Its Boosts are available again.", {{"title", title}}), false);
}

void take_apply_answer(App& app, Id guild) {
    auto taken = app.take_result(kApplyKey);
    if (!taken) return;
    // The dialog stays open after a refusal, so the user can try again from it.
    if (!*taken) {
        app.push_toast(i18n::tr_args("Discord didn't apply the Boost: {e}", {{"e", taken->error().text}}), true);
        return;
    }
    app.guild_pages().boosts.dialog.reset();
    // The stored slots were read before this Boost was applied. Dropping them puts slots_state()
    // back to its empty default until open_apply_dialog() asks again.
    app.take_result(kSlotsKey);
    // Asked for again under the page's own key, so the model is rebuilt with the new Boost once
    // the answer arrives.
    app.start_request(key_of("gp:boosts:", guild), backend::HttpMethod::get,
                      "/guilds/" + guild.to_string() + "/premium/subscriptions?include_ended=true");
    app.push_toast(std::string(i18n::tr("Boosted! Thanks for supporting this server.")), false);
}

// Rebuilds the model when its server or any answer it read changed.
void refresh_model(App& app, Id guild) {
    auto& state = app.guild_pages().boosts;
    const std::string catalogue = key_of("gp:boost-catalog:", guild), unlocked = key_of("gp:boost-unlocked:", guild),
                      boosts = key_of("gp:boosts:", guild);
    // The key holds the server and one revision per answer. If only the unlocked list is fetched
    // again, that one revision differs and the whole model is rebuilt; if nothing differs, the
    // function returns without work, which matters because it runs every frame.
    const b::BoostModelKey key{.guild = guild,
                               .catalogue = app.result_revision(catalogue),
                               .unlocked = app.result_revision(unlocked),
                               .boosts = app.result_revision(boosts)};
    if (state.boost_page_model && state.model_key == key) return;
    Store& store = app.store();
    // The time is fixed at the moment of building. The model isn't rebuilt merely because time
    // passes.
    state.boost_page_model = b::build_model({.guild = guild,
                                             .catalogue = answer_of(app, catalogue),
                                             .unlocked = answer_of(app, unlocked),
                                             .boosts = answer_of(app, boosts),
                                             .me = store.my_id(),
                                             .now_ms = now_ms()},
                                            store);
    state.model_key = key;
    // The model can mention members the store doesn't have; they are asked for in chunks, and only
    // after a rebuild, not every frame.
    const auto missing = b::missing_members(*state.boost_page_model, store);
    for (auto& chunk : b::member_chunks(missing)) {
        // The ids are noted before the chunk is moved into the command; it must not be read after
        // that.
        for (const Id user : chunk) store.requested_members.insert(GuildUser{guild, user});
        app.send(backend::Command::RequestGuildMembers{.guild_id = guild, .user_ids = std::move(chunk)});
    }
}

void play_explainer(App& app) {
    auto& video = app.chat().inline_video;
    // Stopped first, so that the toggle below starts the explainer whatever was playing before.
    video.stop();
    const auto& wake = app.expressions().pickers().waker;
    // An empty std::function throws when called, so a function that does nothing takes its place
    // when there is no waker.
    video.toggle(std::string(discord::model::origins::cdn) +
                     "/assets/content/f0b9a61f96ee69dc341c22c04fe6458660d9317caae3d381c05cf8348fca5b95.mp4",
                 wake ? wake : std::function<void()>([] {}), app.place().channel);
    // The call flips the state, hence the check: without it, a video already filling the window
    // would leave that mode.
    if (!video.full_window()) video.toggle_full_window();
}

// Carries out what the view reported, in the order reported. Each action goes to the same
// functions the dialog uses, so their checks hold for both ways in.
void apply_actions(App& app, Id guild, std::vector<b::PageAction>& actions) {
    for (auto& action : actions)
        std::visit(util::Overloaded{
                       [&](b::action::ShowUser& a) { open_user_popout(app, a.user, guild, {a.x, a.y}); },
                       [&](b::action::BoostServer&) { open_apply_dialog(app, guild); },
                       [&](b::action::LearnMore&) {
                           app.open_link(std::string(discord::model::origins::support) + "/hc/en-us/articles/360028038352");
                       },
                       [&](b::action::PlayVideo&) { play_explainer(app); },
                       [&](b::action::ShowLevel& a) { open_boost_dialog(app, guild, b::dialog::LevelPerks{a.index}); },
                       [&](b::action::ShowPerk& a) { open_boost_dialog(app, guild, b::dialog::PerkDetails{a.sku}); },
                       [&](b::action::ShowPacks&) { open_boost_dialog(app, guild, b::dialog::BadgePacks{}); },
                       [&](b::action::EnablePerk& a) { enable_perk(app, guild, a.sku); },
                       [&](b::action::ConfigurePerk& a) { configure_perk(app, guild, a.sku); },
                   },
                   action);
}

// Most outcomes replace or close the dialog through the functions below; applying a slot leaves it
// open until take_apply_answer() sees the acceptance.
void apply_outcome(App& app, Id guild, b::BoostDialogAction& outcome) {
    std::visit(util::Overloaded{
                   [&](b::outcome::OpenDialog& o) { open_boost_dialog(app, guild, std::move(o.dialog)); },
                   [&](b::outcome::Enable& o) { enable_perk(app, guild, o.sku); },
                   [&](b::outcome::AskDisable& o) { open_boost_dialog(app, guild, b::dialog::ConfirmDisable{o.sku}); },
                   [&](b::outcome::Disable& o) { disable_perk(app, guild, o.sku); },
                   [&](b::outcome::Configure& o) { configure_perk(app, guild, o.sku); },
                   [&](b::outcome::BoostServer&) { open_apply_dialog(app, guild); },
                   [&](b::outcome::ApplySlot& o) {
                       // A second click while a Boost is being applied is dropped, so no further
                       // request goes out until the first is answered.
                       if (app.in_flight(kApplyKey)) return;
                       boost::json::object body;
                       // The endpoint takes a list, though one slot is applied at a time. For slot
                       // "42" the body is {"user_premium_guild_subscription_slot_ids":["42"]}.
                       body["user_premium_guild_subscription_slot_ids"] = boost::json::array{boost::json::string(o.slot)};
                       app.start_request(kApplyKey, backend::HttpMethod::put,
                                         "/guilds/" + guild.to_string() + "/premium/subscriptions", boost::json::value(std::move(body)));
                   },
                   [&](b::outcome::OpenCheckout&) {
                       app.guild_pages().boosts.dialog.reset();
                       app.open_link(std::string(discord::model::origins::web) + "/channels/" + guild.to_string() + "/boosts");
                   },
               },
               outcome);
}

// No stored answer gives the default state, a refusal gives failed with its text, and a good one
// gives the free slots. They are worked out at each call, because which slots are free is judged
// against the current time.
b::SlotsState slots_state(const App& app) {
    const RequestResult* result = app.result(kSlotsKey);
    if (!result) return {};
    if (!*result) return {.kind = b::SlotsState::Kind::failed, .error = result->error().text};
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(util::wall_clock::now());
    return {.kind = b::SlotsState::Kind::loaded, .free_slots = b::free_slot_ids(**result, now)};
}

// The dialog belongs to one boost page (kind 1), and both server and channel must still match. The
// cast is there to call shell_layout() through a const reference; the page is only read.
bool page_shown_for(const App& app, const b::OpenBoostDialog& open) {
    const auto& page = const_cast<App&>(app).shell_layout().server_page;
    return page && page->kind == 1 && page->guild == open.guild && page->channel == open.channel;
}

}  // namespace

// Gathers what the dialog and the checks in enable_perk() need. It is empty when the server isn't
// in the store or no model has been built, and callers must then do without.
std::optional<b::BoostGuildSummary> boost_guild_summary(App& app, Id guild) {
    const auto& state = app.guild_pages().boosts;
    const auto found = app.store().guilds.find(guild);
    if (found == app.store().guilds.end() || !state.boost_page_model) return std::nullopt;
    const auto facts = b::guild_facts(found->second);
    const std::uint32_t in_use = b::boosts_in_use(*state.boost_page_model, found->second, facts.level);
    return b::BoostGuildSummary{.name = found->second.name,
                                .available = b::available_boosts(facts.total, in_use),
                                .can_manage = can_manage(app, guild),
                                .has_override = facts.has_override,
                                .has_guild_tags = facts.has_guild_tags,
                                .level = facts.level};
}

void open_boost_dialog(App& app, Id guild, b::BoostDialog dialog) {
    // The dialog remembers the page's channel, or the current one when no page is open.
    // page_shown_for() compares it in later frames, and a mismatch closes the dialog. A dialog
    // already open is replaced.
    const auto& page = app.shell_layout().server_page;
    // Filled in place: GCC 12 takes a moved temporary's variant for uninitialised.
    auto& open = app.guild_pages().boosts.dialog.emplace();
    open.guild = guild;
    open.channel = page ? page->channel : app.place().channel;
    open.dialog = std::move(dialog);
}

void enable_perk(App& app, Id guild, std::string_view sku) {
    auto& state = app.guild_pages().boosts;
    if (!state.boost_page_model) return;
    const b::Perk* perk = b::find_perk(*state.boost_page_model, sku);
    const auto summary = boost_guild_summary(app, guild);
    // Leaves quietly when the perk is unknown, the summary is missing, the user may not manage the
    // server or another toggle still waits for its answer.
    if (!perk || !summary || !summary->can_manage || state.pending_boost_toggle) return;
    // A perk costing 3 with 2 Boosts available opens the NotEnoughBoosts dialog and sends nothing;
    // with exactly 3 the request goes out.
    if (summary->available < perk->cost) {
        open_boost_dialog(app, guild, b::dialog::NotEnoughBoosts{std::string(sku)});
        return;
    }
    app.start_request(kToggleKey, backend::HttpMethod::post, "/guilds/" + guild.to_string() + "/skus/" + std::string(sku));
    // Records what was asked, since take_toggle_answer() drops an answer when nothing is pending.
    // Until it clears this, neither enabling nor disabling another perk is possible.
    state.pending_boost_toggle = b::PendingBoostToggle{.sku = std::string(sku), .enable = true};
}

// Needs neither the model nor the available Boosts, as nothing is spent. Permission and the single
// pending toggle are checked as for enabling.
void disable_perk(App& app, Id guild, std::string_view sku) {
    auto& state = app.guild_pages().boosts;
    if (!can_manage(app, guild) || state.pending_boost_toggle) return;
    app.start_request(kToggleKey, backend::HttpMethod::del, "/guilds/" + guild.to_string() + "/skus/" + std::string(sku));
    state.pending_boost_toggle = b::PendingBoostToggle{.sku = std::string(sku), .enable = false};
}

void configure_perk(App& app, Id guild, std::string_view sku) {
    app.guild_pages().boosts.dialog.reset();
    namespace ss = server_settings;
    // Stays kNoPage for a sku without a settings page of its own; the settings are then opened
    // with an empty keyword. The server tag and all badge packs share one page.
    ss::Page page = ss::kNoPage;
    if (sku == b::sku::kServerTag || b::is_badge_pack(sku)) page = ss::kServerTag;
    else if (sku == b::sku::kRoleStyles) page = ss::kRoles;
    open_server_settings(app, guild, page == ss::kNoPage ? std::string_view() : ss::page_keyword(page));
}

void open_apply_dialog(App& app, Id guild) {
    // The slots are asked for at every opening, as they may have changed since the last, except
    // while a request is under way. The dialog opens at once and shows whatever slots_state()
    // reports meanwhile.
    if (!app.in_flight(kSlotsKey))
        app.start_request_str(kSlotsKey, backend::HttpMethod::get, "/users/@me/guilds/premium/subscription-slots");
    open_boost_dialog(app, guild, b::dialog::ApplyBoost{});
}

void boost_page(App& app, const PanelFrame& frame, Id guild) {
    // The answers come first: the toggle's title is looked up in the model as it stood, and the
    // requests and dialog changes they cause are in place before the page is drawn.
    take_toggle_answer(app, guild);
    take_apply_answer(app, guild);
    refresh_model(app, guild);
    const Store& store = app.store();
    const auto found = store.guilds.find(guild);
    auto& state = app.guild_pages().boosts;
    if (found == store.guilds.end() || !state.boost_page_model) return;
    const b::BoostPageModel& model = *state.boost_page_model;
    const discord::model::Guild& record = found->second;
    const b::GuildFacts facts = b::guild_facts(record);
    const bool manage = can_manage(app, guild);
    const i18n::Clock clock = i18n::system_clock();
    std::vector<b::PerkState> level_states;
    // One state per level, in the order of the levels, because level_cards() takes both lists side
    // by side.
    for (const auto& level : model.levels) level_states.push_back(b::perk_state(model, level, facts.level, facts.has_override));
    std::vector<b::PerkCard> level_cards;
    b::level_cards(model.levels, level_states, 0, manage, model, clock, level_cards);
    std::vector<b::EntryCard> perk_cards;
    b::entry_cards(model.rows,
                   {.model = model,
                    .level = facts.level,
                    .has_override = facts.has_override,
                    .can_manage = manage,
                    .has_guild_tags = facts.has_guild_tags,
                    .clock = clock},
                   perk_cards);
    // Worked out once and used for the available count, the total in use and the loss notice, so
    // the three agree within a frame.
    const std::uint32_t in_use = b::boosts_in_use(model, record, facts.level);
    // The page fills the rest of the window. A cursor at (100, 50) with 800 by 600 left gives a
    // rectangle ending at (900, 650).
    const ImVec2 min = ImGui::GetCursorScreenPos(), avail = ImGui::GetContentRegionAvail();
    // The view only collects actions. They are applied after drawing, because they can change the
    // dialog, the pending toggle or the shown place while the view still reads its inputs.
    std::vector<b::PageAction> actions;
    b::page_view({.theme = frame.theme,
                  .store = store,
                  .guild = guild,
                  .can_manage = manage,
                  .available = b::available_boosts(facts.total, in_use),
                  .in_use = in_use,
                  .total = facts.total,
                  .has_override = facts.has_override,
                  .loss_notice = b::loss_notice(model, in_use),
                  .i_boost_here = model.i_boost_here,
                  .preview = b::booster_preview(store, record, guild, frame.theme.text_normal, model.i_boost_here),
                  .activity = model.activity,
                  .levels = level_cards,
                  .perks = perk_cards,
                  .clock = clock},
                 {min.x, min.y, min.x + avail.x, min.y + avail.y}, state.boost_levels_view, actions);
    apply_actions(app, guild, actions);
}

void boost_dialog_step(App& app, const FrameSteps& frame) {
    auto& state = app.guild_pages().boosts;
    if (!state.dialog) return;
    // Going to another page, server or channel closes the dialog, so it can't reappear over a page
    // it wasn't opened for.
    if (!page_shown_for(app, *state.dialog)) {
        state.dialog.reset();
        return;
    }
    // Copied, because the outcome may reset or replace the dialog that holds it.
    const Id guild = state.dialog->guild;
    const auto summary = boost_guild_summary(app, guild);
    if (!summary || !state.boost_page_model) return;  // kept, not drawn this frame
    const Store& store = app.store();
    const b::SlotsState slots = slots_state(app);
    const auto found = store.guilds.find(guild);
    // Without a signed-in user the name is empty and the pointer null; without a known server or
    // profile the tag is empty.
    const b::DialogInputs inputs{.theme = frame.theme,
                                 .model = *state.boost_page_model,
                                 .summary = *summary,
                                 .slots = slots,
                                 .toggle_pending = state.pending_boost_toggle.has_value(),
                                 .apply_in_flight = app.in_flight(kApplyKey),
                                 .me = store.me ? &*store.me : nullptr,
                                 .my_name = store.me ? discord::model::display_name(*store.me) : std::string(),
                                 .server_tag = found != store.guilds.end() && found->second.profile ? found->second.profile->tag.value_or("") : std::string(),
                                 .screen = ImGui::GetIO().DisplaySize};
    // Drawn from a copy, which doesn't depend on state.dialog and what the outcome does to it.
    const b::BoostDialog shown = state.dialog->dialog;
    auto outcome = b::draw_boost_dialog(shown, inputs);
    // Closing wins: an action reported in the same frame as Escape is dropped.
    if (outcome.close || ui::escape_pressed()) {
        state.dialog.reset();
        return;
    }
    if (outcome.action) apply_outcome(app, guild, *outcome.action);
}

}  // namespace kestrava::app
