#include "backend/request_tasks.hpp"

namespace kestrava::backend {

std::string_view method_name(HttpMethod method) {
    switch (method) {
        case HttpMethod::get: return "GET";
        case HttpMethod::post: return "POST";
        case HttpMethod::put: return "PUT";
        case HttpMethod::patch: return "PATCH";
        case HttpMethod::del: return "DELETE";
    }
    return "GET";
}

boost::asio::awaitable<void> keyed_request_task(TaskContext context, Command::Request command) {
    auto answer = co_await context.http.send(std::string(method_name(command.method)), std::move(command.path),
                                             std::move(command.body));
    Outcome<boost::json::value> result =
        answer ? Outcome<boost::json::value>(std::move(*answer)) : std::unexpected(error_text(answer.error()));
    context.sink.send({Event::RequestDone{std::move(command.key), std::move(result)}});
}

boost::asio::awaitable<void> send_attachments_task(TaskContext context, Command::SendAttachments command) {
    auto uploaded = co_await context.http.upload_attachments(command.channel_id, std::move(command.files));
    Outcome<boost::json::value> result = std::unexpected(std::string());
    if (uploaded) {
        boost::json::array descriptors;
        for (auto& descriptor : *uploaded) descriptors.emplace_back(std::move(descriptor));
        result = boost::json::value(std::move(descriptors));
    } else {
        result = std::unexpected(error_text(uploaded.error()));
    }
    context.sink.send({Event::RequestDone{std::move(command.key), std::move(result)}});
}

}  // namespace kestrava::backend
