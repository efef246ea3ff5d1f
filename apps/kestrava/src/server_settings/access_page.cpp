#include "server_settings/access_page.hpp"

#include <utility>
#include <variant>

#include <boost/json.hpp>
#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/json_fields.hpp"
#include "server_settings/window_loop.hpp"

namespace kestrava::server_settings {

namespace json = boost::json;

namespace {

std::string key_for(std::string_view prefix, Id guild) { return std::string(prefix) + guild.to_string(); }
std::string form_path(Id guild) { return "/guilds/" + guild.to_string() + "/member-verification?with_guild=false"; }

void save_member_verification(Host& host, Id guild, json::object body) {
    host.start_request(key_for("ss:member-verification-save:", guild), backend::HttpMethod::patch,
                       "/guilds/" + guild.to_string() + "/member-verification", json::value(std::move(body)));
}

// The stored form: none while loading or failed; null when the server has none (the service's 404).
std::optional<json::value> loaded_form(const PageView& view, Id guild) {
    const std::string key = key_for("ss:member-verification:", guild);
    const Answer* stored = view.host.result(key);
    if (stored && !*stored && stored->error().text.find("404") != std::string::npos) return json::value(nullptr);
    if (const json::value* form = loaded_or_status(view, key, form_path(guild))) return *form;
    return std::nullopt;
}

void save(const PageView& view, AccessState& state, const json::value& server, const AccessForm& saved) {
    const Id guild = view.draft.target_id;
    AccessSavePlan decided = build_access_save(server, saved, *state.edit);
    std::visit(
        [&]<class T>(T& plan) {
            if constexpr (std::is_same_v<T, AccessRefused>) {
                view.actions.push_back(act::Call{[message = plan.message](Host& host) {
                    host.push_toast(std::string(i18n::tr_runtime(message)), true);
                }});
            } else if constexpr (std::is_same_v<T, AccessUnchanged>) {
                state.edit = saved;
            } else if constexpr (std::is_same_v<T, AccessFormOnly>) {
                view.actions.push_back(act::Call{[guild, body = std::move(plan.body)](Host& host) mutable {
                    save_member_verification(host, guild, std::move(body));
                }});
            } else {
                state.pending_form_body = std::move(plan.body);
                view.actions.push_back(act::Call{[guild, features = std::move(plan.features)](Host& host) {
                    host.start_request(key_for("ss:access-features:", guild), backend::HttpMethod::patch,
                                       "/guilds/" + guild.to_string(), json::value(json::object{{"features", features}}));
                }});
            }
        },
        decided);
}

void queue_results(const PageView& view, AccessState& state) {
    const Id guild = view.draft.target_id;
    if (view.host.result(key_for("ss:access-features:", guild)))
        view.actions.push_back(act::Call{[guild, &state, body = state.pending_form_body](Host& host) {
            on_access_features_result(host, state, guild, body);
        }});
    if (view.host.result(key_for("ss:member-verification-save:", guild)))
        view.actions.push_back(act::Call{[guild](Host& host) { on_member_verification_saved(host, guild); }});
    if (view.host.result(key_for("ss:access-guild:", guild)))
        view.actions.push_back(act::Call{[guild, &state](Host& host) { on_access_guild_result(host, state, guild); }});
}

}  // namespace

void on_access_features_result(Host& host, AccessState& state, Id guild, std::optional<json::object> body) {
    auto taken = host.take_result(key_for("ss:access-features:", guild));
    if (!taken) return;
    if (!*taken) {
        host.push_toast(i18n::tr_args("Couldn't change how people join: {e}", {{"e", taken->error().text}}), true);
    } else {
        store_guild_answer(host, guild, std::move(**taken));
        if (body) save_member_verification(host, guild, std::move(*body));
        else state.edit.reset();
    }
    state.pending_form_body.reset();
}

void on_member_verification_saved(Host& host, Id guild) {
    auto taken = host.take_result(key_for("ss:member-verification-save:", guild));
    if (!taken) return;
    if (!*taken) {
        host.push_toast(i18n::tr_args("Couldn't save the join settings: {e}", {{"e", taken->error().text}}), true);
        return;
    }
    host.replace_result(key_for("ss:member-verification:", guild), std::move(**taken));
    host.start_request(key_for("ss:access-guild:", guild), backend::HttpMethod::get, "/guilds/" + guild.to_string());
}

void on_access_guild_result(Host& host, AccessState& state, Id guild) {
    auto taken = host.take_result(key_for("ss:access-guild:", guild));
    if (!taken) return;
    if (*taken) store_guild_answer(host, guild, std::move(**taken));
    state.edit.reset();
    state.pending_form_body.reset();
}

void access_page(const PageView& view, AccessState& state, std::uint64_t pass) {
    page_title(view.theme, i18n::marked("Access"));
    const Id guild = view.draft.target_id;
    view.draft.page_unsaved = view.draft.page_saving = false;
    if (newly_shown(state.drawn_in_pass, pass)) {
        const std::uint64_t drawn = state.drawn_in_pass;
        state = AccessState{};
        state.drawn_in_pass = drawn;
        // The form is read again on every visit; the old answer goes first so
        // that no edit is built from it.
        view.actions.push_back(act::Call{[guild](Host& host) {
            const std::string key = key_for("ss:member-verification:", guild);
            host.take_result(key);
            host.start_request(key, backend::HttpMethod::get, form_path(guild));
        }});
    }
    queue_results(view, state);
    const std::string server_key = key_for("ss:guild:", guild), server_path = "/guilds/" + guild.to_string();
    ensure_fetch(view.host, view.actions, server_key, server_path);
    const json::value* server = loaded_or_status(view, server_key, server_path);
    if (!server) return;
    const auto form = loaded_form(view, guild);
    if (!form) return;
    const AccessForm saved = access_from_json(*server, *form);
    const bool busy = state.pending_form_body ||
                      view.host.in_flight(key_for("ss:access-features:", guild)) ||
                      view.host.in_flight(key_for("ss:member-verification-save:", guild)) ||
                      view.host.in_flight(key_for("ss:access-guild:", guild));
    const json::value* features = fields::find(*server, "features");
    const bool community = features && features->is_array() &&
                           std::ranges::any_of(features->get_array(), [](const json::value& f) { return f == "COMMUNITY"; });
    if (!state.edit) state.edit = saved;
    join_form(view.theme, *state.edit, state.texts, !busy, community, std::min(view.width, ui::available_width()));
    const bool save_clicked = std::exchange(view.draft.page_save_clicked, false);
    const bool reset_clicked = std::exchange(view.draft.page_reset_clicked, false);
    if (*state.edit == saved) return;
    view.draft.page_unsaved = true;
    view.draft.page_saving = busy;
    if (reset_clicked) state.edit = saved;
    else if (save_clicked && !busy) save(view, state, *server, saved);
}

}  // namespace kestrava::server_settings
