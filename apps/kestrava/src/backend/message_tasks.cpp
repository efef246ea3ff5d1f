#include "backend/message_tasks.hpp"

#include <fmt/format.h>

#include "i18n/i18n.hpp"
#include "discord/http/calls.hpp"
#include "discord/http/ratelimit.hpp"
#include "util/log.hpp"

namespace kestrava::backend {
namespace {

namespace json = boost::json;
using boost::asio::awaitable;
using discord::http::Result;
using discord::model::Message;

std::string messages_path(Id channel) { return fmt::format("/channels/{}/messages", channel.get()); }
std::string message_path(Id channel, Id message) {
    return fmt::format("/channels/{}/messages/{}", channel.get(), message.get());
}

spdlog::logger& logger() {
    static auto instance = util::log::logger("kestrava::backend");
    return *instance;
}

// A message of a list, or none (logged) when it cannot be read: one bad record
// costs that record, not the page.
std::optional<Message> read_listed_message(json::value item, Id channel) {
    const auto* object = item.if_object();
    const auto* id = object ? object->if_contains("id") : nullptr;
    std::string id_text = id && id->is_string() ? std::string(id->get_string()) : std::string("?");
    auto read = Message::deserialize_value(std::move(item));
    if (read) return std::move(*read);
    logger().warn("messages: skipped message {} of channel {}: {}", id_text, channel.get(), read.error().text());
    return std::nullopt;
}

// The JSON array a list request answered with; anything but an array is an error.
Outcome<json::array> list_answer(Result<json::value> answer) {
    if (!answer) return std::unexpected(Error::from(answer.error()));
    auto* array = answer->if_array();
    if (!array) return std::unexpected(Error::local(std::string(i18n::tr("Discord's answer is not a list of messages"))));
    return std::move(*array);
}

// A history page: its messages in order, without those that cannot be read.
Outcome<std::vector<Message>> read_message_list(Result<json::value> answer, Id channel) {
    auto array = list_answer(std::move(answer));
    if (!array) return std::unexpected(std::move(array.error()));
    std::vector<Message> messages;
    messages.reserve(array->size());
    for (auto& item : *array)
        if (auto message = read_listed_message(std::move(item), channel)) messages.push_back(std::move(*message));
    return messages;
}

// The older form of the pins: a JSON array of messages, each one readable.
Outcome<std::vector<Message>> read_pin_list(Result<json::value> answer) {
    auto array = list_answer(std::move(answer));
    if (!array) return std::unexpected(std::move(array.error()));
    auto read = Message::vec_from_value_seq(std::move(*array));
    if (!read) return std::unexpected(Error::local(read.error().text()));
    return std::move(*read);
}

}  // namespace

awaitable<void> load_messages_task(TaskContext context, Command::LoadMessages command) {
    std::string path = messages_path(command.channel_id) + "?limit=50";
    discord::http::Duration held_back{};
    if (command.before) {
        held_back = co_await discord::ratelimit::pace_history();
        path += fmt::format("&before={}", command.before->get());
    }
    auto answer = co_await context.http.request("GET", std::move(path), std::nullopt, {}, held_back);
    context.sink.send(
        {Event::Loaded{command.before, read_message_list(std::move(answer), command.channel_id), command.channel_id}});
}

awaitable<void> send_with_captcha(TaskContext context, MessageSend message) {
    auto sent = co_await context.http.send_message(message);
    if (sent) co_return;  // the gateway's MESSAGE_CREATE brings it
    Error error = Error::from(sent.error());
    if (error.kind != ErrorKind::captcha) {
        context.sink.send({Event::SendFailed{message.nonce, std::move(error), message.channel_id}});
    } else if (message.captcha || !message.uploads.empty()) {
        // A second captcha is not offered again; uploads cannot carry the answer.
        error.text = std::string(kCaptchaFailedText);
        context.sink.send({Event::SendFailed{message.nonce, std::move(error), message.channel_id}});
    } else {
        auto challenge = std::move(*error.captcha);
        context.sink.send({Event::MessageCaptcha{std::move(challenge), std::make_unique<MessageSend>(std::move(message))}});
    }
}

awaitable<void> edit_message_task(TaskContext context, Command::EditMessage command) {
    json::value body{{"content", command.content}};
    auto answer =
        co_await context.http.send("PATCH", message_path(command.channel_id, command.message_id), std::move(body));
    if (!answer) {
        send_failure_toast(context.sink, i18n::marked("Couldn't edit message: {e}"), error_text(answer.error()));
    } else if (auto read = Message::deserialize_value(std::move(*answer)); !read) {
        // The service took the edit; the message comes back through the gateway.
        task_logger().warn("edit: the service's answer isn't a message ({})", read.error().text());
    }
}

awaitable<void> delete_message_task(TaskContext context, Command::DeleteMessage command) {
    auto answer =
        co_await context.http.send("DELETE", message_path(command.channel_id, command.message_id), std::nullopt);
    if (!answer) send_failure_toast(context.sink, i18n::marked("Couldn't delete message: {e}"), error_text(answer.error()));
}

awaitable<void> typing_task(TaskContext context, Command::Typing command) {
    co_await context.http.send("POST", fmt::format("/channels/{}/typing", command.channel_id.get()), std::nullopt);
}

awaitable<void> reaction_task(TaskContext context, Command::SetReaction command) {
    auto path = fmt::format("{}/reactions/{}/@me", message_path(command.channel_id, command.message_id),
                            command.emoji.api_path());
    auto answer = co_await context.http.send(command.add ? "PUT" : "DELETE", std::move(path), std::nullopt);
    if (!answer) send_failure_toast(context.sink, i18n::marked("Couldn't update reaction: {e}"), error_text(answer.error()));
}

awaitable<void> pin_task(TaskContext context, Command::SetPinned command) {
    auto path = fmt::format("/channels/{}/pins/{}", command.channel_id.get(), command.message_id.get());
    auto answer = co_await context.http.send(command.pinned ? "PUT" : "DELETE", std::move(path), std::nullopt);
    if (!answer)
        context.sink.send({Event::PinChanged{Error::from(answer.error()), command.channel_id, command.message_id,
                                             command.pinned}});
}

awaitable<void> ack_task(TaskContext context, std::shared_ptr<AckToken> token, Command::AckMessage command) {
    auto guard = co_await token->lock();
    auto last = std::exchange(guard.token(), std::nullopt);
    json::value body{{"token", last ? json::value(*last) : json::value(nullptr)}, {"manual", false}};
    auto answer =
        co_await context.http.send("POST", message_path(command.channel_id, command.message_id) + "/ack", body);
    if (!answer) co_return;
    if (const auto* object = answer->if_object())
        if (const auto* next = object->if_contains("token"); next && next->is_string())
            guard.token() = std::string(next->get_string());
}

awaitable<void> mark_unread_task(TaskContext context, Command::MarkUnread command) {
    json::value body{{"manual", true}, {"mention_count", command.mention_count}};
    co_await context.http.send("POST", message_path(command.channel_id, command.message_id) + "/ack", body);
}

awaitable<void> load_pins_task(TaskContext context, Command::LoadPins command) {
    const auto channel = command.channel_id.get();
    auto answer = co_await context.http.send("GET", fmt::format("/channels/{}/messages/pins?limit=50", channel),
                                             std::nullopt);
    const json::array* items = nullptr;
    if (answer)
        if (const auto* object = answer->if_object())
            if (const auto* found = object->if_contains("items")) items = found->if_array();
    if (items) {
        std::vector<Message> pins;
        for (const auto& item : *items) {
            const auto* entry = item.if_object();
            const auto* message = entry ? entry->if_contains("message") : nullptr;
            auto read = message ? Message::deserialize_value_ref(*message)
                                : std::unexpected(discord::model::ReadError{"a pin without its message", {}});
            if (!read) {
                context.sink.send(
                    {Event::PinsLoaded{std::unexpected(Error::local(read.error().text())), command.channel_id}});
                co_return;
            }
            pins.push_back(std::move(*read));
        }
        context.sink.send({Event::PinsLoaded{std::move(pins), command.channel_id}});
        co_return;
    }
    // The older form of the list; the first outcome is not shown.
    auto older = co_await context.http.send("GET", fmt::format("/channels/{}/pins", channel), std::nullopt);
    context.sink.send({Event::PinsLoaded{read_pin_list(std::move(older)), command.channel_id}});
}

}  // namespace kestrava::backend
