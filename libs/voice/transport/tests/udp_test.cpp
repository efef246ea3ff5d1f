#include "voice/transport/udp.hpp"

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>

namespace {

using namespace voice::transport;
using boost::asio::ip::make_address;

TEST(Discovery, RequestAndReplyRules) {
    const auto request = discovery_request(0xAABBCCDD);
    EXPECT_EQ(request[0], 0);
    EXPECT_EQ(request[1], 1);
    EXPECT_EQ(request[3], 70);
    EXPECT_EQ(request[4], 0xAA);

    auto good = discovery_reply(7, "203.0.114.9", 5000);
    auto found = discovery(good, 7);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->address.to_string(), "203.0.114.9");
    EXPECT_EQ(found->port, 5000);
    EXPECT_TRUE(discovery(discovery_reply(7, "2001:db9::1", 1), 7));

    std::vector<uint8_t> v(good.begin(), good.end());
    auto bad = [&](auto change) {
        auto copy = v;
        change(copy);
        return discovery(copy, 7).error();
    };
    EXPECT_EQ(bad([](auto& d) { d.pop_back(); }), "Invalid voice UDP discovery reply");
    EXPECT_EQ(bad([](auto& d) { d.push_back(0); }), "Invalid voice UDP discovery reply");
    EXPECT_EQ(bad([](auto& d) { d[1] = 1; }), "Invalid voice UDP discovery reply");
    EXPECT_EQ(bad([](auto& d) { d[3] = 69; }), "Invalid voice UDP discovery reply");
    EXPECT_EQ(discovery(good, 8).error(), "Invalid voice UDP discovery reply");
    EXPECT_EQ(bad([](auto& d) { std::fill(d.begin() + 8, d.begin() + 72, 'a'); }), "Invalid voice discovery address");
    EXPECT_EQ(discovery(discovery_reply(7, "voice.example", 1), 7).error(), "Invalid voice discovery address");
    EXPECT_EQ(discovery(discovery_reply(7, "", 1), 7).error(), "Invalid voice discovery address");
    EXPECT_EQ(discovery(discovery_reply(7, "fe80::1%1", 1), 7).error(), "Invalid voice discovery address");
    EXPECT_EQ(discovery(discovery_reply(7, "1.2.3.4", 0), 7).error(), "Invalid voice discovery port");
}

TEST(Keepalive, CountsFromOneAndWraps) {
    uint32_t counter = 0;
    EXPECT_EQ(keepalive(counter), (std::array<uint8_t, 8>{0x13, 0x37, 0xCA, 0xFE, 1, 0, 0, 0}));
    counter = UINT32_MAX;
    EXPECT_EQ(keepalive(counter), (std::array<uint8_t, 8>{0x13, 0x37, 0xCA, 0xFE, 0, 0, 0, 0}));
}

TEST(PublicIp, Table) {
    const std::pair<const char*, bool> cases[] = {
        {"100.64.0.1", false},  {"100.128.0.1", true},   {"172.31.255.255", false}, {"172.32.0.1", true},
        {"10.0.0.5", false},    {"127.0.0.1", false},    {"255.255.255.255", false}, {"198.18.0.1", true},
        {"::ffff:8.8.8.8", false}, {"2001:db9::1", true}, {"2001:db8::1", false},   {"::1", false},
        {"fe80::1", false},     {"fd00::1", false},      {"ff02::1", false},        {"64:ff9b::1", true},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(public_ip(make_address(text)), expected) << text;
}

TEST(UdpFailures, TenWholeSecondsEndTheCall) {
    UdpFailures clock;
    const auto t0 = UdpFailures::Clock::time_point{} + std::chrono::hours(1);
    using std::chrono::milliseconds;
    EXPECT_FALSE(clock.record(false, t0, "x"));
    EXPECT_FALSE(clock.record(false, t0 + milliseconds(9900), "x"));
    EXPECT_FALSE(clock.record(true, t0 + milliseconds(9950), "x"));
    EXPECT_FALSE(clock.record(false, t0 + milliseconds(10000), "x"));  // a new run
    EXPECT_FALSE(clock.record(false, t0 + milliseconds(19999), "x"));
    EXPECT_EQ(clock.record(false, t0 + milliseconds(20000), "x"), "x");
    EXPECT_EQ(clock.record(false, t0 + milliseconds(25000), "x"), "x");
}

// An answer to an earlier send (ICMP refused or reset), an interrupted call
// and an empty non-blocking socket are passed over; anything else ends it.
TEST(UdpReceive, OnlyPassingErrorsAreRiddenOut) {
    namespace errors = boost::asio::error;
    const struct {
        boost::system::error_code error;
        bool ends;
    } cases[] = {
        {{}, false},
        {errors::connection_refused, false},
        {errors::connection_reset, false},
        {errors::interrupted, false},
        {errors::would_block, false},
        {errors::network_down, true},
        {errors::network_unreachable, true},
        {errors::bad_descriptor, true},
        {errors::no_buffer_space, true},
        {errors::access_denied, true},
    };
    for (const auto& c : cases) EXPECT_EQ(receive_error_ends(c.error), c.ends) << c.error.message();
}

}  // namespace
