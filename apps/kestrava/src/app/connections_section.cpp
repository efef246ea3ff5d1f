#include "app/connections_section.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <imgui/imgui.h>

#include "app/app.hpp"
#include "app/app_log.hpp"
#include "app/frame_steps.hpp"
#include "app/host_dialog.hpp"
#include "connections/account_card.hpp"
#include "connections/dialogs.hpp"
#include "connections/linking.hpp"
#include "connections/providers.hpp"
#include "discord/http/errors.hpp"
#include "hosts/connection_commands.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "util/utf8.hpp"
#include "ui/modal.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::app {
namespace {

namespace json = boost::json;
using connections::ConnectionsState;
using ui::Color32;

constexpr float kDialogWidth = 440;

std::string general_error(const json::value& body) { return discord::http::error_message(body); }

constexpr std::string_view kReloadKey = "conn:reload";

// A refused change is undone by the service's list, fetched beside the shown
// one so the page keeps its height (and its scroll) until the answer replaces it.
void take_simple(App& app, std::string_view key, std::string_view failure, bool refetch_on_error) {
    auto result = app.take_result(key);
    if (!result || *result) return;
    app.push_toast(i18n::tr_args(failure, {{"e", result->error().text}}), true);
    if (refetch_on_error) app.start_request(kReloadKey, backend::HttpMethod::get, "/users/@me/connections");
}

void take_reload(App& app) {
    auto result = app.take_result(kReloadKey);
    if (!result) return;
    if (*result && (*result)->is_array()) app.replace_result(std::string(hosts::kConnectionsKey), std::move(**result));
    else app.take_result(hosts::kConnectionsKey);
}

void take_authorize(App& app, ConnectionsState& state, const connections::LinkableProvider& provider) {
    auto result = app.take_result("conn:auth:" + std::string(provider.type));
    if (!result) return;
    const std::string name(provider.name);
    if (!*result) {
        if (provider.type == "bluesky") {
            log().info("connections: bluesky authorize failed: {}", result->error().text);
            if (state.handle_dialog) {
                state.handle_dialog->error = std::string(i18n::tr("An unknown error occurred. Maybe check your handle?"));
                state.handle_dialog->busy = false;
            }
            return;
        }
        app.push_toast(i18n::tr_args("Couldn't connect {name}: {e}", {{"name", name}, {"e", result->error().text}}), true);
        return;
    }
    const auto url = connections::sign_in_url(**result);
    if (!url) {
        app.push_toast(i18n::tr_args("Discord didn't say where to sign in to {name}.", {{"name", name}}), true);
        return;
    }
    if (auto sent_state = connections::query_value(*url, "state"))
        connections::PENDING_STATES().insert(std::move(*sent_state), app.now());
    app.open_link(*url);
    if (provider.type == "bluesky") state.handle_dialog.reset();
}

void take_domain(App& app, ConnectionsState& state) {
    auto result = app.take_result("conn:domain");
    if (!result || !state.domain_dialog) return;
    auto& dialog = *state.domain_dialog;
    dialog.busy = false;
    if (!*result) {
        dialog.error = result->error().text;
        return;
    }
    const auto outcome = connections::domain_outcome(**result, dialog.proof.has_value(), general_error);
    switch (outcome.kind) {
        case connections::DomainOutcome::Kind::verified:
            state.domain_dialog.reset();
            app.take_result(hosts::kConnectionsKey);
            return;
        case connections::DomainOutcome::Kind::proof:
            dialog.proof = outcome.text;
            dialog.error.reset();
            return;
        case connections::DomainOutcome::Kind::error: dialog.error = outcome.text; return;
    }
}

}  // namespace

void take_connection_answers(App& app, ConnectionsState& state) {
    take_simple(app, "us:conn-patch", i18n::marked("Couldn't change that connection: {e}"), true);
    for (const auto& provider : connections::LINKABLE_PROVIDERS) take_authorize(app, state, provider);
    take_simple(app, "conn:callback", i18n::marked("Couldn't finish linking that account: {e}"), false);
    take_simple(app, "conn:delete", i18n::marked("Couldn't unlink that account: {e}"), true);
    take_simple(app, "conn:refresh", i18n::marked("Couldn't refresh that connection: {e}"), false);
    take_domain(app, state);
    take_reload(app);
}

namespace {

// The entry point's address for a provider that has one, when the service gave it.
std::optional<std::string> entry_point(App& app, std::string_view application_id) {
    const RequestResult* apps = app.result("conn:apps");
    if (!apps || !*apps || !(*apps)->is_array()) return std::nullopt;
    for (const auto& element : (*apps)->get_array()) {
        if (!element.is_object()) continue;
        const auto* id = element.get_object().if_contains("id");
        if (!id || !id->is_string() || id->get_string() != application_id) continue;
        const auto* url = element.get_object().if_contains("connection_entrypoint_url");
        if (url && url->is_string() && url->get_string().starts_with("https://")) return std::string(url->get_string());
        return std::nullopt;
    }
    return std::nullopt;
}

void act_on_tile(App& app, ConnectionsState& state, const connections::LinkableProvider& provider) {
    using connections::LinkMethod;
    switch (provider.method) {
        case LinkMethod::Handle: state.handle_dialog = connections::HandleDialog{}; return;
        case LinkMethod::Domain: state.domain_dialog = connections::DomainDialog{}; return;
        case LinkMethod::EntryPoint:
            if (const auto url = entry_point(app, provider.application_id)) {
                app.open_link(*url);
                return;
            }
            [[fallthrough]];
        case LinkMethod::OAuth: start_authorize(app, provider.type, std::nullopt); return;
    }
}

void tiles(App& app, ConnectionsState& state) {
    const float width = ui::available_width();
    const auto grid = connections::tile_grid(width);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::Dummy({width, grid.height});
    auto& list = *ImGui::GetWindowDrawList();
    const connections::LinkableProvider* clicked = nullptr;
    for (std::size_t i = 0; i < connections::LINKABLE_PROVIDERS.size(); ++i) {
        const auto& provider = connections::LINKABLE_PROVIDERS[i];
        const ImVec2 min{origin.x + static_cast<float>(i % grid.columns) * 52,
                         origin.y + static_cast<float>(i / grid.columns) * 53};
        const ImVec2 max{min.x + 44, min.y + 44};
        const std::string id = "conn_add" + std::string(provider.type);
        const ui::Response r = ui::interact(min, max, ImGui::GetID(id.c_str()), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        list.AddRectFilled(min, max, ui::imgui(r.hovered ? Color32{0x20, 0x1E, 0x1D, 0x33} : Color32{0x13, 0x12, 0x11, 0x1F}), 8);
        list.AddRect({min.x + 0.5f, min.y + 0.5f}, {max.x - 0.5f, max.y - 0.5f}, ui::imgui(Color32{6, 6, 6, 10}), 8);
        const ImVec2 c = r.center();
        connections::paint_picture(list, connections::provider_logo(provider.type), {c.x - 14, c.y - 14},
                                   {c.x + 14, c.y + 14});
        ui::tooltip_text_on_hover(r, connections::provider_name(provider.type));
        if (r.clicked) clicked = &provider;
    }
    if (clicked) act_on_tile(app, state, *clicked);
}

std::string text_of(const json::value& entry, std::string_view key) {
    const auto* value = entry.is_object() ? entry.get_object().if_contains(key) : nullptr;
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

void account_frame(App& app, ConnectionsState& state, const style::Theme& theme, const json::value& entry,
                   std::optional<connections::PendingConnectionChange>& change) {
    const std::string type = text_of(entry, "type"), id = text_of(entry, "id"), name = text_of(entry, "name");
    const auto* revoked = entry.is_object() ? entry.get_object().if_contains("revoked") : nullptr;
    const auto* metadata = entry.is_object() ? entry.get_object().if_contains("metadata") : nullptr;
    const auto details = revoked && revoked->is_bool() && revoked->get_bool() ? std::vector<std::string>{}
                                                                               : connections::detail_lines(metadata);
    const std::string provider = connections::provider_name(type);
    const ImVec2 frame_min = ImGui::GetCursorScreenPos();
    const float width = ui::available_width();
    auto& draw = *ImGui::GetWindowDrawList();
    draw.ChannelsSplit(2);
    draw.ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos({frame_min.x + 17, frame_min.y + 17});
    ImGui::BeginGroup();
    connections::AccountCardSlots slots{state.pending_disconnect, change};
    connections::account_card({.type = type,
                               .name = name,
                               .id = id,
                               .provider = provider,
                               .details = details,
                               .account = entry,
                               .theme = theme,
                               .width = width - 34},
                              slots);
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + 17;
    draw.ChannelsSetCurrent(0);
    draw.AddRectFilled(frame_min, {frame_min.x + width, bottom}, ui::imgui(Color32{0x13, 0x12, 0x11, 0x1F}), 8);
    draw.AddRect(frame_min, {frame_min.x + width, bottom}, ui::imgui(theme.border), 8, 0, 1);
    draw.ChannelsMerge();
    ImGui::SetCursorScreenPos({frame_min.x, bottom});
    ImGui::Dummy({width, 24});
    if (slots.refresh) start_refresh(app, type, id);
}

void accounts(App& app, ConnectionsState& state, const style::Theme& theme,
              std::optional<connections::PendingConnectionChange>& change) {
    const RequestResult* cached = app.result(hosts::kConnectionsKey);
    if (cached && !*cached) {
        ImGui::Dummy({1, 32});
        ui::wrapped(i18n::tr_args("Couldn't load your connections: {e}", {{"e", cached->error().text}}),
                    ui::default_font(14), theme.danger);
        return;
    }
    if (!cached || !(*cached)->is_array()) {
        ImGui::Dummy({1, 32});
        ui::settings::loading_spinner(theme, ImGui::GetFrameHeight(), false);
        return;
    }
    const json::array list = (*cached)->get_array();  // the frame may change the cached list
    if (list.empty()) return;
    ImGui::Dummy({1, 32});
    ui::label(i18n::tr_count("{n} connections", "n", list.size()),
              ui::family_font("bold", 16), theme.header_primary);
    ImGui::Dummy({1, 24});
    if (app.prefs().streamer_mode && app.prefs().streamer_hide_personal) {
        ui::label(std::string(i18n::tr("Hidden while Streamer Mode is on.")), ui::default_font(14), theme.text_muted);
        return;
    }
    for (const auto& entry : list) account_frame(app, state, theme, entry, change);
}

void apply_change(App& app, const connections::PendingConnectionChange& change) {
    if (const RequestResult* cached = app.result(hosts::kConnectionsKey); cached && *cached && (*cached)->is_array()) {
        json::value list = **cached;
        connections::apply_change(list, change.type, change.id, change.body);
        app.replace_result(std::string(hosts::kConnectionsKey), std::move(list));
    }
    app.start_request("us:conn-patch", backend::HttpMethod::patch, connections::account_path(change.type, change.id),
                      change.body);
}

// The connection dialogs' frame: a tighter, fainter shadow than other dialogs' and a fixed outline.
const ui::ModalLayout kConnectionDialogLayout{.height = std::nullopt,
                                              .padding = {24, 24},
                                              .backdrop_alpha = 140,
                                              .shadow = true,
                                              .shadow_offset = 4,
                                              .shadow_blur = 8,
                                              .shadow_alpha = 0x29};

ui::ModalColours connection_dialog_colours(const style::Theme& theme) {
    return {.fill = ui::modal_colours(theme).fill, .border = ui::imgui(Color32{0x1D, 0x1D, 0x1E, 0x33})};
}

void unlink_confirmation(App& app, ConnectionsState& state, const style::Theme& theme) {
    if (!state.pending_disconnect) return;
    const auto disconnect = *state.pending_disconnect;
    connections::UnlinkReport report;
    const bool backdrop = ui::modal_dialog_frame("conn_unlink_modal", connection_dialog_colours(theme), kDialogWidth, [&](float w) {
        report = connections::unlink_dialog(theme, connections::provider_name(disconnect.type), w);
    }, kConnectionDialogLayout);
    if (report.unlink) {
        app.start_request("conn:delete", backend::HttpMethod::del, connections::account_path(disconnect.type, disconnect.id));
        if (const RequestResult* cached = app.result(hosts::kConnectionsKey); cached && *cached && (*cached)->is_array()) {
            json::value list = **cached;
            connections::remove_account(list, disconnect.type, disconnect.id);
            app.replace_result(std::string(hosts::kConnectionsKey), std::move(list));
        }
    }
    if (report.cancel || report.unlink || backdrop || ui::escape_pressed()) state.pending_disconnect.reset();
}

void bluesky_dialog(App& app, ConnectionsState& state, const style::Theme& theme) {
    if (!state.handle_dialog) return;
    auto& dialog = *state.handle_dialog;
    const bool valid = connections::looks_like_handle(dialog.handle);
    connections::HandleReport report;
    const bool backdrop = ui::modal_dialog_frame("conn_handle_modal", connection_dialog_colours(theme), kDialogWidth, [&](float w) {
        report = connections::handle_dialog(theme, dialog.handle, dialog.error, dialog.busy, valid, w);
    }, kConnectionDialogLayout);
    if (report.next) {
        start_authorize(app, "bluesky", util::trim_white_space(dialog.handle));
        dialog.error.reset();
        dialog.busy = true;
    } else if (report.cancel || backdrop || ui::escape_pressed()) {
        state.handle_dialog.reset();
    }
}

void domain_dialog(App& app, ConnectionsState& state, const style::Theme& theme) {
    if (!state.domain_dialog) return;
    auto& dialog = *state.domain_dialog;
    connections::DomainReport report;
    const bool backdrop = ui::modal_dialog_frame("conn_domain_modal", connection_dialog_colours(theme), kDialogWidth, [&](float w) {
        report = connections::domain_dialog(theme, dialog.domain, dialog.proof, dialog.use_https, dialog.error, dialog.busy, w);
    }, kConnectionDialogLayout);
    if (report.switch_method) {
        dialog.use_https = !dialog.use_https;
        dialog.error.reset();
    }
    if (report.submit) submit_domain(app, dialog);
    if (report.cancel || backdrop || ui::escape_pressed()) state.domain_dialog.reset();
}

}  // namespace

void submit_domain(App& app, connections::DomainDialog& dialog) {
    const std::string domain = connections::normalised_domain(dialog.domain);
    if (domain.empty()) {
        dialog.error = std::string(i18n::tr("This field is required."));
        return;
    }
    dialog.busy = true;
    dialog.error.reset();
    app.take_result("conn:domain");
    app.command_once("conn:domain", {backend::Command::RequestWithStatus{.key = "conn:domain",
                                                                         .method = backend::HttpMethod::post,
                                                                         .path = "/users/@me/connections/domain/" +
                                                                                 connections::form_urlencode(domain),
                                                                         .body = json::object{}}});
}

void start_refresh(App& app, std::string_view type, std::string_view id) {
    app.start_request("conn:refresh", backend::HttpMethod::post, connections::account_path(type, id) + "/refresh");
}

void start_authorize(App& app, std::string_view type, std::optional<std::string_view> handle) {
    auto request = connections::authorize_request(type, handle);
    app.start_request(request.key, backend::HttpMethod::get, std::move(request.path));
}

bool connections_dialog_open(App& app) {
    const auto& state = app.friends().connections;
    return state.pending_disconnect || state.handle_dialog || state.domain_dialog;
}

void connections_section(App& app, const style::Theme& theme) {
    ConnectionsState& state = app.friends().connections;
    take_connection_answers(app, state);
    ui::label(std::string(i18n::tr("Connections")), ui::family_font("medium", 24), theme.header_primary);
    ImGui::Dummy({1, 4});
    ui::wrapped(std::string(i18n::tr("These are accounts from other platforms. Connecting them here can unlock new "
                                     "features on Discord, like the ability to share what you're currently listening "
                                     "to, get paid safely and securely, and more.")),
                ui::default_font(14), theme.text_muted);
    ImGui::Dummy({1, 29});
    ui::label(std::string(i18n::tr("Add a new connection")), ui::family_font("medium", 16), theme.header_primary);
    ImGui::Dummy({1, 16});
    tiles(app, state);
    if (!app.demo()) app.request_once("conn:apps", connections::app_id_query());
    // The list is fetched whenever it is missing (dropped after a change, say).
    app.request_once(hosts::kConnectionsKey, "/users/@me/connections");
    std::optional<connections::PendingConnectionChange> change;
    accounts(app, state, theme, change);
    if (change) apply_change(app, *change);
    unlink_confirmation(app, state, theme);
    bluesky_dialog(app, state, theme);
    domain_dialog(app, state, theme);
}

}  // namespace kestrava::app
