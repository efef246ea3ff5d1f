#include "support/fake_service/message_search.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json/serialize.hpp>

namespace test_support {

namespace {

namespace json = boost::json;
using Query = std::multimap<std::string, std::string, std::less<>>;

std::string percent_decoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            unsigned value = 0;
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            out += static_cast<char>(value);
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

Query query_of(std::string_view target) {
    Query query;
    const auto mark = target.find('?');
    if (mark == std::string_view::npos) return query;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        query.emplace(std::string(pair.substr(0, eq)),
                      eq == std::string_view::npos ? std::string() : percent_decoded(pair.substr(eq + 1)));
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    }
    return query;
}

std::vector<std::string> all_of(const Query& query, std::string_view key) {
    std::vector<std::string> values;
    for (auto [it, end] = query.equal_range(key); it != end; ++it) values.push_back(it->second);
    return values;
}

std::string text_of(const json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

std::uint64_t id_of(const json::object& object, std::string_view key = "id") {
    std::uint64_t id = 0;
    const std::string text = text_of(object, key);
    std::from_chars(text.data(), text.data() + text.size(), id);
    return id;
}

std::string lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const json::array& list_of(const json::object& object, std::string_view key) {
    static const json::array none;
    const auto* value = object.if_contains(key);
    return value && value->is_array() ? value->get_array() : none;
}

bool attachment_kind(const json::object& message, std::string_view type_prefix) {
    return std::ranges::any_of(list_of(message, "attachments"), [&](const json::value& a) {
        return a.is_object() && text_of(a.get_object(), "content_type").starts_with(type_prefix);
    });
}

bool has_kind(const json::object& message, std::string_view kind) {
    if (kind == "image") return attachment_kind(message, "image/");
    if (kind == "video") return attachment_kind(message, "video/");
    if (kind == "sound") return attachment_kind(message, "audio/");
    if (kind == "file") return !list_of(message, "attachments").empty();
    if (kind == "embed") return !list_of(message, "embeds").empty();
    if (kind == "sticker") return !list_of(message, "sticker_items").empty();
    if (kind == "snapshot") return !list_of(message, "message_snapshots").empty();
    if (kind == "poll") return message.contains("poll");
    if (kind == "link") return text_of(message, "content").find("://") != std::string::npos;
    return false;
}

std::string author_type(const json::object& message) {
    if (message.contains("webhook_id")) return "webhook";
    const auto* author = message.if_contains("author");
    const auto* bot = author && author->is_object() ? author->get_object().if_contains("bot") : nullptr;
    return bot && bot->is_bool() && bot->get_bool() ? "bot" : "user";
}

template <class Pred>
bool any_value(const std::vector<std::string>& values, Pred pred) {
    return values.empty() || std::ranges::any_of(values, pred);
}

bool matches(const json::object& message, const Query& query) {
    if (const auto content = query.find("content"); content != query.end())
        if (lower(text_of(message, "content")).find(lower(content->second)) == std::string::npos) return false;
    const std::uint64_t id = id_of(message);
    if (const auto max = query.find("max_id"); max != query.end() && id >= std::stoull(max->second)) return false;
    if (const auto min = query.find("min_id"); min != query.end() && id <= std::stoull(min->second)) return false;
    if (const auto pinned = query.find("pinned"); pinned != query.end()) {
        const auto* flag = message.if_contains("pinned");
        if ((flag && flag->is_bool() && flag->get_bool()) != (pinned->second == "true")) return false;
    }
    const auto author = message.if_contains("author");
    const std::uint64_t author_id = author && author->is_object() ? id_of(author->get_object()) : 0;
    const auto mentioned = [&](const std::string& user) {
        return std::ranges::any_of(list_of(message, "mentions"), [&](const json::value& m) {
            return m.is_object() && std::to_string(id_of(m.get_object())) == user;
        });
    };
    return any_value(all_of(query, "author_id"), [&](const std::string& a) { return a == std::to_string(author_id); }) &&
           any_value(all_of(query, "channel_id"),
                     [&](const std::string& c) { return c == std::to_string(id_of(message, "channel_id")); }) &&
           std::ranges::all_of(all_of(query, "mentions"), mentioned) &&
           std::ranges::all_of(all_of(query, "has"), [&](const std::string& k) { return has_kind(message, k); }) &&
           any_value(all_of(query, "author_type"), [&](const std::string& t) { return t == author_type(message); });
}

}  // namespace

HttpReply search_reply(const HttpRequestSeen& request, std::span<const json::value> messages) {
    const Query query = query_of(request.target);
    std::vector<const json::object*> hits;
    for (const auto& message : messages)
        if (message.is_object() && matches(message.get_object(), query)) hits.push_back(&message.get_object());
    std::ranges::sort(hits, [](const auto* a, const auto* b) { return id_of(*a) > id_of(*b); });
    std::size_t offset = 0;
    if (const auto at = query.find("offset"); at != query.end()) offset = std::stoul(at->second);
    json::array page;
    for (std::size_t i = offset; i < hits.size() && page.size() < 25; ++i) page.push_back(json::array{*hits[i]});
    const json::object answer{{"total_results", hits.size()},
                              {"messages", std::move(page)},
                              {"threads", json::array()},
                              {"members", json::array()},
                              {"doing_deep_historical_index", false}};
    return HttpReply::json(200, json::serialize(answer));
}

}  // namespace test_support
