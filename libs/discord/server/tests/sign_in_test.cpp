// Sign-in to a custom server against the loopback fake service.
#include <gtest/gtest.h>

#include <thread>

#include "discord/http/server_base.hpp"
#include "discord/http/tests/test_runtime.hpp"
#include "discord/server/sign_in.hpp"
#include "support/fake_service/http_server.hpp"

namespace {

using discord::http::testing::run;
using discord::http::testing::ScopedClock;
using discord::server::Credentials;
using discord::server::sign_in;
using test_support::HttpReply;
using test_support::HttpRequestSeen;
using namespace std::chrono_literals;

Credentials login() { return {Credentials::Login{"ana", "s3cret"}}; }

constexpr const char* kWrongPassword = R"({"message": "Invalid Form Body", "code": 50035, "errors": {
    "login": {"_errors": [{"code": "INVALID_LOGIN", "message": "Login or password is invalid."}]},
    "password": {"_errors": [{"code": "INVALID_LOGIN", "message": "Login or password is invalid."}]}}})";

class SignIn : public ::testing::Test {
protected:
    std::expected<std::string, std::string> answer_with(HttpReply reply) {
        server.on("POST", "/api/v9/auth/login", [reply](const HttpRequestSeen&) { return reply; });
        return run(sign_in(server.base_url(), login()));
    }

    test_support::HttpServer server;
    ScopedClock clock{false};  // the time-out never fires on its own
};

TEST_F(SignIn, OutcomesByAnswer) {
    HttpReply html;
    html.body = "<html>hello</html>";
    HttpReply redirect = HttpReply::json(302, "{}");
    redirect.headers.emplace_back("Location", "/elsewhere");
    struct Case {
        HttpReply reply;
        std::expected<std::string, std::string> outcome;
    };
    std::vector<Case> cases = {
        {HttpReply::json(200, R"({"token": "abc"})"), "abc"},
        {html, std::unexpected("Esse endereço não é um servidor Kestrava")},
        {HttpReply::json(401, R"({"message": "Senha errada"})"), std::unexpected("Senha errada")},
        {HttpReply::json(401, R"({"message": ""})"), std::unexpected("")},
        {HttpReply::json(401, "{}"), std::unexpected("O servidor recusou o pedido")},
        // A wrong password comes as a form error: the field says what went wrong.
        {HttpReply::json(400, kWrongPassword), std::unexpected("Login or password is invalid.")},
        {HttpReply::json(200, R"({"token": 5})"), std::unexpected("Resposta inesperada do servidor")},
        // An empty token signs in nobody.
        {HttpReply::json(200, R"({"token": ""})"), std::unexpected("Resposta inesperada do servidor")},
        // Redirects are not followed: the password goes nowhere else.
        {redirect, std::unexpected("O servidor recusou o pedido")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(answer_with(c.reply), c.outcome) << c.reply.body;
    }
    EXPECT_EQ(server.requests().size(), cases.size());
}

TEST_F(SignIn, SendsTheCredentialsAndNothingOfTheProgram) {
    server.on("POST", "/api/v9/auth/register",
              [](const HttpRequestSeen&) { return HttpReply::json(200, R"({"token": "t"})"); });
    auto result = run(sign_in(" " + server.base_url() + "///", {Credentials::Register{"a@b.c", "ana", "pw"}}));
    ASSERT_EQ(result, "t");
    auto seen = server.requests().at(0);
    EXPECT_EQ(seen.target, "/api/v9/auth/register");
    EXPECT_EQ(seen.body, R"({"email":"a@b.c","password":"pw","username":"ana"})");
    EXPECT_EQ(seen.header("content-type"), "application/json");
    EXPECT_FALSE(seen.header("user-agent"));
    EXPECT_FALSE(seen.header("authorization"));
    EXPECT_FALSE(seen.header("x-super-properties"));
}

TEST_F(SignIn, UnreachableServersNameTheNormalisedAddress) {
    // Typed without a scheme: https, which a plain HTTP server cannot answer.
    std::string bare = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(run(sign_in(bare, login())), std::unexpected("Não foi possível conectar a https://" + bare));
    std::string gone;
    {
        test_support::HttpServer stopped;
        gone = stopped.base_url();
    }
    EXPECT_EQ(run(sign_in(gone + "/", login())), std::unexpected("Não foi possível conectar a " + gone));
}

class SignInTimeOut : public ::testing::Test {
protected:
    std::expected<std::string, std::string> run_until_timed_out(HttpReply reply, bool wait_for_head) {
        server.on("POST", "/api/v9/auth/login", [reply](const HttpRequestSeen&) { return reply; });
        std::optional<std::expected<std::string, std::string>> outcome;
        boost::asio::io_context context;
        boost::asio::co_spawn(context, sign_in(server.base_url(), login()),
                              [&](std::exception_ptr, std::expected<std::string, std::string> result) {
                                  outcome = std::move(result);
                              });
        std::thread runner([&] { context.run_for(60s); });
        EXPECT_TRUE(server.wait_for_requests(1));
        if (wait_for_head) {
            EXPECT_TRUE(server.wait_for_replies(1));
        }
        EXPECT_TRUE(clock->wait_for_sleeps(1));
        clock->advance(14s);
        clock->advance(1s);
        runner.join();
        EXPECT_EQ(clock->sleeps(), (std::vector<discord::http::Duration>{15s}));
        return outcome.value_or(std::unexpected("did not finish"));
    }

    test_support::HttpServer server;
    ScopedClock clock{false};
};

TEST_F(SignInTimeOut, NoAnswerWithinFifteenSeconds) {
    HttpReply hold;
    hold.hold = true;
    EXPECT_EQ(run_until_timed_out(hold, false), std::unexpected("Não foi possível conectar a " + server.base_url()));
}

TEST_F(SignInTimeOut, HeadInTimeButBodyStalled) {
    HttpReply stall = HttpReply::json(200, R"({"token": "abcdefgh"})");
    stall.stall_body = true;
    EXPECT_EQ(run_until_timed_out(stall, true), std::unexpected("Esse endereço não é um servidor Kestrava"));
}

}  // namespace
