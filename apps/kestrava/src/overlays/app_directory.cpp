/*
 * Reads the application directory's JSON answers and builds the searches, addresses and requests
 * that follow from them. The readers accept any shape: what is missing or of the wrong type
 * becomes an empty text, a null, an empty list or a default. A JsonRefs list points into the
 * answer it was read from, so that answer must stay alive and unchanged while the list is used.
 * install_params supplies both add_app's request and authorize_url, the web page that
 * authorize_answer falls back on when the request failed.
 */
#include "overlays/app_directory.hpp"

#include <algorithm>
#include <cstdint>

#include <boost/json/object.hpp>

#include "discord/model/attachment.hpp"
#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "ui/image_url.hpp"
#include "util/utf8.hpp"

namespace kestrava::overlays {

namespace {

// Null covers three cases alike: `value` is no object, the key is missing, or what it holds is no
// object. The pointer leads into `value`.
const boost::json::object* object_at(const boost::json::value& value, std::string_view key) {
    const auto* object = value.if_object();
    const auto* found = object ? object->if_contains(key) : nullptr;
    return found ? found->if_object() : nullptr;
}

std::string form(std::string_view text) { return discord::model::ReactionEmoji::form_encode(text); }

}  // namespace

// Only texts count: an id sent as a number reads as empty, just like a missing one.
std::string app_text(const boost::json::value& app, std::string_view key) {
    const auto* object = app.if_object();
    const auto* found = object ? object->if_contains(key) : nullptr;
    return found && found->is_string() ? std::string(found->as_string()) : std::string();
}

std::string app_id(const boost::json::value& app) { return app_text(app, "id"); }

std::string tile_description(const boost::json::value& app) {
    std::string line = app_text(app, "description");
    if (const auto end = line.find('\n'); end != std::string::npos) line.resize(end);
    // The cut at the line feed leaves the carriage return of a Windows line end: "Plays
    // music.\r\nMore" becomes "Plays music.".
    if (line.ends_with('\r')) line.pop_back();
    return std::string(util::utf8_prefix(line, 110));
}

std::optional<std::string> app_icon_url(const boost::json::value& app) {
    const auto id = app_id(app), icon = app_text(app, "icon");
    if (id.empty() || icon.empty()) return std::nullopt;
    return ui::cdn_prefix() + "app-icons/" + id + "/" + icon + ".png?size=64";
}

JsonRefs search_apps(const boost::json::value& answer) {
    // Static because pointers to it are handed out and must outlast the call.
    static const boost::json::value null_value;
    JsonRefs apps;
    const auto* object = answer.if_object();
    const auto* results = object ? object->if_contains("results") : nullptr;
    if (!results || !results->is_array()) return apps;
    for (const auto& entry : results->as_array()) {
        const auto* fields = entry.if_object();
        const auto* type = fields ? fields->if_contains("type") : nullptr;
        // Boost.JSON can hold a whole number as signed or unsigned, so both kinds are compared.
        // Results of another type are left out.
        const bool app = type && ((type->is_int64() && type->as_int64() == 1) || (type->is_uint64() && type->as_uint64() == 1));
        if (!app) continue;
        const auto* data = fields->if_contains("data");
        // An app without data stays in the list as a JSON null, so no entry is a null pointer and
        // the readers see an empty app.
        apps.push_back(data ? data : &null_value);
    }
    return apps;
}

JsonRefs collections(const boost::json::value& answer) {
    JsonRefs out;
    if (const auto* list = answer.if_array())
        for (const auto& collection : *list) out.push_back(&collection);
    return out;
}

JsonRefs directory_applications(const boost::json::value& collection) {
    JsonRefs apps;
    const auto* object = collection.if_object();
    const auto* items = object ? object->if_contains("application_directory_collection_items") : nullptr;
    if (!items || !items->is_array()) return apps;
    for (const auto& item : items->as_array()) {
        const auto* fields = item.if_object();
        const auto* app = fields ? fields->if_contains("application") : nullptr;
        const auto* app_fields = app ? app->if_object() : nullptr;
        const auto* id = app_fields ? app_fields->if_contains("id") : nullptr;
        // An item is kept only if its application has a text id, since the install addresses are
        // built from it.
        if (id && id->is_string()) apps.push_back(app);
    }
    return apps;
}

std::int64_t position_key(const boost::json::value& value) {
    const auto* object = value.if_object();
    const auto* position = object ? object->if_contains("position") : nullptr;
    if (!position) return 0;
    if (position->is_int64()) return position->as_int64();
    // Larger values would not fit the signed result. They count as 0, like fractions, texts and
    // missing positions.
    if (position->is_uint64() && position->as_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(position->as_uint64());
    return 0;
}

void sort_by_position(JsonRefs& values) {
    // Stable, so equal positions keep the answer's order. Positions 2, missing, 1 end up as
    // missing, 1, 2. Each pointer is dereferenced and must not be null.
    std::ranges::stable_sort(values, {}, [](const boost::json::value* v) { return position_key(*v); });
}

AppInstallParams install_params(const boost::json::value& app) {
    const boost::json::object* params = nullptr;
    // The entry under "0" goes first, matching the integration type 0 that add_app asks for. The
    // app's general install_params count only when that entry has none.
    if (const auto* types = object_at(app, "integration_types_config"))
        if (const auto* guild_type = types->if_contains("0"))
            params = object_at(*guild_type, "oauth2_install_params");
    if (!params) params = object_at(app, "install_params");
    // Scope and permissions are replaced separately, so an app that gives only one of them keeps
    // the default for the other.
    AppInstallParams out{.scope = "bot applications.commands", .permissions = "0"};
    if (!params) return out;
    if (const auto* scopes = params->if_contains("scopes"); scopes && scopes->is_array()) {
        std::string joined;
        for (const auto& scope : scopes->as_array()) {
            // Entries that are not texts are skipped without leaving a gap: ["bot", 5, "identify"]
            // gives "bot identify".
            if (!scope.is_string()) continue;
            if (!joined.empty()) joined += ' ';
            joined += scope.as_string();
        }
        // A list without one text scope keeps the default.
        if (!joined.empty()) out.scope = std::move(joined);
    }
    if (const auto* permissions = params->if_contains("permissions"); permissions && permissions->is_string())
        out.permissions = std::string(permissions->as_string());
    return out;
}

SearchStep search_step(AppDirectoryState& state, double now) {
    const std::string trimmed(util::trim_white_space(state.query));
    // Compared after trimming, so added blanks at either end start no new search.
    if (trimmed == state.sent_query) return {};
    // Waits until typing has paused for more than 0.4: after an edit at 10.0 a call at 10.3 still
    // waits and one at 10.5 searches.
    if (now - state.edited_at <= 0.4) return {.path = std::nullopt, .wait = true};
    // Noted before the test for an empty text, so that clearing the field counts as handled and
    // typing the old words again searches anew.
    state.sent_query = trimmed;
    if (trimmed.empty()) return {};
    std::string path = "/application-directory-static/search?query=" + form(trimmed) +
                       "&page=1&page_size=30&locale=en-GB";
    if (state.guild) path += "&guild_id=" + state.guild->to_string();
    return {.path = std::move(path), .wait = false};
}

std::string authorize_url(const boost::json::value& app, discord::model::Id guild) {
    const auto params = install_params(app);
    return std::string(discord::model::origins::web) + "/oauth2/authorize?client_id=" + app_id(app) +
           "&scope=" + form(params.scope) + "&permissions=" + params.permissions + "&guild_id=" + guild.to_string();
}

AddApp add_app(const boost::json::value& app, discord::model::Id guild) {
    const auto* object = app.if_object();
    // An app's own install address takes precedence and is only opened; no request is made then.
    // Exactly one of the two results is set.
    if (const auto* custom = object ? object->if_contains("custom_install_url") : nullptr; custom && custom->is_string())
        return {.open_url = std::string(custom->as_string()), .request = std::nullopt};
    const auto params = install_params(app);
    boost::json::object body;
    body["permissions"] = params.permissions;
    body["authorize"] = true;
    body["guild_id"] = guild.to_string();
    // Has to agree with the integration_type in the path below.
    body["integration_type"] = 0;
    return {.open_url = std::nullopt,
            .request = backend::Command::Request{
                .key = std::string(kDirectoryAuthorizeKey),
                .method = backend::HttpMethod::post,
                .path = "/oauth2/authorize?client_id=" + app_id(app) + "&scope=" + form(params.scope) +
                        "&integration_type=0",
                .body = boost::json::value(std::move(body))}};
}

AuthorizeOutcome authorize_answer(const backend::Outcome<boost::json::value>& answer,
                                  const std::optional<PendingAuthorization>& pending, bool app_page_shown) {
    if (answer) {
        // A success whose body is no object yields an empty outcome, without a toast.
        if (!answer->is_object()) return {};
        return {.toast = std::string(i18n::tr("App added to the server.")), .error = false, .open_url = std::nullopt};
    }
    AuthorizeOutcome out{.toast = i18n::tr_args("Couldn't add the app here ({e}); opening Discord's page for it.",
                                                {{"e", std::string(i18n::tr_runtime(answer.error().text))}}),
                         .error = true,
                         .open_url = std::nullopt};
    // The web page is offered only while the app's page is still shown, so a late failure opens
    // nothing once the user has moved on.
    if (pending && app_page_shown) out.open_url = authorize_url(pending->app, pending->guild);
    return out;
}

ImVec2 directory_size(ImVec2 screen) {
    // Keeps 96 free in each direction within the limits: a screen of 1920 × 700 gives 860 × 604.
    // The lower limit wins on small screens, so a width of 400 leaves 304 and is raised to 360.
    const auto side = [](float available, float low, float high) { return std::min(std::max(available - 96.0f, low), high); };
    return {side(screen.x, 360.0f, 860.0f), side(screen.y, 300.0f, 720.0f)};
}

}  // namespace kestrava::overlays
