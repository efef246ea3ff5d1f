#include "util/web_socket.hpp"

#include <gtest/gtest.h>

TEST(WebSocketAddress, SchemesPortsHostsAndTargets) {
    struct Case {
        const char* url;
        bool tls;
        const char* host;
        const char* port;
        const char* host_header;
        const char* target;
    };
    const Case cases[] = {
        {"wss://gateway.discord.gg/?v=9&encoding=json", true, "gateway.discord.gg", "443", "gateway.discord.gg", "/?v=9&encoding=json"},
        {"ws://127.0.0.1:8080", false, "127.0.0.1", "8080", "127.0.0.1:8080", "/"},
        {"WSS://Voice.Example:444/path", true, "Voice.Example", "444", "Voice.Example:444", "/path"},
        {"ws://[::1]:9000/x?y=1", false, "::1", "9000", "[::1]:9000", "/x?y=1"},
    };
    for (const auto& c : cases) {
        const auto address = util::ws::parse_address(c.url);
        ASSERT_TRUE(address) << c.url << ": " << address.error();
        EXPECT_EQ(address->tls, c.tls) << c.url;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
        EXPECT_EQ(address->host_header, c.host_header) << c.url;
        EXPECT_EQ(address->target, c.target) << c.url;
    }
    for (const char* bad : {"https://gateway.discord.gg", "ws:///nohost", "not a url", ""})
        EXPECT_FALSE(util::ws::parse_address(bad)) << bad;
}

TEST(WebSocketAddress, HeaderValuesWithControlCharactersAreRefused) {
    EXPECT_TRUE(util::ws::header_value_allowed("Mozilla/5.0 (X11; Linux x86_64)\tx"));
    for (const char* bad : {"a\r\nInjected: 1", "a\nb", "a\x7f"}) EXPECT_FALSE(util::ws::header_value_allowed(bad)) << bad;
}
