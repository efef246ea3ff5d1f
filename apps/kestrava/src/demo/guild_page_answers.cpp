/*
 * Answers a server's member search and its product list from fixed samples. The path gives the
 * guild id, and its ending chooses the answer. A member search filters one table by name, sorts it
 * and writes out the rows that remain; that table serves any guild id, which only affects the
 * roles and the id in the answer. Nothing is stored between requests.
 */
#include "demo/guild_page_answers.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "demo/sample_members.hpp"
#include "demo/sample_ready.hpp"
#include "demo/sample_users.hpp"
#include "util/ascii.hpp"

namespace kestrava::demo {
namespace {

namespace json = boost::json;

struct SampleMember {
    std::uint64_t user;
    // The times share one format and one UTC offset, so comparing them as text orders them by
    // time. A new row must keep to that.
    const char* joined_at;
    int join_source_type;
    const char* invite_code;  // nullptr: none
};

constexpr std::array<SampleMember, 5> kMembers{{
    {DEMO_ACCOUNT_ID, "2024-03-02T18:20:00.000+00:00", 5, "crabs"},
    {1001, "2025-11-30T09:05:00.000+00:00", 6, nullptr},
    {1002, "2026-12-18T10:40:00.000+00:00", 3, nullptr},
    {1003, "2026-06-01T12:00:00.000+00:00", 7, nullptr},
    {SAMPLE_BOT_ID, "2026-12-01T08:00:00.000+00:00", 1, nullptr},
}};

// The guild id in "/guilds/{id}/{tail}"; none for other paths.
std::optional<std::uint64_t> guild_in(std::string_view path, std::string_view tail) {
    constexpr std::string_view kPrefix = "/guilds/";
    if (!path.starts_with(kPrefix) || !path.ends_with(tail)) return std::nullopt;
    // When prefix and tail share their slash, as in "/guilds/products", the length wraps around to
    // the largest size and substr() takes the whole rest, "products", which the digit test then
    // rejects.
    const std::string_view id = path.substr(kPrefix.size(), path.size() - kPrefix.size() - tail.size());
    // The digit test also turns away deeper paths such as "/guilds/1/x/products", where
    // std::stoull would read the leading 1 and ignore what follows.
    if (id.empty() || !std::ranges::all_of(id, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return std::stoull(std::string(id));
}

// The name asked for, lower-cased; empty for no name.
std::string name_query(const json::value* body) {
    // Walks down and_query, usernames, or_query, with a null pointer as soon as a level is missing
    // or of the wrong kind. {"and_query": {"usernames": {"or_query": ["Mar"]}}} gives "mar"; only
    // the first name in the list is used.
    const auto* object = body ? body->if_object() : nullptr;
    const auto* and_query = object ? object->if_contains("and_query") : nullptr;
    const auto* names = and_query && and_query->is_object() ? and_query->as_object().if_contains("usernames") : nullptr;
    const auto* list = names && names->is_object() ? names->as_object().if_contains("or_query") : nullptr;
    if (!list || !list->is_array() || list->as_array().empty() || !list->as_array()[0].is_string()) return {};
    return util::lower_ascii(list->as_array()[0].as_string());
}

json::value members_search(std::uint64_t guild, const json::value* body) {
    const std::string query = name_query(body);
    // Holds copies of the rows, so sorting leaves the constant table as it is.
    std::vector<SampleMember> found;
    for (const auto& m : kMembers) {
        const json::object person = user(m.user);
        const std::string name = util::lower_ascii(std::string_view(person.at("username").as_string()));
        // Both sides are lower-cased, and the query may stand anywhere in the username, not only
        // at its start.
        if (query.empty() || name.find(query) != std::string::npos) found.push_back(m);
    }
    const auto* object = body ? body->if_object() : nullptr;
    const auto* sort = object ? object->if_contains("sort") : nullptr;
    // A missing sort, or one that is not a signed integer, counts as 1, the latest joined first.
    const std::int64_t order = sort && sort->is_int64() ? sort->as_int64() : 1;
    // Each case is a strict comparison, as std::ranges::sort requires. The join times differ from
    // row to row, so sorting by them leaves no ties: the default gives 1002, the bot, 1003, 1001,
    // then the demo account.
    std::ranges::sort(found, [&](const SampleMember& a, const SampleMember& b) {
        switch (order) {
        // One side is made a view so that the text is compared and not the two pointers.
        case 2: return std::string_view(a.joined_at) < b.joined_at;
        case 3: return a.user > b.user;
        case 4: return a.user < b.user;
        default: return std::string_view(a.joined_at) > b.joined_at;
        }
    });
    json::array members;
    for (const auto& m : found) {
        json::object entry{{"member", json::object{{"user", user(m.user)},
                                                   {"roles", member_roles(m.user, guild)},
                                                   {"nick", nullptr},
                                                   {"joined_at", m.joined_at}}},
                           {"join_source_type", m.join_source_type}};
        // Without a code the key is left out and not written as null.
        if (m.invite_code) entry["source_invite_code"] = m.invite_code;
        members.push_back(std::move(entry));
    }
    return json::object{{"guild_id", std::to_string(guild)},
                        {"members", std::move(members)},
                        {"total_result_count", found.size()}};
}

// The first sample server sells a role and two downloads; the other sells nothing.
json::value products(std::uint64_t guild) {
    // Other servers get an empty list, which is still an answer and not a refusal.
    if (guild != SAMPLE_SERVER_ID) return json::object{{"listings", json::array{}}};
    // The listings differ in shape on purpose of their content: the first alone has a role_id, and
    // the last has a price_tier in place of the price object, so a reader cannot count on either
    // key.
    return json::object{{"listings", json::array{
        json::object{{"name", "Tide Pool Supporter"},
                     {"description", "A gold name in the member list and the supporters' lounge."},
                     {"role_id", "9001"},
                     {"price", json::object{{"amount", 499}, {"currency", "usd"}}}},
        json::object{{"name", "Crab Wallpapers"},
                     {"description", "Twelve hand-drawn wallpapers of the server's crabs, for desktop and phone."},
                     {"price", json::object{{"amount", 199}, {"currency", "usd"}}}},
        json::object{{"name", "Shell Sound Pack"},
                     {"description", "Forty beach sounds for the soundboard."},
                     {"price_tier", 99}},
    }}};
}

}  // namespace

std::optional<json::value> guild_page_answer(const backend::Command::Request& request) {
    // The method is not looked at. Without a body the search gets a null pointer and lists the
    // whole table, latest joined first.
    if (const auto guild = guild_in(request.path, "/members-search"))
        return members_search(*guild, request.body ? &*request.body : nullptr);
    if (const auto guild = guild_in(request.path, "/products")) return products(*guild);
    return std::nullopt;
}

}  // namespace kestrava::demo
