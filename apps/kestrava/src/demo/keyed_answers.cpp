#include "demo/keyed_answers.hpp"

#include <optional>
#include <utility>

#include <boost/json/object.hpp>

#include "demo/forum_answers.hpp"
#include "demo/guild_page_answers.hpp"
#include "demo/message_filters.hpp"
#include "demo/run_context.hpp"
#include "demo/sample_stickers.hpp"
#include "demo/sample_users.hpp"

namespace kestrava::demo {
namespace {

namespace json = boost::json;

constexpr std::string_view kRelationshipsPrefix = "/users/@me/relationships/";
constexpr std::string_view kSettingsProtoPath = "/users/@me/settings-proto/1";
constexpr std::string_view kConnectionsPath = "/users/@me/connections";
constexpr std::string_view kAccountSettingsPath = "/users/@me/settings";

backend::Outcome<json::value> refused() { return std::unexpected(backend::Error::local(std::string(i18n::tr_runtime(kNeedsRealAccount)))); }

void send_done(const backend::EventSink& sink, std::string key, backend::Outcome<json::value> result) {
    sink.send({backend::Event::RequestDone{std::move(key), std::move(result)}});
}

bool is_nickname_change(const backend::Command::Request& request) {
    if (!request.path.starts_with(kRelationshipsPrefix) || !request.body) return false;
    const auto* body = request.body->if_object();
    return body && body->contains("nickname");
}

// RequestDone with null, then the dispatch the service would send. The user
// id is the whole text after the path's last "/", as the path gives it.
void answer_nickname_change(backend::Command::Request request, const backend::EventSink& sink) {
    std::string user_id = request.path.substr(request.path.rfind('/') + 1);
    json::value nickname = request_nickname(std::move(request.body)).value_or(nullptr);
    send_done(sink, std::move(request.key), json::value(nullptr));
    dispatch(sink, "RELATIONSHIP_UPDATE",
             json::object{{"id", std::move(user_id)}, {"type", 1}, {"nickname", std::move(nickname)}});
}

json::array reacting_users() { return {user(1001), user(1002), user(1003)}; }

// The settings after the request: a PATCH's members written over them.
backend::Outcome<json::value> account_settings(const backend::Command::Request& request, DemoState& state) {
    auto settings = state.account_settings.with([&](json::object& stored) {
        if (stored.empty()) stored = sample_account_settings();
        if (request.method == backend::HttpMethod::patch && request.body)
            if (const auto* changes = request.body->if_object())
                for (const auto& [key, value] : *changes) stored[key] = value;
        return stored;
    });
    if (!settings) return refused();
    return json::value(std::move(*settings));
}

}  // namespace

json::array sample_connections() {
    const auto row = [](std::string_view type, std::string_view id, std::string_view name, int visibility) {
        return json::object{
            {"type", type}, {"id", id}, {"name", name}, {"visibility", visibility}, {"verified", true}};
    };
    return {row("epicgames", "e1", "CrabBuilder99", 1),
            row("roblox", "156", "builderman", 1),
            row("spotify", "demo-you", "You", 1),
            row("youtube", "UCdemo0000000000000000000", "You Tube", 0),
            row("steam", "76561190000000000", "crabby", 1),
            row("github", "9", "kestdev", 1)};
}

json::object sample_account_settings() {
    return {{"locale", "en-US"},
            {"theme", "dark"},
            {"animate_emoji", true},
            {"animate_stickers", 0},
            {"developer_mode", false},
            {"inline_embed_media", true},
            {"inline_attachment_media", true},
            {"render_embeds", true},
            {"render_reactions", true},
            {"show_current_game", true},
            {"message_display_compact", false},
            {"convert_emoticons", true},
            {"explicit_content_filter", 1},
            {"friend_source_flags", json::object{{"all", true}}}};
}

void answer_keyed_request(backend::Command::Request request, const backend::EventSink& sink, DemoState& state) {
    const std::string_view path = request.path;
    if (path == kAccountSettingsPath) {
        auto answer = account_settings(request, state);
        return send_done(sink, std::move(request.key), std::move(answer));
    }
    if (path.find("/reactions/") != std::string_view::npos)
        return send_done(sink, std::move(request.key), json::value(reacting_users()));
    if (is_nickname_change(request)) return answer_nickname_change(std::move(request), sink);
    if (path == kSettingsProtoPath && request.body)
        return send_done(sink, std::move(request.key), json::value(json::object{}));
    if (path == kConnectionsPath) return send_done(sink, std::move(request.key), json::value(sample_connections()));
    if (auto answer = guild_page_answer(request)) return send_done(sink, std::move(request.key), std::move(*answer));
    if (path.starts_with("/stickers/") || path == "/sticker-packs") {
        auto found = stickers(path);
        if (!found) return send_done(sink, std::move(request.key), std::unexpected(backend::Error::local(found.error())));
        return send_done(sink, std::move(request.key), std::move(*found));
    }
    if (auto forum = forum_answer(request)) return send_done(sink, std::move(request.key), std::move(*forum));
    send_done(sink, std::move(request.key), refused());
}

void refuse_keyed_command(std::string key, const backend::EventSink& sink) {
    send_done(sink, std::move(key), refused());
}

}  // namespace kestrava::demo
