#include "backend/mfa_tasks.hpp"

#include <boost/json/value.hpp>

#include "backend/json_access.hpp"

namespace kestrava::backend {
namespace {

namespace json = boost::json;
using boost::asio::awaitable;
using Answer = std::pair<std::uint16_t, json::value>;

bool is_success(std::uint16_t status) { return status < 300; }

// The answer's "mfa" object when it demands a second factor with a ticket.
const json::value* mfa_demand(const json::value& body) {
    const auto* code = member(body, "code");
    const bool demanded = code && ((code->is_uint64() && code->get_uint64() == kMfaRequiredCode) ||
                                   (code->is_int64() && code->get_int64() == static_cast<std::int64_t>(kMfaRequiredCode)));
    if (!demanded) return nullptr;
    const auto* mfa = member(body, "mfa");
    if (!mfa || !mfa->is_object()) return nullptr;
    const auto* ticket = member(*mfa, "ticket");
    return ticket && ticket->is_string() ? mfa : nullptr;
}

Outcome<json::value> refused(const json::value& body) {
    Error error = Error::local(discord::http::error_message(body));
    error.kind = ErrorKind::service;
    return std::unexpected(std::move(error));
}

// The short-lived authorisation of a completed factor, or why there is none.
awaitable<Outcome<std::string>> finish_factor(const TaskContext& context, const MfaFinish& proof) {
    json::object body;
    body["ticket"] = proof.ticket;
    body["mfa_type"] = proof.mfa_type;
    body["data"] = proof.data;
    auto answer = co_await context.http.request_with_headers("POST", "/mfa/finish", json::value(std::move(body)), {});
    if (!answer) co_return std::unexpected(Error::from(answer.error()));
    const auto& [status, reply] = *answer;
    const auto* token = member(reply, "token");
    if (is_success(status) && token && token->is_string()) co_return std::string(token->get_string());
    co_return std::unexpected(refused(reply).error());
}

Outcome<json::value> action_result(discord::http::Result<Answer> answer) {
    if (!answer) return std::unexpected(Error::from(answer.error()));
    auto& [status, body] = *answer;
    if (is_success(status)) return std::move(body);
    if (const auto* mfa = mfa_demand(body)) return json::value{{"__mfa", *mfa}};
    return refused(body);
}

}  // namespace

awaitable<void> request_with_status_task(TaskContext context, Command::RequestWithStatus command) {
    auto answer = co_await context.http.request_with_headers(std::string(method_name(command.method)),
                                                             std::move(command.path), std::move(command.body), {});
    Outcome<json::value> result = std::unexpected(Error::local(""));
    if (answer) {
        json::object reply;
        reply["status"] = answer->first;
        reply["body"] = std::move(answer->second);
        result = json::value(std::move(reply));
    } else
        result = std::unexpected(Error::from(answer.error()));
    context.sink.send({Event::RequestDone{std::move(command.key), std::move(result)}});
}

awaitable<void> finish_mfa_task(TaskContext context, Command::FinishMfa command) {
    discord::http::Headers headers;
    if (command.mfa) {
        auto authorisation = co_await finish_factor(context, *command.mfa);
        if (!authorisation) {
            context.sink.send({Event::RequestDone{std::move(command.key), std::unexpected(authorisation.error())}});
            co_return;
        }
        headers.push_back({"X-Discord-MFA-Authorization", std::move(*authorisation)});
    }
    auto answer = co_await context.http.request_with_headers(std::string(command.method.name()),
                                                             std::move(command.path), std::move(command.body),
                                                             std::move(headers));
    context.sink.send({Event::RequestDone{std::move(command.key), action_result(std::move(answer))}});
}

}  // namespace kestrava::backend
