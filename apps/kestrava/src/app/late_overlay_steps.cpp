// The late overlays about servers seen from outside (profile pop-up, tag
// prompt, the server opened once it arrives), the add-server dialog, the
// registry lookups, the app directory and the quest video player.

#include <imgui/imgui.h>

#include <cmath>
#include <functional>
#include <utility>

#include <boost/json/object.hpp>

#include "app/app.hpp"
#include "settings/host.hpp"
#include "app/app_log.hpp"
#include "app/frame_steps.hpp"
#include "app/host_dialog.hpp"
#include "backend/registry_tasks.hpp"
#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "login/gtk_file_sources.hpp"
#include "text_render/paint/textures.hpp"
#include "overlays/add_server_view.hpp"
#include "overlays/app_directory_view.hpp"
#include "overlays/tag_adopt_dialog.hpp"
#include "ui/context.hpp"
#include "app/server_settings_host.hpp"
#include "ui/keys.hpp"
#include "util/log.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::app {

// Shows this server's tag beside the user's name, at once here and at the service.
namespace {

using TagBefore = overlays::OverlayState::TagBefore;

// Every copy of the signed-in user the program holds: the store's, the open
// full profile's and those of the loaded profiles.
void change_my_copies(App& app, const std::function<void(discord::model::User&)>& change) {
    auto& me = app.store().me;
    if (!me) return;
    const Id id = me->id;
    change(*me);
    if (auto& full = app.profile_data().full_profile; full && full->user.id == id) change(full->user);
    app.profile_data().map.update_user(id, change);
}

}  // namespace

void settle_server_tag(App& app) {
    auto& before = app.overlays().tag_before;
    if (!before || app.in_flight("set_server_tag")) return;
    const auto* result = app.result("set_server_tag");
    if (result && !*result) {
        app.push_toast(i18n::tr_args("Couldn't change your server tag: {error}", {{"error", result->error().text}}), true);
        change_my_copies(app, [&](discord::model::User& user) {
            user.primary_guild = before->primary_guild;
            user.clan = before->clan;
        });
        app.take_result("set_server_tag");
    }
    before.reset();
}

void set_server_tag(App& app, std::optional<Id> guild) {
    boost::json::object body;
    if (guild) body["identity_guild_id"] = guild->to_string();
    else body["identity_guild_id"] = nullptr;
    body["identity_enabled"] = guild.has_value();
    app.start_request("set_server_tag", backend::HttpMethod::put, "/users/@me/clan", boost::json::value(std::move(body)));
    auto& me = app.store().me;
    if (!me) return;
    // The tag's text and badge: the server profile's, else the store's record of the server.
    discord::model::Box<discord::model::PrimaryGuild> shown;
    if (guild) {
        auto& tag = shown.emplace();
        tag.identity_guild_id = *guild;
        tag.identity_enabled = true;
        const auto& profiles = app.overlays().guild_profiles;
        if (const auto loaded = profiles.find(*guild); loaded != profiles.end() && loaded->second) {
            tag.tag = loaded->second->tag;
            tag.badge = loaded->second->badge_hash;
        } else if (const auto known = app.store().guilds.find(*guild); known != app.store().guilds.end() && known->second.profile) {
            tag.tag = known->second.profile->tag;
            tag.badge = known->second.profile->badge;
        }
    }
    if (!app.overlays().tag_before) app.overlays().tag_before = TagBefore{me->primary_guild, me->clan};
    change_my_copies(app, [&](discord::model::User& user) {
        user.primary_guild = shown;
        user.clan = shown;
    });
}

namespace {

void report_watch_time(App& app, const quest_video::QuestVideo& video, double watched) {
    app.send({overlays::progress_request(Id(video.quest_id), watched)});
    if (watched < video.needed) return;
    app.push_toast(std::string(i18n::tr("Video quest complete! Claim the reward from Quests.")), false);
    app.send({backend::Command::LoadQuests{}});
}

bool choose_icon_file(std::function<void(std::filesystem::path)> answer) {
    return gtk_desktop::choose_file(std::string(i18n::tr("Upload a Server Icon")),
                                    {std::string(i18n::tr("Images")), {"png", "jpg", "jpeg", "gif", "webp"}},
                                    [answer = std::move(answer)](std::optional<std::filesystem::path> path) {
                                        if (path) answer(std::move(*path));
                                    });
}

}  // namespace

void server_profile_step(App& app, const FrameSteps& frame) {
    auto& slot = app.overlays().guild_profile_popup;
    if (!slot || !widgets_ready()) return;
    const overlays::GuildProfilePopup popup = *slot;
    const auto& profiles = app.overlays().guild_profiles;
    const auto kept = profiles.find(popup.guild_id);
    const ui::Palette palette = ui::ui_palette(frame.theme);
    const auto report = overlays::server_profile_popup(
        popup, {.profile = kept != profiles.end() ? &kept->second : nullptr,
                .member = frame.view.store().guilds.contains(popup.guild_id),
                .theme = frame.theme,
                .palette = palette});
    if (report.open_server) {
        slot.reset();
        app.select_guild(popup.guild_id);
        return;
    }
    if (overlays::guild_popup_closes(ui::escape_pressed(), report.pressed_outside, app.frames(), popup.opened_frame))
        slot.reset();
}

void server_tag_step(App& app, const FrameSteps& frame) {
    settle_server_tag(app);
    auto& slot = app.overlays().tag_adopt;
    if (!slot) return;
    const Store& store = frame.view.store();
    const auto guild = store.guilds.find(slot->guild_id);
    if (!overlays::tag_prompt_stays(guild != store.guilds.end(), slot->adopting, app.in_flight("set_server_tag"))) {
        slot.reset();
        return;
    }
    const auto view = overlays::tag_prompt_view(guild->second, store.me ? &*store.me : nullptr);
    if (!view) {
        slot.reset();
        return;
    }
    if (!widgets_ready()) return;
    overlays::TagPromptChoice choice;
    const bool backdrop = ui::modal_dialog_frame("tag_adopt", shell_modal_colours(), 712.0f, [&](float) {
        choice = overlays::adopt_tag_prompt(*view, slot->adopting, frame.theme);
    }, {.height = std::nullopt, .padding = {0, 0}, .backdrop_alpha = kHostDialogLayout.backdrop_alpha});
    switch (overlays::settle_tag_prompt(choice, backdrop, ui::escape_pressed())) {
        case overlays::TagPromptOutcome::keep: break;
        case overlays::TagPromptOutcome::close: slot.reset(); break;
        case overlays::TagPromptOutcome::adopt:
            slot->adopting = true;
            set_server_tag(app, slot->guild_id);
            break;
        case overlays::TagPromptOutcome::open_settings:
            slot.reset();
            settings::open_settings(app.settings_window(), settings::UserSettingsPage::profiles);
            break;
    }
}

void pending_server_step(App& app, const FrameSteps& frame) {
    auto& pending = app.overlays().pending_guild;
    if (!pending || !frame.view.store().guilds.contains(*pending)) return;
    app.select_guild(std::exchange(pending, std::nullopt));
}

void add_server_step(App& app, const FrameSteps& frame) {
    auto& slot = app.overlays().add_server;
    // The captcha's page takes the screen while it asks.
    if (!slot || app.captcha().page_open()) return;
    overlays::AddServerState state = std::move(*slot);
    slot.reset();
    if (auto path = overlays::take_chosen_icon(state))
        if (auto error = overlays::load_icon(state, *path)) app.push_toast(std::move(*error), true);
    const Store& store = frame.view.store();
    std::optional<std::string> own_name;
    if (store.me) own_name = discord::model::display_name(*store.me);
    overlays::prefill_name(state, own_name);
    const float extra = state.extra_height;
    const auto report = overlays::run_add_server_dialog(state, frame.theme, ui::ui_palette(frame.theme),
                                                        overlays::example_invite_link(app.demo()));
    if (std::abs(state.extra_height - extra) > 0.5f) app.request_frame_soon();
    // The guidelines page is an outside address: the guard checks it.
    if (report.action.kind == overlays::AddServerAction::Kind::open_link) app.open_link(report.url);
    const bool open = overlays::carry_out(state, report, ui::escape_pressed(),
                                          [&](backend::Command command) { app.send(std::move(command)); },
                                          store.session_id, choose_icon_file);
    if (open) {
        // The chooser answers from its own thread: look again soon.
        if (state.icon_choice) app.request_frame_after(std::chrono::milliseconds(250));
        slot = std::move(state);
    } else if (state.icon_preview.texture && ui::has_context()) {
        ui::context().textures().free(*state.icon_preview.texture);
    }
}

void registry_lookup_step(App& app, const FrameSteps&) {
    auto& overlays = app.overlays();
    const bool allowed = overlays.announcement.user && app.prefs().share_kestrava &&
                         (app.demo() || backend::registry::base_url().has_value());
    if (auto ids = take_lookup(overlays.registry, allowed, app.now()))
        app.send({backend::Command::RegistryLookup{std::move(*ids)}});
}

void app_directory_step(App& app, const FrameSteps& frame) {
    auto& slot = app.overlays().app_directory;
    if (!slot || !widgets_ready()) return;
    overlays::AppDirectoryState state = std::move(*slot);
    slot.reset();
    if (auto answer = app.take_result(overlays::kDirectoryAuthorizeKey)) {
        const auto outcome = overlays::authorize_answer(*answer, app.overlays().directory_authorization,
                                                        state.selected && state.guild);
        app.overlays().directory_authorization.reset();
        if (outcome.toast) app.push_toast(*outcome.toast, outcome.error);
        // The guard lets only web addresses through.
        if (outcome.open_url) app.open_link(*outcome.open_url);
    }
    const double now = ImGui::GetTime();
    const auto search = overlays::search_step(state, now);
    if (search.path) app.start_request(overlays::kDirectorySearchKey, backend::HttpMethod::get, *search.path);
    if (search.wait) app.request_frame_after(std::chrono::milliseconds(450));
    const bool escape = ui::escape_pressed();
    bool close = escape && !state.selected;
    const bool back = escape && state.selected;
    auto report = overlays::run_app_directory(
        state, {.theme = frame.theme,
                .size = overlays::directory_size(ImGui::GetIO().DisplaySize),
                .collections = app.result(overlays::kDirectoryCollectionsKey),
                .search = app.in_flight(overlays::kDirectorySearchKey) ? nullptr : app.result(overlays::kDirectorySearchKey),
                .adding = app.in_flight(overlays::kDirectoryAuthorizeKey),
                .now = now});
    close = close || report.close || report.pressed_outside;
    if (back || report.deselect) state.selected.reset();
    if (report.chosen) state.selected = std::move(report.chosen);
    // The app's own pages are outside links: the guard checks them.
    if (report.open_link) app.open_link(*report.open_link);
    if (report.add && state.selected && state.guild) {
        auto add = overlays::add_app(*state.selected, *state.guild);
        if (add.open_url) app.open_link(*add.open_url);
        if (add.request) {
            app.overlays().directory_authorization = overlays::PendingAuthorization{*state.selected, *state.guild};
            auto& request = *add.request;
            app.start_request(request.key, request.method, std::move(request.path), std::move(request.body));
        }
    }
    if (!close) slot = std::move(state);
}

void quest_video_step(App& app, const FrameSteps& frame) {
    auto& slot = app.overlays().quest_video;
    if (!slot || !widgets_ready()) return;
    auto& video = *slot;
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    const ImVec2 picture = overlays::player_size(screen, static_cast<std::uint32_t>(std::max(video.width, 1)),
                                                 static_cast<std::uint32_t>(std::max(video.height, 1)));
    const auto panel = quest_video::panel_input(video, picture.x, picture.y, frame.theme.interactive_normal);
    if (const auto watched = overlays::progress_due(video, panel.position)) report_watch_time(app, video, *watched);
    const auto player = overlays::run_quest_player(panel, frame.theme);
    if (auto answer = app.take_result(overlays::kQuestProgressKey); answer && !answer->has_value())
        app.push_toast(i18n::tr_args("Discord didn't count that watch time: {e}", {{"e", answer->error().text}}), true);
    if (!player.close) return;
    if (const auto watched = overlays::final_report(video, panel.position)) report_watch_time(app, video, *watched);
    const bool quest = video.report_progress;
    slot.reset();
    if (quest) app.send({backend::Command::LoadQuests{}});
}

}  // namespace kestrava::app
