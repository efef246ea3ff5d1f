#pragma once
// Calls against the scripted voice server: join parameters per user and the
// engine options that make time and retries fast.

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "support/fake_voice/fake_voice_server.hpp"
#include "voice/transport/signaling_messages.hpp"

namespace voice::testing {

inline JoinParams join_as(uint64_t user) {
    return {"session-" + std::to_string(user), "token-" + std::to_string(user), "", user, 77, 88};
}

struct SessionTest : ::testing::Test {
    test_support::FakeVoiceServer server;
    std::shared_ptr<ShiftedClock> clock = std::make_shared<ShiftedClock>();

    void SetUp() override { transport::set_custom_server(server.http_base()); }
    void TearDown() override { transport::set_custom_server(""); }

    EngineOptions options() {
        using namespace std::chrono_literals;
        EngineOptions o;
        o.clock = clock;
        o.retry.waits = {0ms, 0ms, 0ms, 0ms};
        o.retry.attempt_deadline = 2s;
        return o;
    }
    void start(Engine& engine, uint64_t user) { engine.start(join_as(user), transport::endpoint(server.ws_url()), options()); }
};

}  // namespace voice::testing
