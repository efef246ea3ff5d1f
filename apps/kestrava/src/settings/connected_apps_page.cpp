/*
 * Draws the connected accounts, the detection switch and one card per authorised app, redrawn each
 * frame from answers the host keeps under string keys. The token answer is turned into plain card
 * data, and a card reports only whether its button was clicked. Two clicks on the same card
 * confirm a removal; the armed id lives in the host's window state between frames. A confirmed app
 * leaves the kept answer at once, before the server replies, and a failed delete fetches the list
 * again to bring it back.
 */
#include "settings/connected_apps_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include <boost/json.hpp>

#include "discord/http/calls.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "settings/account_settings.hpp"
#include "settings/host.hpp"
#include "settings/settings_state.hpp"
#include "ui/colors.hpp"
#include "ui/narrowed_layout.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::settings {

namespace json = boost::json;

namespace {

constexpr std::string_view kTokensKey = "us:tokens";
constexpr std::string_view kDeleteKey = "us:token-delete";

// Takes a null object, so callers can pass on a failed lookup; a missing key and a value that is
// not a string both give an empty text.
std::string token_text(const json::object* object, std::string_view key) {
    const json::value* value = object ? object->if_contains(key) : nullptr;
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

void apps_gap(float height) { ImGui::Dummy({1, height}); }

// A framed card: name, description, the button, the permission count and one bullet per scope.
bool authorised_app_card(const style::Theme& theme, const AuthorisedApp& app, bool pending) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The frame's height is known only after the text is laid out, so the contents go to channel 1
    // and the frame later to channel 0, which the merge puts underneath. Drawn in plain order, the
    // fill would lie over the text.
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({top.x + 16, top.y + 16});
    ImGui::BeginGroup();
    // Measured with the label shown now, as the two labels differ in width; the 12 is the gap
    // between text and button. With a card 600 wide and a button of 100, the text ends at 472 and
    // the button spans 484 to 584, 16 short of the edge.
    const float button_space = ui::settings::button_width(pending ? i18n::marked("Click again to confirm")
                                                                  : i18n::marked("Deauthorise")) + 12;
    {
        ui::NarrowedLayout narrowed(top.x + width - 16 - button_space);
        ui::label(app.name, ui::family_font("medium", 16), theme.header_primary);
        if (!app.description.empty()) {
            apps_gap(4);
            ui::wrapped(app.description, ui::default_font(14), theme.text_normal);
        }
    }
    // An app granted nothing shows no count and no scope lines.
    if (!app.scopes.empty()) {
        apps_gap(6);
        ui::label(i18n::tr_count("{n} Permissions enabled", "n", app.scopes.size()),
                  ui::default_font(12), theme.text_muted);
        for (const auto& scope : app.scopes)
            ui::label("•  " + ui::settings::oauth_scope_text(scope), ui::default_font(14), theme.text_normal);
    }
    ImGui::EndGroup();
    // Taken from the group before the button is drawn, since the button would replace it as
    // ImGui's last item.
    const float bottom = ImGui::GetItemRectMax().y + 16;
    ImGui::SetCursorScreenPos({top.x + width - 16 - button_space + 12, top.y + 12});
    // Every card uses the same button labels, so the token's id keeps their ImGui IDs apart.
    ImGui::PushID(app.token_id.c_str());
    const bool clicked = ui::settings::button(theme, pending ? i18n::marked("Click again to confirm") : i18n::marked("Deauthorise"),
                                              ui::settings::SettingsButtonKind::danger)
                             .clicked;
    ImGui::PopID();
    list.ChannelsSetCurrent(0);
    list.AddRectFilled(top, {top.x + width, bottom}, ui::imgui(ui::Color32{12, 12, 11, 20}), 8);
    list.AddRect(top, {top.x + width, bottom}, ui::imgui(theme.border), 8, 0, 1);
    list.ChannelsMerge();
    ImGui::SetCursorScreenPos({top.x, bottom});
    // An item of no height at the card's bottom makes the layout count the whole card and puts the
    // next one below it.
    ImGui::Dummy({width, 0});
    return clicked;
}

void authorised_apps_section(Host& host, const style::Theme& theme) {
    ui::settings::section_heading(theme, 1, i18n::marked("Authorised Apps"));
    ui::wrapped(std::string(i18n::tr("These include third-party services you've given permission to access your Discord "
                                     "account. You can review what each app can do and revoke access anytime.")),
                ui::default_font(14), theme.text_muted);
    apps_gap(12);
    if (!host.demo()) host.request_once(kTokensKey, "/oauth2/tokens");
    // Only a failed delete needs work: its card was already removed when the click was confirmed,
    // so the list is asked for again. A successful one leaves nothing to change.
    if (auto deleted = host.take_result(kDeleteKey); deleted && !*deleted) {
        host.push_toast(i18n::tr_args("Couldn't deauthorise that app: {e}", {{"e", deleted->error().text}}), true);
        host.start_request(kTokensKey, backend::HttpMethod::get, "/oauth2/tokens");
    }
    const Answer* tokens = host.result(kTokensKey);
    if (tokens && !*tokens) {
        ui::wrapped(i18n::tr_args("Couldn't load your authorised apps: {e}", {{"e", tokens->error().text}}),
                    ui::default_font(14), theme.danger);
        return;
    }
    if (!tokens || !(*tokens)->is_array()) {
        // Demo mode sends no request, so a spinner there would wait for an answer that was never
        // asked for.
        if (!host.demo()) interaction_spinner(theme);
        return;
    }
    const auto apps = authorised_apps(**tokens);
    std::string& pending = host.window().pending_deauthorise;
    // The loop only notes the confirmed id; the answer is replaced after all cards are drawn.
    std::optional<std::string> confirmed;
    for (const auto& app : apps) {
        const bool waiting = !pending.empty() && pending == app.token_id;
        if (authorised_app_card(theme, app, waiting)) deauthorise_click(pending, app.token_id, confirmed);
        apps_gap(8);
    }
    if (confirmed) {
        // The shortened copy is built in full before it replaces the answer that `tokens` points
        // to. A confirmed id is never empty, so tokens without a text id are all kept.
        json::array kept;
        for (const auto& token : (*tokens)->get_array())
            if (token_text(token.if_object(), "id") != *confirmed) kept.push_back(token);
        host.replace_result(std::string(kTokensKey), json::value(std::move(kept)));
        pending.clear();
        host.start_request(kDeleteKey, backend::HttpMethod::del, "/oauth2/tokens/" + discord::http::percent_encode(*confirmed));
    }
    // `apps` was read before any removal in this frame, so after the last app is removed this line
    // first appears in the next frame.
    if (apps.empty()) {
        ui::label(std::string(i18n::tr("No apps are authorised.")), ui::default_font(14), theme.text_muted);
        apps_gap(12);
    }
}

}  // namespace

void deauthorise_click(std::string& pending, const std::string& id, std::optional<std::string>& confirmed) {
    // With nothing armed, a click on A arms A, a click on B moves the arming to B, and a second
    // click on B confirms B. `pending` stays set on confirmation and the caller clears it. The
    // test for empty keeps a row without an id from confirming itself.
    if (!pending.empty() && pending == id) confirmed = id;
    else pending = id;
}

std::vector<AuthorisedApp> authorised_apps(const json::value& tokens) {
    std::vector<AuthorisedApp> out;
    if (!tokens.is_array()) return out;
    for (const auto& token : tokens.get_array()) {
        const json::object* object = token.if_object();
        const json::value* application = object ? object->if_contains("application") : nullptr;
        const json::object* app = application ? application->if_object() : nullptr;
        // `object` and `app` may both be null here; such a token still gets an entry, with empty
        // texts and no scopes.
        AuthorisedApp entry{.token_id = token_text(object, "id"),
                            .name = app && app->contains("name") ? token_text(app, "name") : std::string(),
                            .description = token_text(app, "description"),
                            .scopes = {}};
        // Decided by whether the key is there, not by its value: a "name" that is present but
        // empty stays empty.
        if (!app || !app->contains("name")) entry.name = std::string(i18n::tr("Unknown app"));
        if (const json::value* scopes = object ? object->if_contains("scopes") : nullptr; scopes && scopes->is_array())
            for (const auto& scope : scopes->get_array())
                if (scope.is_string()) entry.scopes.emplace_back(scope.get_string());
        out.push_back(std::move(entry));
    }
    return out;
}

void connected_apps_page(Host& host, const style::Theme& theme) {
    // The Connections section draws its own heading, the page's first.
    ui::settings::track_section(0);
    host.connections_page(theme);
    // The switch is left out until the settings have arrived without an error, so it is not drawn
    // from a value that is not known yet.
    if (const Answer* settings = host.result(kSettingsKey); settings && *settings) {
        apps_gap(8);
        if (const auto flipped = ui::settings::row(theme, i18n::marked("Automatically detect accounts from other "
                                                                        "platforms on this computer"),
                                                   "", user_setting_bool(host, "detect_platform_accounts", true)))
            set_account_setting(host, "detect_platform_accounts", json::value(*flipped));
    }
    authorised_apps_section(host, theme);
}

}  // namespace kestrava::settings
