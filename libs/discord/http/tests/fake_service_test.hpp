#pragma once
// Tests of REST calls against the loopback fake service: the server as the
// service's base, a manual clock, and a client signed in with a test token.

#include <gtest/gtest.h>

#include "discord/http/http.hpp"
#include "discord/http/server_base.hpp"
#include "discord/http/tests/test_runtime.hpp"
#include "support/fake_service/http_server.hpp"

namespace discord::http::testing {

class FakeServiceTest : public ::testing::Test {
protected:
    void SetUp() override { discord::server::set(server.base_url()); }

    test_support::HttpServer server;
    ScopedClock clock;
    Http http = Http::create("secret-token");
};

}  // namespace discord::http::testing
