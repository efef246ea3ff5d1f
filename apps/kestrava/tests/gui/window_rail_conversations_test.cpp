// The server rail's conversations with unread mentions in the demo window,
// found as a person finds them: the pointer run down the rail's tiles, each
// tile's card read for whose it is.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "demo/arrivals.hpp"
#include "i18n/i18n.hpp"
#include "window/window.hpp"
#include "drawn_texts.hpp"
#include "window_test_support.hpp"

namespace {

using kestrava::App;
using kestrava::window::Window;
using window_test::DrawnTexts;

// The rail's tiles: 48 points a tile, the home tile's middle at 51, 36 in from the left.
constexpr int kRailX = 36, kHomeTileY = 51, kTileStep = 48;

// A tile's picture: its pixels, row by row.
using Picture = std::vector<std::array<std::uint8_t, 4>>;

struct RailTile {
    std::string title;
    int middle_y = 0;
};

// The title the rail's card shows, among those a tile may have (the card
// stands over the channel list, whose texts lie under it).
std::optional<std::string> card_title(const std::vector<DrawnTexts::Drawn>& drawn, const std::vector<std::string>& titles) {
    const auto card = window_test::area_rect("##rail_card");
    if (!card) return std::nullopt;
    for (const auto& d : drawn)
        if (d.rect.x >= card->x && d.rect.z <= card->z && d.rect.y >= card->y && d.rect.w <= card->w &&
            std::ranges::find(titles, d.text) != titles.end())
            return d.text;
    return std::nullopt;
}

// What the rail's tiles are called: home, the conversations, the favourites and the servers.
std::vector<std::string> rail_titles(const App& app) {
    const auto& store = app.store();
    std::vector<std::string> titles{std::string(kestrava::i18n::tr("Direct Messages")),
                                    std::string(kestrava::i18n::tr("Favourites"))};
    for (const auto& [id, channel] : store.channels)
        if (!channel.guild_id) titles.push_back(store.channel_title(channel));
    for (const auto& [id, guild] : store.guilds) titles.push_back(guild.name);
    return titles;
}

// The 24-point square in a tile's middle, where its picture is.
Picture tile_picture(const ondrel::image::ColorImage& image, float scale, int middle_y) {
    Picture pixels;
    for (int y = middle_y - 12; y < middle_y + 12; ++y)
        for (int x = kRailX - 12; x < kRailX + 12; ++x) {
            const auto p = image.pixel(static_cast<std::size_t>(static_cast<float>(x) * scale),
                                       static_cast<std::size_t>(static_cast<float>(y) * scale));
            pixels.push_back({p[0], p[1], p[2], p[3]});
        }
    return pixels;
}

bool same_picture(const Picture& a, const Picture& b) {
    return std::ranges::equal(a, b, [](const auto& p, const auto& q) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[c] - q[c]) > 8) return false;
        return true;
    });
}

// Once Marlow's direct message has arrived, his conversation and the group
// he is in both stand in the rail with their mention counts; his face shows
// on his conversation's tile alone.
TEST(WindowRailConversations, MarlowsFaceStandsOnceAfterHisDirectMessageArrived) {
    const auto& arrival = kestrava::demo::ARRIVALS[0];
    const kestrava::Id dm(arrival.channel_id);
    DrawnTexts texts;
    window_test::Awaits awaits;
    enum class Stage { arrival, walk, picture, done } stage = Stage::arrival;
    std::vector<RailTile> conversations;
    std::string marlow, home, favourites;
    std::vector<std::string> titles;
    int tile = 0;
    bool pointed = false;
    std::vector<Picture> pictures;
    window_test::run_in_channel("kestrava-rail-conversations", window_test::kGeneral, [&](Window& window, App& app, int) {
        const auto drawn = DrawnTexts::take();
        switch (stage) {
        case Stage::arrival:
            if (!awaits.until(app.store().read_state_mentions(dm) > 0, "Marlow's direct message")) return !awaits.failed();
            marlow = app.store().channel_title(app.store().channels.at(dm));
            home = kestrava::i18n::tr("Direct Messages");
            favourites = kestrava::i18n::tr("Favourites");
            titles = rail_titles(app);
            stage = Stage::walk;
            return true;
        case Stage::walk: {
            // Down the rail a tile at a time, from the home tile to the favourites.
            const SDL_Point at{kRailX, kHomeTileY + kTileStep * tile};
            if (!pointed) {
                window_test::person().move_to(at);
                pointed = true;
                return true;
            }
            const auto title = card_title(drawn, titles);
            if (!awaits.until(title.has_value() && window_test::layers_still(window), "the card of the rail's tile " +
                                                                                          std::to_string(tile)))
                return !awaits.failed();
            if (*title == favourites) {
                window_test::person().move_to({900, 500});
                stage = Stage::picture;
                return true;
            }
            if (*title != home) {
                const auto card = window_test::area_rect("##rail_card");
                conversations.push_back({*title, static_cast<int>((card->y + card->w) / 2)});
            }
            ++tile;
            pointed = false;
            return tile < 8;
        }
        case Stage::picture: {
            if (!awaits.until(!window_test::area_rect("##rail_card") && window_test::layers_still(window),
                              "the rail without a card"))
                return !awaits.failed();
            window_test::write_png(window, "kestrava-rail-conversations.png");
            const auto image = window.read_pixels();
            for (const auto& conversation : conversations)
                pictures.push_back(tile_picture(image, window.pixels_per_point(), conversation.middle_y));
            stage = Stage::done;
            return false;
        }
        case Stage::done: return false;
        }
        return false;
    });
    ASSERT_EQ(stage, Stage::done) << "the walk down the rail did not reach the favourites";
    const auto is_marlow = [&](const RailTile& t) { return t.title == marlow; };
    ASSERT_EQ(std::ranges::count_if(conversations, is_marlow), 1) << "one tile is Marlow's conversation";
    ASSERT_GE(conversations.size(), 2u) << "his conversation and the group he is in have unread mentions";
    const auto& face = pictures[static_cast<std::size_t>(std::ranges::find_if(conversations, is_marlow) - conversations.begin())];
    std::vector<std::string> with_his_face;
    for (std::size_t i = 0; i < conversations.size(); ++i)
        if (same_picture(pictures[i], face)) with_his_face.push_back(conversations[i].title);
    EXPECT_EQ(with_his_face, std::vector<std::string>{marlow}) << "the tiles that show Marlow's face";
}

}  // namespace
