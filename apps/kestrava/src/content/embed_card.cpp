#include "content/embed_card.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace kestrava::content {
namespace {

constexpr Size kUnknownMedia{400, 300};
constexpr Size kUnknownVideo{1280, 720};
constexpr Size kMinVideo{150, 144};
constexpr float kWideCard = 521;
constexpr float kCardMargins = 32;
constexpr float kMediaCardThreshold = 300;
constexpr std::uint32_t kWhite = 0xFFFFFF;

Size natural(const EmbedMedia& media, Size unknown) {
    return {media.width ? static_cast<float>(*media.width) : unknown.width,
            media.height ? static_cast<float>(*media.height) : unknown.height};
}

float scale_into(Size size, Size box) {
    return std::min({box.width / std::max(size.width, 1.0f), box.height / std::max(size.height, 1.0f), 1.0f});
}

bool has_text(const std::optional<std::string>& text) { return text && !text->empty(); }

std::optional<Id> message_guild(const Store& store, const discord::model::Message& message) {
    if (message.guild_id) return message.guild_id;
    const auto channel = store.channels.find(message.channel_id);
    return channel != store.channels.end() ? channel->second.guild_id : std::nullopt;
}

}  // namespace

std::optional<MusicService> music_service(const Embed& embed, const EmbedLayout& layout) {
    if (!embed.provider || !embed.url) return std::nullopt;
    const std::string& provider = embed.provider->name;
    if (provider == "Spotify" && layout.kind == "link") return MusicService::spotify;
    if (provider == "Apple Music" && (layout.kind == "link" || layout.kind == "article")) return MusicService::apple_music;
    return std::nullopt;
}

EmbedView choose_view(const Embed& embed, const EmbedLayout& layout, bool render) {
    const bool author = embed.author && !embed.author->name.empty();
    const bool title = has_text(embed.title);
    const auto test_t = [&] {
        const bool content = title || has_text(embed.description) || author || !embed.fields.empty() ||
                             (embed.footer && !embed.footer->text.empty()) || layout.large ||
                             (embed.provider && !embed.provider->name.empty()) || layout.side;
        if (content) return render ? EmbedView::card : EmbedView::nothing;
        return layout.video && render ? EmbedView::card : EmbedView::nothing;
    };
    if (!layout.large && !layout.video) return test_t();
    if (layout.kind == "gifv") return EmbedView::bare;
    if (layout.kind == "rich" || author) return test_t();
    if (!title) return EmbedView::bare;
    return render ? EmbedView::card : EmbedView::nothing;
}

Color32 stripe_color(std::optional<std::uint32_t> color) {
    if (!color || *color == kWhite) return Color32{32, 30, 29, 51};
    return Color32::from_rgb(static_cast<std::uint8_t>(*color >> 16), static_cast<std::uint8_t>(*color >> 8),
                             static_cast<std::uint8_t>(*color));
}

Color32 spoiler_cover_color(bool hovered, std::optional<Color32> tint) {
    const Color32 grey = hovered ? Color32::from_rgb(132, 133, 141) : Color32::from_rgb(103, 102, 112);
    if (!tint) return grey;
    const auto mix = [](std::uint8_t t, std::uint8_t g) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(0.4 * t + 0.6 * g), 0L, 255L));
    };
    return Color32{mix(tint->r, grey.r), mix(tint->g, grey.g), mix(tint->b, grey.b),
                   static_cast<std::uint8_t>(std::clamp(std::lround(0.4 * tint->a + 153), 0L, 255L))};
}

bool may_remove_embeds(const Store& store, const discord::model::Message& message) {
    if (store.me && message.author.id == store.me->id) return true;
    const auto channel = store.channels.find(message.channel_id);
    if (channel == store.channels.end()) return false;
    const auto bits = store.my_channel_permissions(channel->second);
    return bits && (*bits & kManageMessages) != 0;
}

bool embed_covered(const Store& store, const discord::model::Message& message, bool revealed, SpoilerMode mode) {
    if (revealed || mode == SpoilerMode::always) return false;
    if (mode == SpoilerMode::if_moderator) {
        const auto guild = message_guild(store, message);
        return !(guild && (store.guild_permissions(*guild) & kManageMessages) != 0);
    }
    return true;
}

Size fit_media(const EmbedMedia& media, Size box) {
    const Size size = natural(media, kUnknownMedia);
    const float t = scale_into(size, box);
    return {std::max(size.width * t, 1.0f), std::max(size.height * t, 1.0f)};
}

Size thumbnail_tile_size(const EmbedMedia& media) {
    constexpr Size tile{80, 80};
    const Size size = natural(media, tile);
    const float t = scale_into(size, tile);
    return {std::max(size.width * t, 1.0f), std::max(size.height * t, 1.0f)};
}

float embed_text_width(float content_width, bool side_thumbnail) {
    if (!side_thumbnail) return std::max(content_width, 1.0f);
    return std::max(content_width - 96.0f, 120.0f);
}

float card_width(const EmbedLayout& layout, Size box, bool gallery) {
    const EmbedMedia* media = layout.large ? layout.large : layout.video;
    if (!media) return kWideCard;
    const float fitted = fit_media(*media, box).width;
    if (layout.kind == "video" || fitted >= kMediaCardThreshold) {
        return std::max(fitted, layout.video ? kMinVideo.width : 0.0f) + kCardMargins;
    }
    return gallery && layout.kind == "rich" ? kWideCard - 1 : kWideCard;
}

Size video_size(const EmbedMedia& video, Size box, float available_width) {
    const Size size = natural(video, kUnknownVideo);
    const float s = scale_into(size, {std::min(box.width, available_width), box.height});
    return {std::min(std::max(size.width * s, kMinVideo.width), available_width),
            std::max(size.height * s, kMinVideo.height)};
}

std::string video_time(double seconds) {
    // Negative, NaN and absurd positions read as 0:00 or stop at a century.
    constexpr double kLongest = 100.0 * 365 * 24 * 3600;
    const auto whole = seconds > 0 ? static_cast<std::int64_t>(std::min(seconds, kLongest)) : std::int64_t{0};
    const auto hours = whole / 3600, minutes = whole / 60 % 60, secs = whole % 60;
    if (hours > 0) return fmt::format("{}:{:02}:{:02}", hours, minutes, secs);
    return fmt::format("{}:{:02}", minutes, secs);
}

}  // namespace kestrava::content
