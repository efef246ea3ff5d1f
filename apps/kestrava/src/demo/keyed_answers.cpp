/*
 * Answers requests that carry a key, so that the demo runs without the service.
 * answer_keyed_request() tries its cases in order and the first match answers; what no case takes
 * is refused. Each answer goes out as a RequestDone event with the request's key, by which the
 * asker can match it. Account settings, notes and badge settings live in DemoState and carry over
 * from one request to the next, while the other answers are built anew from samples.
 */
#include "demo/keyed_answers.hpp"

#include <optional>
#include <utility>

#include <boost/json/object.hpp>

#include "i18n/i18n.hpp"
#include "demo/badge_answers.hpp"
#include "demo/forum_answers.hpp"
#include "demo/guild_page_answers.hpp"
#include "demo/message_filters.hpp"
#include "demo/run_context.hpp"
#include "demo/sample_stickers.hpp"
#include "demo/sample_users.hpp"

namespace kestrava::demo {
namespace {

namespace json = boost::json;

// The constants ending in a slash are compared as prefixes with an id after them; the others must
// equal the whole path.
constexpr std::string_view kRelationshipsPrefix = "/users/@me/relationships/";
constexpr std::string_view kSettingsProtoPath = "/users/@me/settings-proto/1";
constexpr std::string_view kConnectionsPath = "/users/@me/connections";
constexpr std::string_view kAccountSettingsPath = "/users/@me/settings";
constexpr std::string_view kNotesPrefix = "/users/@me/notes/";
constexpr std::string_view kInventoryPrefix = "/content-inventory/users/";
constexpr std::string_view kClanPath = "/users/@me/clan";
constexpr std::string_view kAckBulkPath = "/read-states/ack-bulk";

// The common error for what the demo cannot do. It also stands in when the store gives no result
// for settings, or when a note arrives without its text.
backend::Outcome<json::value> refused() { return std::unexpected(backend::Error::local(std::string(i18n::tr_runtime(kNeedsRealAccount)))); }

// Takes key and result by value so that callers can move them in; a request's key is spent after
// this.
void send_done(const backend::EventSink& sink, std::string key, backend::Outcome<json::value> result) {
    sink.send({backend::Event::RequestDone{std::move(key), std::move(result)}});
}

// Only the presence of "nickname" counts, so a null one, which clears the name, is a change too.
// Other relationship requests fall through to the later cases.
bool is_nickname_change(const backend::Command::Request& request) {
    if (!request.path.starts_with(kRelationshipsPrefix) || !request.body) return false;
    const auto* body = request.body->if_object();
    return body && body->contains("nickname");
}

// RequestDone with null, then the dispatch the service would send. The user
// id is the whole text after the path's last "/", as the path gives it.
void answer_nickname_change(backend::Command::Request request, const backend::EventSink& sink) {
    // Copied out of the path before parts of the request are moved away. The prefix check
    // guarantees that there is a slash to find.
    std::string user_id = request.path.substr(request.path.rfind('/') + 1);
    // No nickname in the body becomes JSON null in the dispatch.
    json::value nickname = request_nickname(std::move(request.body)).value_or(nullptr);
    send_done(sink, std::move(request.key), json::value(nullptr));
    dispatch(sink, "RELATIONSHIP_UPDATE",
             json::object{{"id", std::move(user_id)}, {"type", 1}, {"nickname", std::move(nickname)}});
}

// The same three users for any message and any emoji.
json::array reacting_users() { return {user(1001), user(1002), user(1003)}; }

// The settings after the request: a PATCH's members written over them.
backend::Outcome<json::value> account_settings(const backend::Command::Request& request, DemoState& state) {
    auto settings = state.account_settings.with([&](json::object& stored) {
        // An empty object means not yet filled, so the sample is written in on first use, whether
        // that is a read or a change.
        if (stored.empty()) stored = sample_account_settings();
        // Merges by top-level key: a PATCH of {"theme": "light"} leaves the other settings alone,
        // while a nested object such as friend_source_flags is replaced whole. A body that is not
        // an object changes nothing, and the settings are still returned.
        if (request.method == backend::HttpMethod::patch && request.body)
            if (const auto* changes = request.body->if_object())
                for (const auto& [key, value] : *changes) stored[key] = value;
        // Returns a copy, so the answer no longer refers to the stored object.
        return stored;
    });
    if (!settings) return refused();
    return json::value(std::move(*settings));
}

// A note as the service answers it: PUT keeps the body's "note"; GET gives the
// kept one, and no note is an unknown note.
backend::Outcome<json::value> note_answer(const backend::Command::Request& request, DemoState& state) {
    const std::string user_id = request.path.substr(kNotesPrefix.size());
    const bool put = request.method == backend::HttpMethod::put;
    const json::object* fields = request.body ? request.body->if_object() : nullptr;
    const json::value* body = fields ? fields->if_contains("note") : nullptr;
    // Refused before the store is touched; the dereference of body in the callback relies on this
    // check.
    if (put && !(body && body->is_string())) return refused();
    // Writing and reading back happen in one callback, so a PUT answers with the note just kept.
    // The result has two layers: the outer one says whether the store gave a result, the inner one
    // whether there is a note.
    const auto note = state.notes.with([&](json::object& notes) -> std::optional<json::string> {
        if (put) notes[user_id] = *body;
        const auto* kept = notes.if_contains(user_id);
        return kept && kept->is_string() ? std::optional(kept->as_string()) : std::nullopt;
    });
    // The service's own message, in its words.
    if (!note || !*note) return std::unexpected(backend::Error::local(i18n::verbatim("Unknown Note")));
    // An empty string is still a kept note and is answered as one, not as unknown.
    return json::value(json::object{{"user_id", "1000"}, {"note_user_id", user_id}, {"note", **note}});
}

// The recent activity of Marlow (1001): a track and a game; nobody else has any.
json::value outbox_answer(std::string_view path) {
    // Takes the text between the prefix and the next slash: "/content-inventory/users/1001/outbox"
    // gives "1001".
    const std::string_view user_id = path.substr(kInventoryPrefix.size(), path.find('/', kInventoryPrefix.size()) - kInventoryPrefix.size());
    json::array entries;
    // For other users the entries stay empty, which is a successful answer and not an error.
    if (user_id == "1001") {
        entries.push_back(json::object{
            {"id", "1300000000000000000"},
            {"extra", json::object{{"type", "listened_session_extra"},
                                   {"entries", json::array{json::object{{"media", json::object{
                                       {"title", "Harbour Lights"},
                                       {"external_id", "4demoTrack"},
                                       {"external_parent_id", "4demoAlbum"},
                                       {"artists", json::array{json::object{{"name", "The Tide Pool"}, {"external_id", "4demoArtist"}}}}}}}}}}},
            {"traits", json::array{}}});
        entries.push_back(json::object{
            {"id", "1299000000000000000"},
            {"extra", json::object{{"type", "played_game_extra"}, {"game_name", "Crab Builder"}}},
            {"traits", json::array{json::object{{"type", 1}, {"first_time", true}}}}});
    }
    return json::value(json::object{{"entries", std::move(entries)}});
}

// The Steam account shows its details: the service writes their values as strings.
json::object steam_row(json::object row) {
    // The row is taken by value and extended, so its common members come from the same helper as
    // those of the other connections.
    row["metadata_visibility"] = 1;
    row["metadata"] = json::object{{"created_at", "2015-06-11T09:30:00+00:00"},
                                   {"game_count", "1024"},
                                   {"item_count_tf2", "21"},
                                   {"item_count_dota2", "3"}};
    return row;
}

}  // namespace

json::array sample_connections() {
    // Returns an object and not a value, because steam_row() has to add members to it.
    const auto row = [](std::string_view type, std::string_view id, std::string_view name, int visibility) {
        return json::object{
            {"type", type}, {"id", id}, {"name", name}, {"visibility", visibility}, {"verified", true}};
    };
    return {row("epicgames", "e1", "CrabBuilder99", 1),
            row("roblox", "156", "builderman", 1),
            row("spotify", "demo-you", "You", 1),
            row("youtube", "UCdemo0000000000000000000", "You Tube", 0),
            steam_row(row("steam", "76561190000000000", "crabby", 1)),
            row("github", "9", "kestdev", 1)};
}

// Must not be empty: account_settings() takes an empty store as one that still needs these values.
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

// Each branch sends one RequestDone and returns. The view into request.path stays valid because
// the branches move only the key; the nickname case moves the whole request, and path is not used
// after it.
void answer_keyed_request(backend::Command::Request request, const backend::EventSink& sink, DemoState& state) {
    const std::string_view path = request.path;
    if (path == kAccountSettingsPath) {
        auto answer = account_settings(request, state);
        return send_done(sink, std::move(request.key), std::move(answer));
    }
    // Matches anywhere in the path and with any method, ahead of the cases below.
    if (path.find("/reactions/") != std::string_view::npos)
        return send_done(sink, std::move(request.key), json::value(reacting_users()));
    if (is_nickname_change(request)) return answer_nickname_change(std::move(request), sink);
    // Accepts the change without keeping it. Without a body the request runs on to the refusal at
    // the end.
    if (path == kSettingsProtoPath && request.body)
        return send_done(sink, std::move(request.key), json::value(json::object{}));
    // The key is moved in the same call that reads the request; that works because note_answer()
    // does not use the key.
    if (path.starts_with(kNotesPrefix)) return send_done(sink, std::move(request.key), note_answer(request, state));
    if (path.starts_with(kInventoryPrefix) && path.ends_with("/outbox"))
        return send_done(sink, std::move(request.key), outbox_answer(path));
    // The demo keeps read states in the store alone, as it takes AckMessage:
    // marking servers read succeeds, and the service answers it with no content.
    if (path == kAckBulkPath && request.method == backend::HttpMethod::post)
        return send_done(sink, std::move(request.key), json::value(nullptr));
    if (path == kClanPath && request.method == backend::HttpMethod::put && request.body)
        return send_done(sink, std::move(request.key), json::value(json::object{}));
    // nullopt means that the request is not for this helper, so the chain goes on; the same holds
    // for the guild page and forum helpers below.
    if (auto badges = badge_answer(request, state)) return send_done(sink, std::move(request.key), std::move(*badges));
    if (path == kConnectionsPath) return send_done(sink, std::move(request.key), json::value(sample_connections()));
    if (auto answer = guild_page_answer(request)) return send_done(sink, std::move(request.key), std::move(*answer));
    if (path.starts_with("/stickers/") || path == "/sticker-packs") {
        auto found = stickers(path);
        // The lookup fails with a text, which is wrapped here as a local error so that the asker
        // sees that reason and not the general refusal.
        if (!found) return send_done(sink, std::move(request.key), std::unexpected(backend::Error::local(found.error())));
        return send_done(sink, std::move(request.key), std::move(*found));
    }
    if (auto forum = forum_answer(request)) return send_done(sink, std::move(request.key), std::move(*forum));
    // Reached when no case matched, so the asker gets an error and is not left waiting.
    send_done(sink, std::move(request.key), refused());
}

// For a command of which only the key is needed: the asker gets the same error as for an unmatched
// request.
void refuse_keyed_command(std::string key, const backend::EventSink& sink) {
    send_done(sink, std::move(key), refused());
}

}  // namespace kestrava::demo
