/*
 * Answers a forum's thread search and the making of a post, using a fixed table of sample posts.
 * The forum id and the rest of the path are cut out first; the rest then chooses between a page
 * filtered by the query and a new thread built from the body. Ids are computed backwards from one
 * fixed moment, so answers do not depend on the clock. Nothing is kept: a post that was made does
 * not appear in a later search.
 */
#include "demo/forum_answers.hpp"

#include <charconv>
#include <cstdint>
#include <string>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "demo/sample_ready.hpp"
#include "demo/sample_users.hpp"

namespace kestrava::demo {

namespace {

namespace json = boost::json;

// The sample world's "now" (2026-12-18 13:00 UTC) as a message id, and ids `minutes` before it.
constexpr std::uint64_t kNowId = 1583468878233600000ull;
// An id holds its time in milliseconds above the low 22 bits, so going back one minute subtracts
// 60,000 shifted left by 22, which is 251,658,240,000. The multiplication binds before the shift.
// The low bits stay those of kNowId.
std::string id_before(std::uint64_t minutes) { return std::to_string(kNowId - (minutes * 60'000ull << 22)); }

struct SamplePost {
    // Also gives the thread's id, so two posts with the same value here would share an id.
    std::uint64_t created_minutes_ago;
    std::uint64_t active_minutes_ago;
    const char* name;
    const char* content;
    std::uint64_t author;
    // An initializer_list only refers to its elements. They live as long as the static table in
    // sample_page(), so use posts by reference from there; a list kept from a shorter-lived table
    // would dangle.
    std::initializer_list<const char*> tags;
    int messages;
    int flags;
};

constexpr std::string_view kThreadsPath = "/threads";
// Includes the question mark, so a search path without a query is not matched.
constexpr std::string_view kSearchPath = "/threads/search?";

// The forum id is passed on as the text found in the path, and one flag sets both archived and
// locked.
json::object post_json(std::string_view forum, const SamplePost& post, bool archived) {
    json::array tags;
    for (const char* tag : post.tags) tags.emplace_back(tag);
    return {{"id", id_before(post.created_minutes_ago)},
            {"type", 11},
            {"parent_id", forum},
            {"name", post.name},
            {"flags", post.flags},
            {"message_count", post.messages},
            {"last_message_id", id_before(post.active_minutes_ago)},
            {"applied_tags", std::move(tags)},
            {"thread_metadata", json::object{{"archived", archived}, {"locked", archived}}}};
}

// The first message shares its id with the thread, and its channel is that thread, so all three
// ids come from the creation time.
json::object first_message(const SamplePost& post) {
    json::object message{{"id", id_before(post.created_minutes_ago)},
                         {"channel_id", id_before(post.created_minutes_ago)},
                         {"type", 0},
                         {"content", post.content},
                         {"author", user(post.author)}};
    // Gives a reaction to the posts with 14, 23 and 41 messages, and none to those with 6 and 2.
    if (post.messages > 10)
        message["reactions"] = json::array{json::object{
            {"count", 12}, {"me", true}, {"emoji", json::object{{"id", nullptr}, {"name", "\U0001F980"}}}}};
    return message;
}

// The query is searched for pieces of text, not parsed. "archived=false&offset=0" gives the first
// four posts, "archived=true&offset=0" the last one, and a query with "name=" gives all five,
// whatever name follows.
json::value sample_page(std::string_view forum, std::string_view query) {
    static const SamplePost posts[] = {
        {60 * 24 * 3, 5, "Welcome! Read this before posting", "Be kind, search first, and tag your post.", 1001,
         {"901"}, 14, 2},
        {90, 12, "Crab shell keeps cracking during moult", "Third moult this year and the shell still splits early.",
         1002, {"902", "903"}, 23, 0},
        {60 * 5, 60 * 2, "Best sand for a beach tank?", "Coral sand or aragonite? My hermit crabs dig all day.", 1003,
         {"904"}, 6, 0},
        {60 * 26, 60 * 20, "Show your crustacean setups", "Post a picture of your tank and what lives in it.", 1001,
         {"901", "902", "903", "904", "905"}, 41, 0},
        {60 * 24 * 40, 60 * 24 * 35, "Archive of old care guides", "Links to the guides we wrote in 2025.", 1002, {}, 2,
         0},
    };
    const bool archived = query.find("archived=true") != std::string_view::npos;
    // A query at another offset and without a name gets empty lists, which ends the paging
    // together with has_more false.
    const bool first_page = query.find("offset=0") != std::string_view::npos || query.find("name=") != std::string_view::npos;
    json::array threads, messages;
    // The last post is archived; a name search finds every one.
    const bool search = query.find("name=") != std::string_view::npos;
    for (std::size_t i = 0; i < std::size(posts) && first_page; ++i) {
        // Being archived depends on the position alone, so a new open post must go before the last
        // entry.
        const bool old = i + 1 == std::size(posts);
        if (!search && old != archived) continue;
        threads.push_back(post_json(forum, posts[i], old));
        // Pushed in step with the thread, so both arrays have the same order and length.
        messages.push_back(first_message(posts[i]));
    }
    return json::object{{"threads", std::move(threads)}, {"first_messages", std::move(messages)}, {"has_more", false}};
}

// The new post or thread as the service answers it: the thread in its
// parent's server, its title and kind (public 11, private 12) from the body.
json::value made_post(std::string_view forum, const std::optional<json::value>& body) {
    // These defaults stand when the body is missing, is not an object or has members of another
    // kind.
    std::string name = "New post";
    std::int64_t type = 11;
    if (body && body->is_object()) {
        if (const auto* given = body->get_object().if_contains("name"); given && given->is_string())
            name = std::string(given->get_string());
        // Compares as JSON values, so the number 12 matches but the string "12" does not; anything
        // else leaves the public kind.
        if (const auto* kind = body->get_object().if_contains("type"); kind && *kind == json::value(12)) type = 12;
    }
    json::object thread{{"id", id_before(0)}, {"type", type}, {"parent_id", forum}, {"name", std::move(name)},
                        {"thread_metadata", json::object{{"archived", false}}}};
    std::uint64_t parent = 0;
    // The result code is not needed: if the text does not begin with a digit, or the number is too
    // large, parent stays 0.
    std::from_chars(forum.data(), forum.data() + forum.size(), parent);
    // The thread carries a guild_id only when the lookup knows the parent channel.
    if (const auto guild = guild_of_channel(parent)) thread["guild_id"] = std::to_string(*guild);
    return thread;
}

}  // namespace

std::optional<json::value> forum_answer(const backend::Command::Request& request) {
    const std::string_view path = request.path;
    if (!path.starts_with("/channels/")) return std::nullopt;
    // 10 is the length of "/channels/". From "/channels/15/threads/search?offset=0" the forum is
    // "15", the tail "/threads/search?offset=0" and the query "offset=0".
    const std::string_view rest = path.substr(10);
    // Without a further slash the forum takes the whole rest and the tail is empty, which matches
    // neither request.
    const std::string_view forum = rest.substr(0, rest.find('/'));
    const std::string_view tail = rest.substr(forum.size());
    if (request.method == backend::HttpMethod::get && tail.starts_with(kSearchPath))
        return sample_page(forum, tail.substr(kSearchPath.size()));
    if (request.method == backend::HttpMethod::post && tail == kThreadsPath) return made_post(forum, request.body);
    return std::nullopt;
}

}  // namespace kestrava::demo
