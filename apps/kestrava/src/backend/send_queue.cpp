#include "backend/send_queue.hpp"

#include <random>

#include "backend/message_tasks.hpp"
#include "util/queue_wait.hpp"

namespace kestrava::backend {
namespace {

using boost::asio::awaitable;

awaitable<Outcome<Id>> direct_channel(const TaskContext& context, const Command::SendToUser& text) {
    if (text.channel_id) co_return *text.channel_id;
    auto answer = co_await context.http.open_dm(text.user_id);
    if (!answer) co_return std::unexpected(Error::from(answer.error()));
    const auto* object = answer->if_object();
    const auto* id = object ? object->if_contains("id") : nullptr;
    auto channel = id ? Id::from_value(*id) : std::nullopt;
    if (!channel) co_return std::unexpected(Error::local(std::string(i18n::tr(kNoDmText))));
    co_return *channel;
}

awaitable<void> send_direct_text(const TaskContext& context, const Command::SendToUser& text) {
    auto channel = co_await direct_channel(context, text);
    std::optional<Error> error;
    if (!channel) {
        error = std::move(channel.error());
    } else {
        MessageSend message;
        message.content = text.content;
        message.nonce = text.nonce;
        message.channel_id = *channel;
        auto sent = co_await context.http.send_message(std::move(message));
        if (!sent) error = Error::from(sent.error());
    }
    context.sink.send({Event::SentToUser{std::move(error), text.user_id}});
}

}  // namespace

discord::http::Duration direct_text_pause(double u) { return discord::http::seconds((1.0 + 0.5 * u) * 1.2); }

double random_unit() {
    thread_local std::mt19937_64 generator{std::random_device{}()};
    return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

awaitable<void> send_queue_worker(std::shared_ptr<SendQueue> jobs) {
    auto clock = discord::http::clock();
    std::optional<discord::http::Instant> last_direct;
    while (auto job = co_await util::receive(*jobs)) {
        if (auto* message = std::get_if<SendJob::Message>(&job->value)) {
            co_await send_with_captcha(std::move(message->context), std::move(message->message));
            continue;
        }
        auto& direct = std::get<SendJob::DirectText>(job->value);
        if (last_direct) {
            const auto resume = *last_direct + direct_text_pause(random_unit());
            if (const auto now = clock->now(); resume > now) co_await clock->sleep(resume - now);
        }
        co_await send_direct_text(direct.context, direct.text);
        last_direct = clock->now();
    }
}

}  // namespace kestrava::backend
