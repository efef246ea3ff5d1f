#include "overlays/app_directory.hpp"

#include <algorithm>

#include <boost/json/object.hpp>

#include "discord/model/attachment.hpp"
#include "discord/model/origins.hpp"
#include "util/utf8.hpp"

namespace kestrava::overlays {

namespace {

const boost::json::object* object_at(const boost::json::value& value, std::string_view key) {
    const auto* object = value.if_object();
    const auto* found = object ? object->if_contains(key) : nullptr;
    return found ? found->if_object() : nullptr;
}

std::string form(std::string_view text) { return discord::model::ReactionEmoji::form_encode(text); }

}  // namespace

std::string app_id(const boost::json::value& app) {
    const auto* object = app.if_object();
    const auto* id = object ? object->if_contains("id") : nullptr;
    return id && id->is_string() ? std::string(id->as_string()) : std::string();
}

InstallParams install_params(const boost::json::value& app) {
    const boost::json::object* params = nullptr;
    if (const auto* types = object_at(app, "integration_types_config"))
        if (const auto* guild_type = types->if_contains("0"))
            params = object_at(*guild_type, "oauth2_install_params");
    if (!params) params = object_at(app, "install_params");
    InstallParams out{.scope = "bot applications.commands", .permissions = "0"};
    if (!params) return out;
    if (const auto* scopes = params->if_contains("scopes"); scopes && scopes->is_array() && !scopes->as_array().empty()) {
        std::string joined;
        for (const auto& scope : scopes->as_array()) {
            if (!scope.is_string()) continue;
            if (!joined.empty()) joined += ' ';
            joined += scope.as_string();
        }
        out.scope = std::move(joined);
    }
    if (const auto* permissions = params->if_contains("permissions"); permissions && permissions->is_string())
        out.permissions = std::string(permissions->as_string());
    return out;
}

SearchStep search_step(AppDirectoryState& state, double now) {
    const std::string trimmed(util::trim_white_space(state.query));
    if (trimmed == state.searched) return {};
    if (now - state.last_edit <= 0.4) return {.path = std::nullopt, .wait = true};
    state.searched = trimmed;
    if (trimmed.empty()) return {};
    std::string path = "/application-directory-static/search?query=" + form(trimmed) +
                       "&page=1&page_size=30&locale=en-GB";
    if (state.guild) path += "&guild_id=" + state.guild->to_string();
    return {.path = std::move(path), .wait = false};
}

std::string authorize_page(const boost::json::value& app, discord::model::Id guild) {
    const auto params = install_params(app);
    return std::string(discord::model::origins::web) + "/oauth2/authorize?client_id=" + app_id(app) +
           "&scope=" + form(params.scope) + "&permissions=" + params.permissions + "&guild_id=" + guild.to_string();
}

AddApp add_app(const boost::json::value& app, discord::model::Id guild) {
    const auto* object = app.if_object();
    if (const auto* custom = object ? object->if_contains("custom_install_url") : nullptr; custom && custom->is_string())
        return {.open_url = std::string(custom->as_string()), .request = std::nullopt};
    const auto params = install_params(app);
    boost::json::object body;
    body["permissions"] = params.permissions;
    body["authorize"] = true;
    body["guild_id"] = guild.to_string();
    body["integration_type"] = 0;
    return {.open_url = std::nullopt,
            .request = backend::Command::Request{
                .key = std::string(kDirectoryAuthorizeKey),
                .method = backend::HttpMethod::post,
                .path = "/oauth2/authorize?client_id=" + app_id(app) + "&scope=" + form(params.scope) +
                        "&integration_type=0",
                .body = boost::json::value(std::move(body))}};
}

AuthorizeOutcome authorize_answer(const backend::Outcome<boost::json::value>& answer, const AppDirectoryState& state) {
    if (answer) {
        if (!answer->is_object()) return {};
        return {.toast = "App added to the server.", .error = false, .open_url = std::nullopt};
    }
    AuthorizeOutcome out{.toast = "Couldn't add the app here (" + answer.error().text +
                                  "); opening Discord's page for it.",
                         .error = true,
                         .open_url = std::nullopt};
    if (state.selected && state.guild) out.open_url = authorize_page(*state.selected, *state.guild);
    return out;
}

ImVec2 directory_size(ImVec2 screen) {
    const auto side = [](float available, float low, float high) { return std::min(std::max(available - 96.0f, low), high); };
    return {side(screen.x, 360.0f, 860.0f), side(screen.y, 300.0f, 720.0f)};
}

}  // namespace kestrava::overlays
