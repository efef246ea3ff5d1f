#include "backend/people_tasks.hpp"

#include <boost/json/value.hpp>
#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "backend/server_tasks.hpp"
#include "util/log.hpp"

namespace kestrava::backend {
namespace {

namespace json = boost::json;
using boost::asio::awaitable;

std::optional<Id> preview_channel(const json::value* value) {
    if (!value) return std::nullopt;
    if (value->is_uint64()) return Id(value->get_uint64());
    if (value->is_int64() && value->get_int64() >= 0) return Id(static_cast<std::uint64_t>(value->get_int64()));
    return decimal_text_id(value);
}

}  // namespace

std::vector<MessageRequestPreview> message_previews(const json::array& answer) {
    std::vector<MessageRequestPreview> previews;
    for (const auto& element : answer) {
        const auto* object = element.if_object();
        if (!object) continue;
        auto channel = preview_channel(object->if_contains("channel_id"));
        const auto* preview = object->if_contains("message_preview");
        if (!channel || !preview) continue;
        auto message = discord::model::Message::deserialize_value_ref(*preview);
        if (!message) continue;
        previews.push_back({*channel, std::move(*message)});
    }
    return previews;
}

awaitable<void> load_user_profile_task(TaskContext context, Command::LoadUserProfile command) {
    auto profile = co_await context.http.user_profile(command.user_id, command.guild_id);
    context.sink.send({Event::UserProfileLoaded{command.guild_id, command.user_id, outcome_of(std::move(profile))}});
}

awaitable<void> open_dm_task(TaskContext context, Command::OpenDm command) {
    auto answer = co_await context.http.open_dm(command.user_id);
    if (!answer) {
        // The error's own message, without its causes.
        send_failure_toast(context.sink, i18n::marked("Couldn't open DM: {e}"), Error::from(answer.error()).text);
        co_return;
    }
    auto channel = discord::model::Channel::deserialize_value(std::move(*answer));
    if (!channel) {
        send_failure_toast(context.sink, i18n::marked("Couldn't open DM: {e}"), channel.error().text());
        co_return;
    }
    context.sink.send({Event::DmOpened{std::move(*channel)}});
}

awaitable<void> answer_message_request_task(TaskContext context, Command::AnswerMessageRequest command) {
    auto path = fmt::format("/channels/{}/recipients/@me", command.channel_id.get());
    std::optional<json::value> body;
    if (command.accept) body = json::object{{"consent_status", 2}};
    auto answer = co_await context.http.send(command.accept ? "PUT" : "DELETE", std::move(path), std::move(body));
    if (!answer) {
        send_failure_toast(context.sink, i18n::marked("Couldn't answer the message request: {e}"), error_text(answer.error()));
        context.sink.send({Event::MessageRequestAnswerFailed{command.channel_id, command.accept}});
    }
}

awaitable<void> load_message_requests_task(TaskContext context, Command::LoadMessageRequests command) {
    const auto& ids = command.channel_ids;
    for (std::size_t start = 0; start < ids.size(); start += kPreviewChunk) {
        std::string query;
        for (std::size_t at = start; at < std::min(ids.size(), start + kPreviewChunk); ++at)
            query += fmt::format("{}channel_ids={}", at == start ? "" : "&", ids[at].get());
        auto answer = co_await context.http.send("GET", "/users/@me/message-requests/supplemental-data?" + query,
                                                 std::nullopt);
        if (!answer) {
            task_logger().warn("message request previews: {}", error_text(answer.error()));
            continue;
        }
        const auto* list = answer->if_array();
        context.sink.send({Event::MessageRequestsLoaded{list ? message_previews(*list)
                                                             : std::vector<MessageRequestPreview>{}}});
    }
}

}  // namespace kestrava::backend
