// The body of a message's notification: the message as a person reads it.

#include <gtest/gtest.h>

#include "i18n/i18n.hpp"
#include "notifications/notification_text.hpp"

namespace kestrava::notifications {
namespace {

using discord::model::Message;

// Role 300 exists and 301 does not, so one test can cover a known role and a deleted one. Channel
// 200 points to guild 100, which is how a title finds the server's name.
Store server_store() {
    Store store;
    discord::model::User me;
    me.id = Id(1);
    me.username = "me";
    store.me = me;
    store.channels[Id(200)].id = Id(200);
    store.channels[Id(200)].guild_id = Id(100);
    store.channels[Id(200)].name = "general";
    auto& guild = store.guilds[Id(100)];
    guild.id = Id(100);
    guild.name = "Crab Harbor";
    discord::model::Role crew;
    crew.id = Id(300);
    crew.name = "Crew";
    guild.roles.push_back(crew);
    return store;
}

// The author has a username and no global name, so a title shows "ada".
Message with_content(std::string content) {
    Message message;
    message.id = Id(9);
    message.channel_id = Id(200);
    message.guild_id = Id(100);
    message.author.id = Id(2);
    message.author.username = "ada";
    message.content = std::move(content);
    return message;
}

TEST(NotificationBody, ReadsAsAPersonReadsIt) {
    // The language is set through a free function and outlasts a test, so each test sets it before
    // reading any text.
    i18n::set_language("");
    const Store store = server_store();
    struct Case {
        const char* content;
        const char* body;
    };
    const Case cases[] = {
        {"# Big news\n> quoted *softly*\n- __one__ ~~two~~", "Big news\nquoted softly\none two"},
        {"```cpp\nint x = 1;\n```", "int x = 1;"},
        {"<@&300> and <@&301> in <#200>", "@Crew and @deleted-role in #general"},
        {"look: ||the end|| and ||more||!", "look: [SPOILER] and [SPOILER]!"},
        {"[the docs](https://example.org/docs) <a:dance:5>", "the docs :dance:"},
        {"  \n  ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(readable_body(store, with_content(c.content)), c.body) << c.content;
}

TEST(NotificationBody, NamesAStickerAndCutsLongText) {
    i18n::set_language("");
    const Store store = server_store();
    Message sticker = with_content("");
    sticker.sticker_items.push_back({.id = Id(4), .name = "Wave", .format_type = 1});
    EXPECT_EQ(readable_body(store, sticker), "Sticker: Wave");

    const std::string long_text(150, 'a');
    // 150 a's and the space use 151 of the 200 characters, so 49 b's remain; the ellipsis comes on
    // top of the 200.
    const std::string body = readable_body(store, with_content(long_text + " " + std::string(150, 'b')));
    EXPECT_EQ(body, long_text + " " + std::string(kBodyChars - 151, 'b') + "…");

    // Cut by characters, never inside one.
    const std::string crabs = readable_body(store, with_content(std::string(300, 'x').replace(0, 0, "🦀")));
    EXPECT_TRUE(crabs.starts_with("🦀"));
    // Sizes are in bytes: 4 for the crab, 199 x's and 3 for the ellipsis make 206. A cut after 200
    // bytes would have kept only 196 x's.
    EXPECT_EQ(crabs.size(), std::string("🦀").size() + (kBodyChars - 1) + std::string("…").size());
}

TEST(NotificationTitle, NamesThePlaceOfAServerMessageOnly) {
    i18n::set_language("pt-BR");
    const Store store = server_store();
    const NotificationText text = notification_text(store, with_content("oi"), 3);
    // Set back before the check, so the other tests read English texts whatever its result.
    i18n::set_language("");
    EXPECT_EQ(text, (NotificationText{"ada (#general · Crab Harbor)", "oi\n3 mensagens novas"}));
}

}  // namespace
}  // namespace kestrava::notifications
