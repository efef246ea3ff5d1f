/*
 * Runs the title bar's choice of title, translation flag and icon key over a table of places. The
 * store holds two servers, 5 with an icon and 6 without, while 7 is left out so that the unknown
 * case can be seen. Each row compares all three results.
 */
#include "shell/title_bar.hpp"

#include <gtest/gtest.h>

#include "store/tests/store_fixture.hpp"

namespace kestrava::shell {
namespace {

using testing::js;

// Fills TitlePlace by position, so the parameters must keep the order of its fields; the defaults
// describe a place with no home page open.
TitlePlace at(bool signed_in, std::optional<Id> guild, std::optional<Id> channel, bool home_page = false,
              bool requests = false, std::optional<uint8_t> store_tab = std::nullopt) {
    return {signed_in, guild, channel, home_page, requests, store_tab};
}

TEST(TitleBar, TitleTable) {
    Store store;
    store.apply_guild_create(js(R"({"id": "5", "name": "With Icon", "icon": "abc"})"));
    store.apply_guild_create(js(R"({"id": "6", "name": "Plain Server"})"));
    const StoreView view = store.begin_frame();
    // The brackets show in the icon key that the function was called, and with which name: server
    // 6 gives "acronym:" followed by its bracketed name.
    const AcronymFn acronym = [](std::string_view name) { return "<" + std::string(name) + ">"; };

    struct Case {
        const char* what;
        TitlePlace place;
        // Empty when the server is not in the store, as for 7; that row expects no icon either.
        std::optional<std::string> title;
        bool translate;
        std::optional<std::string> icon;
    } cases[] = {
        {"signed out, even in a server", at(false, Id(5), Id(50)), "Kestrava", false, std::nullopt},
        {"favourites", at(true, Id(1), Id(50)), "Favourites", true, std::nullopt},
        {"server with icon", at(true, Id(5), std::nullopt),
         "With Icon", false, "https://cdn.discordapp.com/icons/5/abc.png?size=32"},
        {"server without icon", at(true, Id(6), Id(60)), "Plain Server", false, "acronym:<Plain Server>"},
        {"unknown server", at(true, Id(7), Id(70)), std::nullopt, false, std::nullopt},
        {"direct messages", at(true, std::nullopt, Id(9)), "Direct Messages", true, "logo:"},
        {"friends", at(true, std::nullopt, std::nullopt), "Friends", true, "glyph:\U000F100C"},
        {"friends page over a channel", at(true, std::nullopt, Id(9), true), "Friends", true, "glyph:\U000F100C"},
        {"zovar", at(true, std::nullopt, std::nullopt, true, false, 0), "Zovar", true, "glyph:\uE945"},
        {"shop", at(true, std::nullopt, std::nullopt, true, false, 1), "Shop", true, "glyph:\uE7BF"},
        {"quests", at(true, std::nullopt, std::nullopt, true, false, 2), "Quests", true, "glyph:\U000F1007"},
        {"message requests beat the store page", at(true, std::nullopt, Id(9), true, true, 1),
         "Message Requests", true, "glyph:\U000F1006"},
    };
    for (const Case& c : cases) {
        const TitleBarContent content = title_bar_content(c.place, view, acronym);
        EXPECT_EQ(content.title, c.title) << c.what;
        EXPECT_EQ(content.translate, c.translate) << c.what;
        EXPECT_EQ(content.icon, c.icon) << c.what;
    }
}

}  // namespace
}  // namespace kestrava::shell
