// The custom-server sign-in form against the loopback fake service.
#include <gtest/gtest.h>

#include <future>

#include "discord/http/server_base.hpp"
#include "login/login_form.hpp"
#include "login/tests/joined_worker.hpp"
#include "support/fake_service/http_server.hpp"
#include "support/temp_dir.hpp"
#include "util/file_io.hpp"

namespace {

using kestrava::login::LoginForm;
using kestrava::login::SignedIn;
using test_support::HttpReply;
using test_support::HttpRequestSeen;
using namespace std::chrono_literals;

LoginForm filled(std::string server) {
    LoginForm form;
    form.server = std::move(server);
    form.login = "  Ana@Example.com ";
    form.username = " Ana_B ";
    form.password = " s3cret ";
    return form;
}

// Submits and waits (bounded) for the worker's repaint request, then polls.
std::optional<SignedIn> submit_and_wait(LoginForm& form, const std::optional<std::filesystem::path>& data_dir) {
    kestrava::login::testing::JoinedWorker worker;
    form.set_starter(worker.starter());
    auto repainted = std::make_shared<std::promise<void>>();
    form.submit(data_dir, [repainted] { repainted->set_value(); });
    EXPECT_TRUE(form.busy());
    EXPECT_EQ(repainted->get_future().wait_for(20s), std::future_status::ready);
    return form.poll();
}

TEST(LoginFormChecks, FirstFailingCheckInOrder) {
    struct Case {
        bool register_mode;
        std::string server, login, username, password;
        std::optional<std::string> error;
    };
    const std::vector<Case> cases = {
        {true, "", "", "", "", "Informe o endereço do servidor"},
        {true, "   ", "a", "b", "c", "Informe o endereço do servidor"},
        {true, "s", "", "", "", "Informe seu e-mail"},
        {false, "s", " ", "", "", "Informe seu e-mail ou usuário"},
        {true, "s", "a@b", "  ", "", "Escolha um nome de usuário"},
        {false, "s", "a", "", "", "Informe sua senha"},
        {true, "s", "a", "u", "", "Informe sua senha"},
        // Plain http only to this computer: nothing leaves with the password.
        {false, "http://example.com", "a", "", "pw", kestrava::login::kPlainHttpRefused},
        {false, "HTTP://10.0.0.1:8787/", "a", "", "pw", kestrava::login::kPlainHttpRefused},
        {false, "http://127.0.0.1.example.com", "a", "", "pw", kestrava::login::kPlainHttpRefused},
    };
    for (const auto& c : cases) {
        LoginForm form;
        form.set_starter([](std::function<void()>) { FAIL() << "a refused form started a sign-in"; });
        form.register_mode = c.register_mode;
        form.server = c.server;
        form.login = c.login;
        form.username = c.username;
        form.password = c.password;
        form.submit(std::nullopt, {});
        EXPECT_EQ(form.error, c.error) << c.server << "|" << c.login << "|" << c.username;
        EXPECT_FALSE(form.busy());
    }
}

TEST(LoginFormChecks, SecretsGoOverHttpsOrToLoopbackOnly) {
    for (const char* base : {"https://chat.example", "http://127.0.0.1:8787", "http://localhost", "http://LOCALHOST:1",
                             "http://127.9.9.9", "http://[::1]:80"})
        EXPECT_TRUE(kestrava::login::may_carry_secrets(base)) << base;
    for (const char* base : {"http://example.com", "http://128.0.0.1", "http://localhost.example", "ftp://127.0.0.1",
                             "http://[::2]", "http://user@example.com", "http://127.0.0.1@evil.example",
                             "http://127.0.0.1.evil.example", "http://[::1"})
        EXPECT_FALSE(kestrava::login::may_carry_secrets(base)) << base;
}

class LoginFormExchange : public ::testing::Test {
protected:
    void TearDown() override { discord::server::set(discord::server::kDefaultBase); }

    test_support::HttpServer server;
    test_support::TempDir dir;
};

TEST_F(LoginFormExchange, RegisteringSendsTrimmedCopiesAndKeepsTheServer) {
    server.on("POST", "/api/v9/auth/register",
              [](const HttpRequestSeen&) { return HttpReply::json(200, R"({"token": "tok.en"})"); });
    LoginForm form = filled("  " + server.base_url() + "/ ");
    form.register_mode = true;
    const auto signed_in = submit_and_wait(form, dir.path());
    ASSERT_TRUE(signed_in);
    EXPECT_EQ(signed_in->token, "tok.en");
    EXPECT_EQ(signed_in->base, server.base_url());
    EXPECT_FALSE(form.poll());  // once
    EXPECT_FALSE(form.busy());
    EXPECT_EQ(server.requests().at(0).body,
              R"({"email":"Ana@Example.com","password":" s3cret ","username":"ana_b"})");
    // The form keeps what was typed, but the password.
    EXPECT_EQ(form.login, "  Ana@Example.com ");
    EXPECT_EQ(form.username, " Ana_B ");
    EXPECT_EQ(form.password, "");
    EXPECT_TRUE(form.registered);
    EXPECT_EQ(util::read_file(dir / "server"), server.base_url());
    EXPECT_EQ(discord::server::base(), server.base_url());
    EXPECT_FALSE(std::filesystem::exists(dir / "server.tmp"));
}

TEST_F(LoginFormExchange, RefusalShowsTheServersWordsAndChangesNothing) {
    server.on("POST", "/api/v9/auth/login",
              [](const HttpRequestSeen&) { return HttpReply::json(401, R"({"message": "Senha errada"})"); });
    LoginForm form = filled(server.base_url());
    EXPECT_FALSE(submit_and_wait(form, dir.path()));
    EXPECT_EQ(form.error, "Senha errada");
    EXPECT_EQ(form.password, " s3cret ");
    EXPECT_FALSE(form.busy());
    EXPECT_FALSE(std::filesystem::exists(dir / "server"));
    EXPECT_EQ(discord::server::base(), discord::server::kDefaultBase);
    EXPECT_EQ(server.requests().at(0).body, R"({"login":"Ana@Example.com","password":" s3cret "})");
}

TEST_F(LoginFormExchange, SubmitWhileBusyChangesNothing) {
    auto holding = std::make_unique<test_support::HttpServer>();
    HttpReply held;
    held.hold = true;
    holding->on("POST", "/api/v9/auth/login", [held](const HttpRequestSeen&) { return held; });
    LoginForm form = filled(holding->base_url());
    kestrava::login::testing::JoinedWorker worker;
    form.set_starter(worker.starter());
    auto repainted = std::make_shared<std::promise<void>>();
    form.submit(std::nullopt, [repainted] { repainted->set_value(); });
    ASSERT_TRUE(holding->wait_for_requests(1));
    form.server.clear();
    form.submit(std::nullopt, {});
    EXPECT_EQ(form.error, std::nullopt);
    EXPECT_TRUE(form.busy());
    EXPECT_FALSE(form.poll());
    // The server going away ends the worker, with a message.
    holding.reset();
    ASSERT_EQ(repainted->get_future().wait_for(20s), std::future_status::ready);
    EXPECT_FALSE(form.poll());
    EXPECT_FALSE(form.busy());
    EXPECT_TRUE(form.error);
}

TEST(LoginFormWorker, AWorkerThatEndsWithoutAnswerGivesConnectionFailed) {
    LoginForm form = filled("https://chat.example");
    form.set_starter([](std::function<void()>) {});  // the body is dropped unrun
    form.submit(std::nullopt, {});
    EXPECT_FALSE(form.poll());
    EXPECT_EQ(form.error, "The connection failed");
    EXPECT_FALSE(form.busy());

    form.set_starter([](std::function<void()>) { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); });
    form.error.reset();
    form.submit(std::nullopt, {});
    EXPECT_FALSE(form.poll());
    EXPECT_EQ(form.error, "The connection failed");
}

}  // namespace
