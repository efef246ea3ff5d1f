#pragma once
// The pure rules behind drawing embeds: which embeds are drawn together, what
// each one shows, the box its media are fitted into, whether its link stands
// in a spoiler, and how proxied pictures are asked for at the drawn size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "discord/model/embed.hpp"

namespace kestrava::content {

using discord::model::Embed;
using discord::model::EmbedMedia;

// The origins the proxied-address test looks for.
inline constexpr std::string_view kMediaProxyOrigin = "https://media.discordapp.net/";
inline constexpr std::string_view kExternalProxyPrefix = "https://images-ext-";
inline constexpr std::string_view kMediaDomain = "discordapp.net/";
// The service's media host names carry this label (its CDN and its media proxy).
inline constexpr std::string_view kMediaDomainLabel = "discordapp.";
inline constexpr std::string_view kYouTubeOrigin = "https://www.youtube.com";
inline constexpr std::string_view kSketchfabOrigin = "https://sketchfab.com";

// One drawable embed: an embed and the images of later embeds with its url.
struct EmbedGroup {
    const Embed* embed = nullptr;
    std::size_t index = 0;
    std::vector<const EmbedMedia*> extra_images;
};

// What one embed shows; borrows from the embed.
struct EmbedLayout {
    std::optional<std::string> still;
    std::string kind;
    const EmbedMedia* large = nullptr;
    const EmbedMedia* side = nullptr;
    const EmbedMedia* video = nullptr;
};

struct Size {
    float width = 0;
    float height = 0;
    bool operator==(const Size&) const = default;
};

bool usable(const EmbedMedia& media);
std::vector<EmbedGroup> group_embeds(const std::vector<Embed>& embeds);
EmbedLayout embed_layout(const Embed& embed);
// The layout with no picture or video (the account's "inline_embed_media" off):
// a card keeps its texts, an embed that is only media has nothing to show.
EmbedLayout without_media(EmbedLayout layout);
// 400 × 450 for portrait players (TikTok, portrait YouTube), else 400 × 300.
Size player_box(const EmbedLayout& layout, const Embed& embed);
// Whether the message text holds the embed's link between "||" markers.
bool url_in_spoiler(std::string_view content, const Embed& embed);
// The medium's address, asking the media proxy for the drawn size in pixels
// (`scale` pixels per point) when the picture is larger than that.
std::string sized_media_url(const EmbedMedia& media, float width, float height, float scale);
// A 24 × 24 preview of the address (blurred when stretched).
std::string tiny_preview_url(std::string_view url);
// The blurred preview under a covered bare medium: the tiny preview of its
// still, else of its large picture, when the service serves that address.
std::optional<std::string> spoiler_preview_url(const EmbedLayout& layout);

}  // namespace kestrava::content
