#include "backend/search_tasks.hpp"

#include "i18n/i18n.hpp"

#include <fmt/format.h>

namespace kestrava::backend {
namespace {

namespace json = boost::json;
using discord::model::Message;

// The member of a group of messages around one hit that is the hit itself
// (its first member when none says so).
const json::value* chosen_hit(const json::array& group) {
    if (group.empty()) return nullptr;
    for (const auto& member : group) {
        const auto* object = member.if_object();
        const auto* hit = object ? object->if_contains("hit") : nullptr;
        if (hit && hit->is_bool() && hit->get_bool()) return &member;
    }
    return &group.front();
}

}  // namespace

Outcome<std::pair<std::uint64_t, std::vector<Message>>> read_search_answer(const json::value& answer) {
    const auto* object = answer.if_object();
    const auto* messages = object ? object->if_contains("messages") : nullptr;
    if (!messages) return std::unexpected(Error::local(std::string(i18n::tr(kStillIndexingText))));
    std::uint64_t total = 0;
    if (const auto* count = object->if_contains("total_results")) {
        if (count->is_uint64()) total = count->get_uint64();
        if (count->is_int64() && count->get_int64() >= 0) total = static_cast<std::uint64_t>(count->get_int64());
    }
    std::vector<Message> hits;
    if (const auto* groups = messages->if_array()) {
        for (const auto& group : *groups) {
            const auto* members = group.if_array();
            const auto* chosen = members ? chosen_hit(*members) : nullptr;
            if (!chosen) continue;
            if (auto read = Message::deserialize_value_ref(*chosen)) hits.push_back(std::move(*read));
        }
    }
    return std::pair{total, std::move(hits)};
}

boost::asio::awaitable<void> search_task(TaskContext context, Command::Search command) {
    const std::string query = command.query.to_query_string();
    const std::string path = command.guild_id
                                 ? fmt::format("/guilds/{}/messages/search?{}", command.guild_id->get(), query)
                                 : fmt::format("/channels/{}/messages/search?{}", command.channel_id.get(), query);
    auto answer = co_await context.http.send("GET", path, std::nullopt);
    auto result = answer ? read_search_answer(*answer)
                         : std::unexpected(Error::from(answer.error()));
    context.sink.send({Event::SearchResults{std::move(result), std::move(command.query_key)}});
}

boost::asio::awaitable<void> mentions_task(TaskContext context) {
    auto answer = co_await context.http.send("GET", "/users/@me/mentions?limit=25&roles=true&everyone=true",
                                             std::nullopt);
    Outcome<std::vector<Message>> result = std::unexpected(Error::local(""));
    if (!answer) {
        result = std::unexpected(Error::from(answer.error()));
    } else if (auto* list = answer->if_array()) {
        auto read = Message::vec_from_value_seq(std::move(*list));
        if (read)
            result = std::move(*read);
        else
            result = std::unexpected(Error::local(read.error().text()));
    } else {
        result = std::unexpected(Error::local(std::string(i18n::tr("Discord's answer is not a list of messages"))));
    }
    context.sink.send({Event::MentionsLoaded{std::move(result)}});
}

}  // namespace kestrava::backend
