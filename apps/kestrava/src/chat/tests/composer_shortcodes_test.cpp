#include <gtest/gtest.h>

#include "chat/composer_shortcodes.hpp"
#include "chat/display_settings.hpp"
#include "chat/tests/chat_fixture.hpp"
#include "discord/settings_proto/user_settings.hpp"
#include "discord/settings_proto/wire.hpp"

namespace kestrava::chat {
namespace {

using namespace testing;

TEST(ComposerShortcodes, TheClosingColonReplacesAKnownShortcode) {
    const CustomEmojiToken server = [](std::string_view name) -> std::optional<std::string> {
        if (name == "kestrava") return "<:kestrava:77>";
        return std::nullopt;
    };
    struct Case {
        std::string text;
        std::size_t caret;  // characters
        std::optional<std::string> replaced;
        std::size_t caret_after = 0;
    } cases[] = {
        {"hi :smile:", 10, "hi \U0001F604", 4},
        {":smile: and more", 7, "\U0001F604 and more", 1},  // the caret right after the colon, text after it
        {"\u00e9 :+1:", 6, "\u00e9 \U0001F44D", 3},              // a character of two bytes before it
        {"hi :kestrava:", 13, "hi <:kestrava:77>", 17},        // a server emoji becomes its token
        {"hi :nosuchemoji:", 16, std::nullopt},                // names no emoji: stays as typed
        {"hi :smile", 9, std::nullopt},                        // no closing colon yet
        {"hi :smile: x", 12, std::nullopt},                    // the caret is not after the colon
        {"a::", 3, std::nullopt},                              // an empty name
        {"time 10:30:", 11, std::nullopt},                     // a number that names no emoji
    };
    for (const auto& c : cases) {
        const auto done = complete_shortcode(c.text, c.caret, server);
        ASSERT_EQ(done.has_value(), c.replaced.has_value()) << c.text;
        if (!done) continue;
        EXPECT_EQ(done->text, *c.replaced) << c.text;
        EXPECT_EQ(done->caret, c.caret_after) << c.text;
    }
}

TEST(ComposerShortcodes, ServerEmojiComeFromTheChannelsOwnServer) {
    Store store = world();
    discord::model::GuildEmoji wave;
    wave.id = Id(9);
    wave.name = "wave_cat";
    wave.animated = true;
    discord::model::GuildEmoji gone = wave;
    gone.name = "gone";
    gone.available = false;
    store.guilds[kGuild].emojis = {wave, gone};
    const auto tokens = server_emoji_tokens(store, kChannel);
    EXPECT_EQ(tokens("wave_cat"), "<a:wave_cat:9>");
    EXPECT_EQ(tokens("gone"), std::nullopt);
    EXPECT_EQ(server_emoji_tokens(store, kDm)("wave_cat"), std::nullopt) << "a direct message has no server";
}

// Field 6 (text and images) holding `inner`.
discord::settings_proto::RawSettings text_and_images(std::string inner) {
    discord::settings_proto::RawSettings settings;
    settings.store(6, std::move(inner));
    return settings;
}

std::string wrapped(std::uint64_t field, std::string payload) {
    std::string wrapper;
    discord::settings_proto::write_field(1, payload, wrapper);
    std::string out;
    discord::settings_proto::write_field(field, wrapper, out);
    return out;
}

TEST(DisplaySettings, SpoilersFollowTheAccount) {
    using content::SpoilerMode;
    EXPECT_EQ(spoiler_display(nullptr), SpoilerMode::on_click);
    const struct {
        std::string stored;
        SpoilerMode expected;
    } spoilers[] = {{"ALWAYS", SpoilerMode::always}, {"IF_MODERATOR", SpoilerMode::if_moderator},
                    {"ON_CLICK", SpoilerMode::on_click}, {"something new", SpoilerMode::on_click}};
    for (const auto& c : spoilers) {
        const auto settings = text_and_images(wrapped(4, c.stored));
        EXPECT_EQ(spoiler_display(&settings), c.expected) << c.stored;
    }
    const auto empty = text_and_images("");
    EXPECT_EQ(spoiler_display(&empty), SpoilerMode::on_click);
}

}  // namespace
}  // namespace kestrava::chat
