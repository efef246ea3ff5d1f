#include "app/frame_steps.hpp"
#include "app/boost_page.hpp"
#include "app/integrations_steps.hpp"
#include "app/spotify_steps.hpp"
#include "media/media_copy.hpp"
#include "app/store_pages.hpp"

#include "ui/modal.hpp"
#include "app/navigation_panels.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <cmath>
#include <utility>
#include <vector>

#include "app/app.hpp"
#include "app/settings_host.hpp"
#include "persistence/window_state.hpp"
#include "discord/model/user_name.hpp"
#include "i18n/i18n.hpp"
#include "login/manage_accounts.hpp"
#include "account_menu/copy_entries.hpp"
#include "account_menu/menu_data.hpp"
#include "account_menu/status_editor.hpp"
#include "overlays/add_server_view.hpp"
#include "overlays/image_viewer.hpp"
#include "account_menu/profile_note.hpp"
#include "profile_hosts/more_menu.hpp"
#include "profile_hosts/popout.hpp"
#include "profile_hosts/remove_friend.hpp"
#include "app/call_hosts.hpp"
#include "call/dm_call_view.hpp"
#include "app/forward_and_friends.hpp"
#include "app/guild_pages_parts.hpp"
#include "app/friends_home.hpp"
#include "app/full_profile_step.hpp"
#include "app/profile_steps.hpp"
#include "app/shared_ops.hpp"
#include "content/message_view.hpp"
#include "switcher/forward_body.hpp"
#include "switcher/forward_dialog.hpp"
#include "switcher/host.hpp"
#include "ui/clipboard.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "login/theme_palette.hpp"
#include "ui/theme_palette.hpp"
#include "friends/friend_dialogs.hpp"
#include "app/app_log.hpp"

namespace kestrava::app {

namespace {

void too_long_notice(App& app, const FrameSteps& frame) {
    auto& overlays = app.overlays();
    if (!overlays.too_long) return;
    // Enter belongs to the notice now, not to the composer that sent the text.
    if (widgets_ready()) ui::context().set_focused_edit(std::nullopt);
    bool close = ui::escape_pressed() ||
                 (overlays.too_long_held && (ui::key_pressed(ImGuiKey_Enter) || ui::key_pressed(ImGuiKey_KeyPadEnter)));
    const bool backdrop = widgets_ready() &&
                          ui::modal_dialog_frame("too_long", ui::modal_colours(frame.theme), overlays::kTooLongWidth,
                                                 [&](float) { overlays::too_long_dialog(*overlays.too_long, frame.theme, close); });
    if (close || backdrop) {
        overlays.too_long.reset();
        overlays.too_long_held = false;
    } else {
        overlays.too_long_held = true;
    }
}

// The service wants the user to confirm accepting a stranger's request.
void stranger_confirm(App& app, const FrameSteps& frame) {
    auto& asked = app.friends().stranger_accept;
    if (!asked || !widgets_ready()) return;
    friends::DialogReport report;
    const bool backdrop = ui::modal_dialog_frame("stranger_confirm", ui::modal_colours(frame.theme), 398.0f,
                                                 [&](float width) { report = friends::accept_request_dialog(frame.theme, width); });
    if (report.confirm) {
        const Id user = *std::exchange(asked, std::nullopt);
        log().info("friends: accepting {}'s request (confirmed as a stranger's)", user.get());
        app.send({backend::Command::AcceptStrangerRequest{user}});
    } else if (report.close || backdrop || ui::escape_pressed()) {
        asked.reset();
    }
}

}  // namespace

// The over-long message notice and the stranger's friend request.
void small_confirmations_step(App& app, const FrameSteps& frame) {
    too_long_notice(app, frame);
    stranger_confirm(app, frame);
    tray_reset_step(app, frame);
}
bool widgets_ready() { return ui::has_context(); }

// The message menu, then the member menus and their dialogs, then the server
// and channel menus.
void context_menus_step(App& app, const FrameSteps& frame) {
    message_menu_step(app, frame);
    member_menu_step(app, frame);
    navigation_menus_step(app, frame.view);
}
void dm_menu_step(App& app, const FrameSteps& frame) { direct_message_menu_step(app, frame.view); }
void poll_and_schedule_step(App& app, const FrameSteps& frame) {
    poll_dialog_step(app, frame);
    schedule_dialog_step(app, frame);
}
// The composer draws its command and suggestion pop-ups itself, right above
// its box, within the main area.
void composer_popups_step(App&, const FrameSteps&) {}
void streams_and_settings_step(App& app, const FrameSteps& frame) {
    share_picker_step(app, frame);
    stream_views_step(app, frame);
}

void server_panels_step(App& app, const FrameSteps& frame) {
    server_dialogs_step(app, frame.view);
    boost_dialog_step(app, frame);
}
void fullscreen_video_step(App& app, const FrameSteps& frame) {
    auto& video = app.chat().inline_video;
    if (!video.full_window()) return;
    // Escape leaves full screen; the video plays on inline.
    if (ui::escape_pressed()) {
        video.toggle_full_window();
        return;
    }
    if (!widgets_ready()) return;
    const auto status = video.status();
    if (!status) return;
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    std::vector<content::ChatAction> actions;
    const ui::Palette palette = ui::ui_palette(frame.theme);
    content::MessageView view{.palette = palette,
                              .store = frame.view.store(),
                              .state = app.chat().message_actions,
                              .actions = actions,
                              .player = &*status};
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 255));
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse;
    if (ImGui::Begin("##fullscreen_video", nullptr, kFlags)) {
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
        content::full_window_video(view, size.x, size.y);
    }
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
    if (!actions.empty()) app.carry_out(std::move(actions));
}

void account_menu_step(App& app, const FrameSteps& frame) {
    auto& state = app.account_menus().menu;
    if (!state) return;
    const Store& store = frame.view.store();
    const auto accounts = account_menu::menu_accounts(app.login().saved.list, store.me);
    // The Orbs row's balance, asked for once the menu opens.
    app.request_once("orbs-balance", "/users/@me/virtual-currency/balance");
    const auto* orbs = app.result("orbs-balance");
    const std::optional<Id> active = app.login().saved.active ? app.login().saved.active : store.my_id();
    profile_hosts::PopoutOutcome own_card;
    const auto choice = account_menu::run_account_menu(
        *state, {.theme = frame.theme,
                 .status = store.status.empty() ? std::string_view("online") : std::string_view(store.status),
                 .has_badges = own_card_has_badges(app, store),
                 .orbs = orbs && orbs->has_value() ? account_menu::orbs_balance(&orbs->value()) : std::nullopt,
                 .orbs_loading = !orbs && app.in_flight("orbs-balance"),
                 .accounts = accounts,
                 .active = active,
                 .frame = app.frames(),
                 .card = [&] { own_account_card(app, frame.theme, own_card); }});
    if (apply_own_account_card(app, own_card)) {
        state.reset();
        return;
    }
    using Kind = account_menu::Choice::Kind;
    switch (choice.kind) {
        case Kind::none: return;
        case Kind::copy_user_id:
            // Plain decimal digits, not a mention.
            if (store.me) ui::clipboard::set_text(store.me->id.to_string());
            app.push_toast(std::string(i18n::tr("User ID copied.")), false);
            break;
        case Kind::switch_to: app.login().switch_account(choice.id, app.login_hooks()); break;
        case Kind::manage_accounts: app.account_menus().manage_accounts = {.open = true}; break;
        case Kind::set_status: app.set_status(choice.status, store.custom_status); break;
        case Kind::edit_custom_status:
            // The editor opens in front: the menu goes, as it does for the pop-out's status bubble.
            app.account_menus().begin_custom_status_edit(app.store().custom_status);
            break;
        case Kind::close: break;
        case Kind::badges:
            if (!app.profiles().badges_page) app.profiles().badges_page.emplace();
            break;
        case Kind::edit_profile: settings::open_settings(app.settings_window(), settings::UserSettingsPage::profiles); break;
        case Kind::store_page: open_store_page(app, choice.store_tab); break;
    }
    state.reset();
}

void manage_accounts_step(App& app, const FrameSteps& frame) {
    const Store& store = frame.view.store();
    const auto shown = account_menu::menu_accounts(app.login().saved.list, store.me);
    const bool adding = app.login().adding_account;
    login::manage_accounts(app.account_menus().manage_accounts, app.login(), app.login_hooks(), login::current_login_palette(),
                           [&](std::string text) { app.push_toast(std::move(text), true); },
                           {.list = &shown, .current = app.login().saved.active ? app.login().saved.active : store.my_id()});
    // The sign-in screen takes over: the place is kept for the return.
    if (!adding && app.login().adding_account) {
        app.save_nav_state();
        app.account_menus().menu.reset();
    }
}

namespace {

std::string_view own_status(const Store& store) {
    return store.status.empty() ? std::string_view("online") : std::string_view(store.status);
}

std::string own_display_name(const Store& store) {
    if (!store.me) return {};
    const auto& me = *store.me;
    return discord::model::display_name(me);
}

}  // namespace

void custom_status_editor_step(App& app, const FrameSteps& frame) {
    auto& editor = app.account_menus().status_editor;
    if (!editor) return;
    std::string text = std::move(*editor);
    editor.reset();
    const Store& store = frame.view.store();
    const auto& current = store.custom_status;
    const auto emoji = app.custom_status_emoji_image();
    const ui::Palette palette = ui::ui_palette(frame.theme);
    const auto report = account_menu::run_status_editor(
        text, {.theme = frame.theme,
               .palette = palette,
               .emoji_image = emoji ? std::optional<std::string_view>(*emoji) : std::nullopt,
               .own_name = own_display_name(store),
               .escape = ui::escape_pressed()});
    auto outcome = account_menu::settle_editor(current, text, report);
    switch (outcome.kind) {
        case account_menu::EditorOutcome::Kind::keep: editor = std::move(text); break;
        case account_menu::EditorOutcome::Kind::close: break;
        case account_menu::EditorOutcome::Kind::save:
            app.set_status(std::string(own_status(store)), std::move(outcome.status));
            break;
    }
}

void quick_switcher_step(App& app, const FrameSteps& frame) {
    const bool escape = ui::escape_pressed();
    auto chosen = switcher::run_quick_switcher(app.switcher().query, frame.view, frame.theme, escape);
    if (!chosen) return;
    const switcher::Jump jump = switcher::jump_for(frame.view, *chosen);
    switch (jump.kind) {
        case switcher::Jump::Kind::guild: app.select_guild(jump.id); break;
        case switcher::Jump::Kind::dm_with_user: app.open_dm(jump.id); break;
        case switcher::Jump::Kind::channel: app.select_channel(jump.guild, jump.id); break;
    }
}

namespace {

void remove_friend_step(App& app, const FrameSteps& frame) {
    auto& removal = app.profiles().friend_removal;
    if (!removal) return;
    const auto report = profile_hosts::run_remove_friend(*removal, frame.theme, profile_hosts::take_escape_press());
    if (report.confirm) {
        app::confirm_friend_removal(app);
    } else if (report.close) {
        removal.reset();
    }
}

}  // namespace

void forward_dialog_step(App& app, const FrameSteps& frame) {
    // A message's Forward action opens the dialog for that message.
    if (auto asked = std::exchange(app.chat().message_actions.forward, std::nullopt)) {
        auto& opened = app.switcher().forward.emplace();
        opened.source_channel = asked->channel_id;
        opened.source_message = asked->message_id;
    }
    auto& slot = app.switcher().forward;
    if (!slot) return;
    switcher::ForwardState state = std::move(*slot);
    slot.reset();
    const auto destinations = switcher::forward_destinations(frame.view, switcher::lower(state.query));
    const auto report = switcher::run_forward_dialog(
        state, destinations, frame.view.store().message(state.source_channel, state.source_message), frame.theme,
        ui::ui_palette(frame.theme));
    if (report.send) {
        // The comment goes as a message of its own when the plugins let it.
        app::send_forward(app, state, [&app](discord::model::MessageSend& comment) {
            return app.plugins().before_send(comment);
        });  // without a destination the dialog only closes
        return;
    }
    if (switcher::forward_closes(report, ui::escape_pressed(), state.comment)) return;
    slot = std::move(state);
}

void profile_step(App& app, const FrameSteps& frame) {
    full_profile_step(app, frame);
    user_popout_step(app, frame);
    profile_menu_step(app, frame);
    remove_friend_step(app, frame);
}

void image_viewer_step(App& app, const FrameSteps& frame) {
    auto& viewer = app.chat().message_actions.media_viewer;
    if (!viewer) return;
    const overlays::ViewedImage image{
        .url = viewer->shown_url,
        .link = viewer->url,
        .animated_url = viewer->caption_url,
        .size = viewer->size_known ? std::optional(ImVec2{viewer->width, viewer->height}) : std::nullopt};
    const float ui_scale = app.prefs().zoom;
    const auto outcome =
        overlays::run_image_viewer(image, ImGui::GetIO().DisplaySize, frame.theme, ui_scale, ui::escape_pressed());
    if (outcome.link_copied) app.push_toast(std::string(i18n::tr("Link copied.")), false);
    if (outcome.open_link) app.open_link(image.link);
    if (outcome.copy_image) media_copy::request(image.url, false);
    if (outcome.close) viewer.reset();
}

void file_drop_hint_step(App& app, const FrameSteps& frame) {
    const auto& channel = app.place().channel;
    if (!app.overlays().file_drop.hovering() || !channel || app.chat().message_actions.modal) return;
    overlays::paint_drop_hint(frame.theme, frame.view.store().channel_display_name(*channel));
}

void dropped_files_step(App& app, const FrameSteps&) {
    overlays::hand_over_drop(app.overlays().file_drop.take_dropped(), app.place().channel, app.chat().message_actions.modal.has_value(),
                             app.overlays().attach_files);
}

void overlays_or_accounts_step(App& app, const FrameSteps& frame) {
    // The manage-accounts dialog, while open, takes the place of these; the
    // switcher keeps its query meanwhile.
    if (app.account_menus().manage_accounts.open) {
        manage_accounts_step(app, frame);
        return;
    }
    custom_status_editor_step(app, frame);
    quick_switcher_step(app, frame);
    run_late_overlays(app, frame);
}

void run_late_overlays(App& app, const FrameSteps& frame) {
    server_profile_step(app, frame);
    server_tag_step(app, frame);
    sticker_popup_step(app, frame);
    server_panels_step(app, frame);
    pending_server_step(app, frame);
    add_server_step(app, frame);
    badges_step(app, frame);
    registry_lookup_step(app, frame);
    image_viewer_step(app, frame);
    camera_preview_step(app, frame);
    fullscreen_video_step(app, frame);
    file_drop_hint_step(app, frame);
    dropped_files_step(app, frame);
    shortcuts_overlay_step(app, frame);
    link_warning_step(app, frame);
}

void carry_out_chat_actions(App& app) {
    if (!app.chat().chat_actions.empty()) app.carry_out(std::exchange(app.chat().chat_actions, {}));
}

void last_call_step(App& app, const FrameSteps&) {
    if (app.demo()) return;
    std::optional<LastCall> current;
    const auto& call = app.shell_layout().call;
    if (call && app.store().me) {
        current = LastCall{app.store().me->id.get(), call->channel.get()};
        app.shell_layout().last_call.reset();  // in a call, no offer to rejoin one
    }
    app.overlays().last_call.keep(current, [&](const std::optional<LastCall>& record) {
        return last_call::save(app.data_dir(), record);
    }, app.now());
}

void run_frame_steps(App& app, const FrameSteps& frame) {
    last_call_step(app, frame);
    voice_menu_step(app, frame);
    play_on_spotify_step(app, frame);
    soundboard_step(app, frame);
    pins_popup_step(app, frame);
    search_popup_step(app, frame);
    message_confirm_step(app, frame);
    settings_window_step(app, frame);
    server_settings_step(app, frame);
    small_confirmations_step(app, frame);
    friend_nickname_step(app, frame);
    group_dm_step(app, frame);
    bot_form_step(app, frame);
    threads_and_mentions_step(app, frame);
    request_log_step(app, frame);
    context_menus_step(app, frame);
    dm_menu_step(app, frame);
    friend_menu_step(app, frame.theme);
    app_directory_step(app, frame);
    message_tools_step(app, frame);
    poll_and_schedule_step(app, frame);
    emoji_sync_step(app, frame);
    expression_requests_step(app, frame);
    composer_popups_step(app, frame);
    expression_picker_step(app, frame);
    forward_dialog_step(app, frame);
    profile_step(app, frame);
    streams_and_settings_step(app, frame);
    quest_video_step(app, frame);
    account_menu_step(app, frame);
    overlays_or_accounts_step(app, frame);
    call_ui::incoming_call_step(app, frame.theme);
    spam_warnings_step(app, frame);
    // What the dialogs and pop-ups above added.
    carry_out_chat_actions(app);
    plugins_step(app, frame);
    // The end of the frame: nothing is stored; the next frame reads App.
}

}  // namespace kestrava::app
