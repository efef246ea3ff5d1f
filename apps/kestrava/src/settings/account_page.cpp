#include "settings/account_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "persistence/local_prefs.hpp"
#include "i18n/i18n.hpp"
#include "settings/account_edit.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "style/controls.hpp"
#include "ui/framed_field.hpp"
#include "ui/narrowed_layout.hpp"
#include "text_render/text/fonts.hpp"
#include "ui/clipboard.hpp"
#include "ui/context.hpp"
#include "ui/replayed_part.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "util/utf8.hpp"

namespace kestrava::settings {

namespace {

using ui::settings::SettingsButtonKind;

void gap(float height) { ImGui::Dummy({1, height}); }

struct RowClicks {
    bool button = false;
    bool reveal = false;
};

// A 40-point row: the label at the left; at the right the button, the
// Reveal or Hide link when offered, and the value.
RowClicks account_row(const style::Theme& theme, ui::TextMemo& texts, std::string_view label, const std::string& value,
                      std::optional<bool> revealed, std::optional<std::string_view> button) {
    RowClicks clicks;
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_galley_at(list, {start.x, start.y + 20}, ui::Align2::left_center(),
                        texts.layout(i18n::tr_runtime(label), ui::family_font("medium", 16), theme.header_primary));
    float right = start.x + width;
    if (button) {
        const ui::GalleyPtr button_label = ui::settings::button_label(texts, *button);
        const float button_width = ui::settings::button_width(button_label);
        ImGui::SetCursorScreenPos({right - button_width, start.y + 2});
        ImGui::PushID(label.data(), label.data() + label.size());
        clicks.button = ui::settings::button(theme, button_label, SettingsButtonKind::secondary).clicked;
        ImGui::PopID();
        right -= button_width + 4;
    }
    if (revealed) {
        const std::string_view link = *revealed ? i18n::tr("Hide") : i18n::tr("Reveal");
        const ui::GalleyPtr galley = texts.layout(link, ui::default_font(14), theme.text_link);
        const ImVec2 size = ui::galley_size(*galley);
        right -= size.x;
        ImGui::SetCursorScreenPos({right, start.y + 20 - size.y * 0.5f});
        const ui::Response r = ui::galley_widget(galley, ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        clicks.reveal = r.clicked;
        right -= 8;
    }
    ui::paint_galley_at(list, {right, start.y + 20}, ui::Align2::right_center(),
                        texts.layout(value, ui::default_font(16), theme.text_normal));
    ImGui::SetCursorScreenPos({start.x, start.y + 40});
    gap(8);
    return clicks;
}

// A caption and a framed one-line field over the whole width.
void labelled_field(const style::Theme& theme, std::string_view id, std::string_view caption, std::string& text,
                    bool masked) {
    ui::label(std::string(i18n::tr_runtime(caption)), ui::default_font(12), theme.header_secondary);
    gap(4);
    ui::TextEditOptions options;
    options.password = masked;
    options.colors.text = theme.text_normal;
    const auto field = ui::framed_field(id, text, options,
                                        {.width = ImGui::GetContentRegionAvail().x,
                                         .fill = ui::imgui(ui::Color32{0, 0, 0, 31}),
                                         .border = {.colour = ui::imgui(style::control_colours(theme).outline)}});
    ImGui::SetCursorScreenPos({field.min.x, field.max.y});
    gap(12);
}

bool primary_button(const style::Theme& theme, std::string_view label, bool enabled) {
    return ui::settings::button(theme, label, SettingsButtonKind::primary, enabled).clicked;
}

struct BodyOutput {
    std::optional<AccountRequest> request;
    bool confirm = false;
    bool cancel = false;
};

// "Log out {name}?", then the red Log Out and Cancel.
void session_logout_step(const style::Theme& theme, AccountEdit& edit, bool in_flight, BodyOutput& out) {
    ui::wrapped(i18n::tr_args("Log out {name}? Discord will ask you to verify it's you.", {{"name", edit.session_name}}),
                ui::default_font(14), theme.text_normal);
    gap(10);
    if (ui::settings::button(theme, i18n::marked("Log Out"), SettingsButtonKind::danger, !in_flight).clicked)
        out.request = session_logout_request(edit.session_id_hash);
    ImGui::SameLine(0, 8);
    out.cancel = ui::settings::button(theme, i18n::marked("Cancel"), SettingsButtonKind::secondary).clicked;
}

void verification_step(const style::Theme& theme, AccountEdit& edit, bool in_flight, BodyOutput& out) {
    ui::label(std::string(i18n::tr("Verify it's you")), ui::family_font("medium", 16), theme.header_primary);
    gap(6);
    const auto& methods = edit.mfa->methods;
    if (methods.size() >= 2) {
        for (const auto& method : methods) {
            ImGui::PushID(method.c_str());
            if (ui::settings::radio_row(theme, mfa_option_label(method), "", method == edit.mfa_method) &&
                method != edit.mfa_method) {
                edit.mfa_method = method;
                wipe(edit.mfa_code);
            }
            ImGui::PopID();
        }
        gap(6);
    }
    labelled_field(theme, "mfa_code", mfa_field_caption(edit.mfa_method), edit.mfa_code, mfa_field_masked(edit.mfa_method));
    out.confirm = primary_button(theme, i18n::marked("Confirm"), !in_flight && !util::trim_white_space(edit.mfa_code).empty());
}

void change_step(const style::Theme& theme, AccountEdit& edit, AccountDialog dialog, bool in_flight, BodyOutput& out) {
    switch (dialog) {
        case AccountDialog::username:
            labelled_field(theme, "new_username", i18n::marked("NEW USERNAME"), edit.new_value, false);
            labelled_field(theme, "current_password", i18n::marked("CURRENT PASSWORD"), edit.password, true);
            break;
        case AccountDialog::email:
            labelled_field(theme, "new_email", i18n::marked("NEW EMAIL"), edit.new_value, false);
            labelled_field(theme, "current_password", i18n::marked("CURRENT PASSWORD"), edit.password, true);
            break;
        case AccountDialog::password:
            labelled_field(theme, "current_password", i18n::marked("CURRENT PASSWORD"), edit.password, true);
            labelled_field(theme, "new_password", i18n::marked("NEW PASSWORD"), edit.new_value, true);
            labelled_field(theme, "confirm_password", i18n::marked("CONFIRM NEW PASSWORD"), edit.confirm, true);
            if (passwords_differ(edit)) {
                ui::label(std::string(i18n::tr("The new passwords don't match.")), ui::default_font(13), theme.danger);
                gap(6);
            }
            break;
        case AccountDialog::session_logout: session_logout_step(theme, edit, in_flight, out); return;
        case AccountDialog::none: return;
    }
    if (primary_button(theme, i18n::marked("Done"), done_enabled(edit, dialog, in_flight))) out.request = change_request(edit, dialog);
    if (dialog == AccountDialog::password) {
        gap(6);
        ui::wrapped(std::string(i18n::tr("Changing your password logs your other devices out. Kestrava stays signed in.")),
                    ui::default_font(13), theme.text_muted);
    }
}

// The dialog's contents: the change or the second-factor step, the spinner and the error.
void account_dialog_body(const style::Theme& theme, AccountEdit& edit, AccountDialog dialog, bool in_flight,
                         BodyOutput& out) {
    if (edit.mfa) verification_step(theme, edit, in_flight, out);
    else change_step(theme, edit, dialog, in_flight, out);
    if (in_flight) {
        gap(6);
        interaction_spinner(theme);
    }
    if (edit.error) {
        gap(8);
        ui::wrapped(*edit.error, ui::default_font(14), theme.danger);
    }
}

void account_dialog(Host& host, const style::Theme& theme, AccountDialog dialog) {
    AccountEdit& edit = host.window().account;
    if (edit.open != dialog) return;
    const bool in_flight = host.in_flight(kAccountKey);
    BodyOutput out;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 min = ImGui::GetCursorScreenPos();
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({min.x + 16, min.y + 16});
    ImGui::BeginGroup();
    {
        ImGui::PushID(static_cast<int>(dialog));
        const ui::NarrowedLayout inside(min.x + width - 16);
        account_dialog_body(theme, edit, dialog, in_flight, out);
        ImGui::PopID();
    }
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + 16;
    list.ChannelsSetCurrent(0);
    list.AddRect(min, {min.x + width, bottom}, ui::imgui(theme.border), 8, 0, 1);
    list.ChannelsMerge();
    ImGui::SetCursorScreenPos({min.x, bottom});
    gap(12);
    if (out.request) submit_change(host, edit, std::move(*out.request));
    if (out.confirm) confirm_mfa(host, edit);
    if (out.cancel) edit.reset();
}

std::string_view edit_label(const AccountEdit& edit, AccountDialog dialog) {
    return edit.open == dialog ? i18n::marked("Cancel") : i18n::marked("Edit");
}

std::vector<LoginSession> stored_sessions(const Host& host) {
    const Answer* answer = host.result(kSessionsKey);
    return answer && answer->has_value() ? login_sessions(**answer) : std::vector<LoginSession>{};
}

// The account's login sessions, each with its Log Out and, under the one
// being logged out, the dialog; the session whose Log Out was clicked.
std::optional<LoginSession> device_rows(Host& host, const style::Theme& theme, ui::TextMemo& texts) {
    const std::vector<LoginSession> sessions = stored_sessions(host);
    if (sessions.empty()) return std::nullopt;
    const AccountEdit& edit = host.window().account;
    ui::settings::heading(theme, i18n::marked("Devices"));
    std::optional<LoginSession> clicked;
    for (const auto& session : sessions) {
        const bool open = edit.open == AccountDialog::session_logout && edit.session_id_hash == session.id_hash;
        ImGui::PushID(session.id_hash.c_str());
        const std::string name = session.name.empty() ? std::string(i18n::tr("Unknown device")) : session.name;
        if (account_row(theme, texts, name, session.location, std::nullopt,
                        open ? i18n::marked("Cancel") : i18n::marked("Log Out"))
                .button)
            clicked = session;
        if (open) account_dialog(host, theme, AccountDialog::session_logout);
        ImGui::PopID();
    }
    return clicked;
}

// The page's headings, rows and open dialog; a clicked row button gives its dialog.
std::optional<AccountDialog> account_rows(Host& host, const style::Theme& theme, const AccountFields& account) {
    auto& state = host.window();
    AccountEdit& edit = state.account;
    ui::TextMemo& texts = ui::text_memo("account_page_texts");
    ui::settings::section_heading(theme, 0, i18n::marked("Account Info"));
    std::optional<AccountDialog> toggled;
    if (account_row(theme, texts, i18n::marked("Username"), account.username, std::nullopt,
                    edit_label(edit, AccountDialog::username))
            .button)
        toggled = AccountDialog::username;
    account_dialog(host, theme, AccountDialog::username);

    const bool streamer_private = host.prefs().streamer_mode && host.prefs().streamer_hide_personal;
    const bool revealed = state.reveal_email && !streamer_private;
    const auto email_clicks =
        account_row(theme, texts, i18n::marked("Email"), displayed_email(account.email, revealed, streamer_private),
                    email_maskable(account.email, streamer_private) ? std::optional(revealed) : std::nullopt,
                    edit_label(edit, AccountDialog::email));
    if (email_clicks.reveal) state.reveal_email = !state.reveal_email;
    if (email_clicks.button) toggled = AccountDialog::email;
    account_dialog(host, theme, AccountDialog::email);

    if (account_row(theme, texts, i18n::marked("User ID"), account.id, std::nullopt, i18n::marked("Copy")).button)
        ui::clipboard::set_text(account.id);

    ui::settings::section_heading(theme, 1, i18n::marked("Password & Security"));
    if (account_row(theme, texts, i18n::marked("Password"), "", std::nullopt, edit_label(edit, AccountDialog::password)).button)
        toggled = AccountDialog::password;
    account_dialog(host, theme, AccountDialog::password);
    if (const auto session = device_rows(host, theme, texts)) toggle_session_dialog(edit, *session);
    return toggled;
}

// What the Devices rows show, for the replay's inputs.
std::string sessions_shown(const Host& host) {
    std::string shown;
    for (const auto& session : stored_sessions(host)) shown.append(session.id_hash).append(session.name).append(session.location).push_back('\n');
    return shown;
}

// The rows' replay, and the section positions the rows recorded with it.
struct AccountRowsReplay {
    ui::ReplayedPart part;
    std::vector<float> positions;
};

// The rows replayed while no dialog is open, no jump is pending and nothing they show has changed.
std::optional<AccountDialog> replayed_account_rows(Host& host, const style::Theme& theme, const AccountFields& account) {
    auto& state = host.window();
    if (state.account.open != AccountDialog::none || state.tracking.pending_jump || !state.tracking.positions.empty())
        return account_rows(host, theme, account);
    auto& replay = ui::context().memory().get_or_insert_with<AccountRowsReplay>(
        ImGui::GetID("account_rows_replay"), ui::Memory::Lifetime::persistent, [] { return AccountRowsReplay{}; });
    const bool streamer_private = host.prefs().streamer_mode && host.prefs().streamer_hide_personal;
    replay.part.inputs()
        .add(account.username)
        .add(account.email)
        .add(account.id)
        .add(state.reveal_email)
        .add(streamer_private)
        .add(i18n::current_language())
        .add(sessions_shown(host))
        .add(ui::context().fonts().atlas_epoch())
        .add_colours(theme);
    if (replay.part.replay()) {
        state.tracking.positions = replay.positions;
        return std::nullopt;
    }
    replay.part.begin_recording();
    const auto toggled = account_rows(host, theme, account);
    replay.part.end_recording();
    replay.positions = state.tracking.positions;
    return toggled;
}

}  // namespace

void account_page(Host& host, const style::Theme& theme) {
    AccountEdit& edit = host.window().account;
    const AccountFields account = account_fields(host);
    if (!host.demo()) host.request_once(kSessionsKey, "/auth/sessions");
    if (auto answer = host.take_result(kAccountKey)) handle_account_answer(host, edit, std::move(*answer));
    if (const auto toggled = replayed_account_rows(host, theme, account)) toggle_dialog(edit, *toggled);
}

}  // namespace kestrava::settings
