#pragma once
// The decisions behind an embed's drawing: music card, framed card, bare
// media or nothing; the stripe colour; who may remove embeds; whether a
// spoilered embed is covered; and the sizes of cards, pictures and videos.

#include <cstdint>
#include <optional>
#include <string>

#include "content/embed_rules.hpp"
#include "discord/model/message.hpp"
#include "store/store.hpp"
#include "text_render/paint/mesh.hpp"

namespace kestrava::content {

using ondrel::Color32;

inline constexpr std::uint64_t kManageMessages = 0x2000;
// A revealed embed's key in the revealed-spoiler set: its index plus this.
inline constexpr std::uint64_t kEmbedSpoilerKeyOffset = 1000000;

enum class MusicService : std::uint8_t { spotify, apple_music };
enum class EmbedView : std::uint8_t { card, bare, nothing };
// The spoiler display setting.
enum class SpoilerMode : std::uint8_t { on_click = 0, if_moderator = 1, always = 2 };

// Which music player a link embed becomes, when any.
std::optional<MusicService> music_service(const Embed& embed, const EmbedLayout& layout);
// Card, bare media or nothing, once music cards are ruled out. Bare media
// is drawn whatever `render` (the "render_embeds" setting) says.
EmbedView choose_view(const Embed& embed, const EmbedLayout& layout, bool render);

// The embed's colour, opaque; 0xFFFFFF and none give the default stripe.
Color32 stripe_color(std::optional<std::uint32_t> color);
// The grey of a spoiler cover (opaque 132, 133, 141 hovered, else 103, 102,
// 112), mixed four tenths with the theme's custom tint when it carries one.
Color32 spoiler_cover_color(bool hovered, std::optional<Color32> tint);

// The user wrote the message, or may manage messages in its channel
// (channel overwrites included).
bool may_remove_embeds(const Store& store, const discord::model::Message& message);

// Whether an embed whose link stands in a spoiler stays covered: not once
// revealed, never in mode "always", and in mode "if moderator" not for those
// who may manage messages in the message's own server.
bool embed_covered(const Store& store, const discord::model::Message& message, bool revealed, SpoilerMode mode);

// A medium fitted into a box with scale at most 1 (400 × 300 when its size is
// unknown), each side at least 1.
Size fit_media(const EmbedMedia& media, Size box);
// An embed's side thumbnail within its 80 × 80 tile: a missing side counts as
// 80, never scaled up, each side at least 1.
Size thumbnail_tile_size(const EmbedMedia& media);
// The text column's width beside a side thumbnail (96 points with its gap),
// never under 120; the whole content width without one.
float embed_text_width(float content_width, bool side_thumbnail);
// The framed card's width before it is limited to the available width.
float card_width(const EmbedLayout& layout, Size box, bool gallery);
// An embed video's drawn size: 1280 × 720 when unknown, at least 150 × 144,
// never wider than the available width.
Size video_size(const EmbedMedia& video, Size box, float available_width);

// "m:ss" below an hour, "h:mm:ss" from one hour on; negative reads 0:00.
std::string video_time(double seconds);

}  // namespace kestrava::content
