#include "discord/server/sign_in.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/value.hpp>
#include <fmt/format.h>

#include "discord/http/clock.hpp"
#include "discord/http/errors.hpp"
#include "discord/http/server_base.hpp"
#include "discord/http/transport.hpp"
#include "util/json_text.hpp"

namespace discord::server {
namespace asio = boost::asio;
namespace json = boost::json;

namespace {

struct Request {
    std::string_view word;
    json::value body;
};

Request request_for(const Credentials& credentials) {
    if (const auto* login = std::get_if<Credentials::Login>(&credentials.value))
        return {"login", json::value{{"login", login->login}, {"password", login->password}}};
    const auto& account = std::get<Credentials::Register>(credentials.value);
    return {"register",
            json::value{{"email", account.email}, {"password", account.password}, {"username", account.username}}};
}

std::expected<std::string, std::string> outcome(const http::Incoming& answer) {
    boost::system::error_code error;
    json::value body = json::parse(answer.body, error);
    if (error) return std::unexpected("Esse endereço não é um servidor Kestrava");
    const json::object* object = body.if_object();
    if (answer.status >= 200 && answer.status <= 299) {
        const json::value* token = object ? object->if_contains("token") : nullptr;
        // An empty token would sign in nobody: the server did not really accept.
        if (!token || !token->is_string() || token->as_string().empty())
            return std::unexpected("Resposta inesperada do servidor");
        return std::string(token->as_string());
    }
    // A form error ("Invalid Form Body") says what went wrong in its fields.
    if (const json::value* errors = object ? object->if_contains("errors") : nullptr) {
        auto fields = http::field_errors(*errors);
        if (!fields.empty()) return std::unexpected(std::move(fields.front().message));
    }
    const json::value* message = object ? object->if_contains("message") : nullptr;
    if (message && message->is_string()) return std::unexpected(std::string(message->as_string()));
    return std::unexpected("O servidor recusou o pedido");
}

}  // namespace

asio::awaitable<std::expected<std::string, std::string>> sign_in(std::string address, Credentials credentials) {
    const std::string server = normalize(address);
    Request request = request_for(credentials);

    http::ClientConfig client;  // no user agent, no redirects, no cookies
    client.timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kSignInTimeout) + std::chrono::seconds(5);
    http::Outgoing outgoing;
    outgoing.method = "POST";
    outgoing.url = fmt::format("{}/api/v9/auth/{}", server, request.word);
    outgoing.headers = {{"Content-Type", "application/json"}};
    outgoing.body = util::json::to_text(request.body, {.sort_keys = true});

    // The whole exchange is bounded by the program's clock.
    auto executor = co_await asio::this_coro::executor;
    auto clock = http::clock();
    auto [order, exchange_failure, exchange, sleep_failure] =
        co_await asio::experimental::make_parallel_group(
            asio::co_spawn(executor, http::perform(client, std::move(outgoing)), asio::deferred),
            asio::co_spawn(executor, clock->sleep(kSignInTimeout), asio::deferred))
            .async_wait(asio::experimental::wait_for_one(), asio::use_awaitable);
    (void)order;
    (void)sleep_failure;

    if (exchange_failure) co_return std::unexpected(fmt::format("Não foi possível conectar a {}", server));
    if (!exchange) {
        if (exchange.error().got_head) co_return std::unexpected("Esse endereço não é um servidor Kestrava");
        co_return std::unexpected(fmt::format("Não foi possível conectar a {}", server));
    }
    co_return outcome(*exchange);
}

}  // namespace discord::server
