#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "backend/gateway_event.hpp"

namespace {

using kestrava::backend::GatewayEvent;

// Writes down every call the sink makes, in order.
class RecordingBackend final : public kestrava::backend::GatewayEventTarget {
public:
    std::vector<std::string> calls;

    void set_gateway_connected(bool connected) override { calls.push_back(connected ? "connected" : "disconnected"); }
    void set_login_armed(bool armed) override { calls.push_back(armed ? "armed" : "disarmed"); }
    void set_token(std::string token) override { calls.push_back("token " + token); }
    void apply_ready_settings(const boost::json::value& ready) override {
        calls.push_back("ready settings " + boost::json::serialize(ready.at("v")));
    }
    void apply_settings_update(const boost::json::value& data) override {
        calls.push_back("settings update " + boost::json::serialize(data));
    }
    void forward(GatewayEvent event) override { calls.push_back("forward " + std::to_string(event.value.index())); }
};

TEST(GatewayEventSink, ActsThenForwards) {
    const boost::json::value ready = boost::json::parse(R"({"user_settings_proto":"CgIIAQ==","v":9})");
    struct Case {
        GatewayEvent event;
        std::vector<std::string> calls;
    };
    Case cases[] = {
        {{GatewayEvent::Connecting{}}, {"disconnected", "disarmed", "forward 0"}},
        {{GatewayEvent::Connected{}}, {"connected", "armed", "forward 1"}},
        {{GatewayEvent::Dispatch{"READY", ready}}, {"ready settings 9", "forward 2"}},
        {{GatewayEvent::Dispatch{"USER_SETTINGS_PROTO_UPDATE", boost::json::parse(R"({"partial":true})")}},
         {"settings update {\"partial\":true}", "forward 2"}},
        {{GatewayEvent::Dispatch{"MESSAGE_CREATE", ready}}, {"forward 2"}},
        {{GatewayEvent::TokenReplaced{"new"}}, {"token new", "forward 3"}},
        {{GatewayEvent::Reconnecting{"connection closed"}}, {"disconnected", "disarmed", "forward 4"}},
        {{GatewayEvent::LoginEnded{}}, {"disconnected", "disarmed", "forward 5"}},
        {{GatewayEvent::Failed{"gateway closed with code 4010"}}, {"disconnected", "disarmed", "forward 6"}},
    };
    for (auto& c : cases) {
        RecordingBackend backend;
        const auto index = c.event.value.index();
        kestrava::backend::gateway_event_sink(backend, std::move(c.event));
        EXPECT_EQ(backend.calls, c.calls) << "event " << index;
    }
}

TEST(GatewayEventSink, SessionEventsBecomeBackendEvents) {
    namespace gw = discord::gateway;
    RecordingBackend backend;
    auto sink = kestrava::backend::session_sink(backend);
    sink({gw::SessionEvent::TokenReplaced{"t2"}});
    sink({gw::SessionEvent::Connected{}});
    sink({gw::SessionEvent::Dispatch{"READY", boost::json::parse(R"({"user_settings_proto":"x","v":9})")}});
    const std::vector<std::string> expected = {"token t2",  "forward 3",        "connected", "armed",
                                               "forward 1", "ready settings 9", "forward 2"};
    EXPECT_EQ(backend.calls, expected);
}

}  // namespace
