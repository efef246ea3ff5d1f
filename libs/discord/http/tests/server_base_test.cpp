/*
 * Checks how a typed server address becomes a base URL, and how the gateway and media addresses
 * are derived from it. The chosen base is shared state: set stores it, and base, gateway_url and
 * resolve read it, so each check depends on the set call before it.
 */
#include <gtest/gtest.h>

#include "discord/http/server_base.hpp"

namespace {

using namespace discord::server;

// Outer blanks, no-break spaces included, and trailing slashes go, and https is added where no
// scheme is given. A path or query is kept.
TEST(ServerBase, Normalize) {
    struct Case {
        const char* typed;
        const char* base;
    };
    for (auto c : std::initializer_list<Case>{
             {"", "https://"},
             {" \t\u00a0 ", "https://"},
             {"  chat.example.org:8443/// ", "https://chat.example.org:8443"},
             {"http://10.0.0.2:8787///", "http://10.0.0.2:8787"},
             {"https://chat.example.org/path?q=1", "https://chat.example.org/path?q=1"},
             // A scheme counts in any letter case and with a slash missing.
             {"HTTPS://Chat.Example.org", "https://Chat.Example.org"},
             {"Http://host", "http://host"},
             {"https:/", "https://"},
             {"https:/host/", "https://host"},
             {"httpsfoo.org", "https://httpsfoo.org"},
         }) {
        EXPECT_EQ(normalize(c.typed), c.base) << c.typed;
    }
}

TEST(ServerBase, BaseGatewayAndMediaRewrite) {
    set("   ");
    EXPECT_EQ(base(), "https://");  // a blank choice is kept, not replaced by the default

    set("http://127.0.0.1:8787");
    EXPECT_EQ(gateway_url(), "ws://127.0.0.1:8787/gateway");
    set("https://chat.example.org:8443/sub");
    // The scheme follows the base, http to ws and https to wss, and a path such as /sub stays in
    // front.
    EXPECT_EQ(gateway_url(), "wss://chat.example.org:8443/sub/gateway");
    EXPECT_EQ(resolve("https://cdn.discordapp.com/avatars/1/a.png?size=64"),
              "https://chat.example.org:8443/sub/cdn/avatars/1/a.png?size=64");
    EXPECT_EQ(resolve("https://media.discordapp.net/avatars/1/a.png?size=64"),
              "https://chat.example.org:8443/sub/cdn/avatars/1/a.png?size=64");
    EXPECT_EQ(resolve("https://cdn.discordapp.com"), "https://chat.example.org:8443/sub/cdn");
    // Rewriting needs an exact match of scheme and host, so plain http, a capitalised host or a
    // foreign host comes back unchanged.
    for (const char* other : {"http://cdn.discordapp.com/a.png", "https://CDN.discordapp.com/a.png",
                              "https://example.org/a.png"}) {
        EXPECT_EQ(resolve(other), other);
    }
}

}  // namespace
