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
    answer_key(context.sink, std::move(command.key), std::move(answer));
}

boost::asio::awaitable<void> upload_form_task(TaskContext context, Command::UploadForm command) {
    discord::http::Form form;
    form.reserve(command.fields.size() + 1);
    for (auto& [name, value] : command.fields) form.push_back({std::move(name), std::move(value), {}, {}});
    UploadFormFile& file = command.file;
    form.push_back({"file", std::string(file.bytes.begin(), file.bytes.end()), std::move(file.file_name),
                    std::move(file.mime)});
    file.bytes = {};
    auto answer = co_await context.http.post_form(std::move(command.path), std::move(form));
    answer_key(context.sink, std::move(command.key), std::move(answer));
}

boost::asio::awaitable<void> send_attachments_task(TaskContext context, Command::SendAttachments command) {
    auto uploaded = co_await context.http.upload_attachments(command.channel_id, std::move(command.files));
    discord::http::Result<boost::json::value> answer = std::unexpected(discord::http::Error(""));
    if (uploaded) {
        boost::json::array descriptors;
        for (auto& descriptor : *uploaded) descriptors.emplace_back(std::move(descriptor));
        answer = boost::json::value(std::move(descriptors));
    } else {
        answer = std::unexpected(std::move(uploaded.error()));
    }
    answer_key(context.sink, std::move(command.key), std::move(answer));
}

}  // namespace kestrava::backend
