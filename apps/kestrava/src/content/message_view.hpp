#pragma once
// What the embed, component and form views read while they draw one message,
// and the list they append the user's actions to. The views change nothing;
// the action handler carries the actions out after the frame is drawn.

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/chat_action.hpp"
#include "content/embed_card.hpp"
#include "content/embed_rules.hpp"
#include "content/gallery_layout.hpp"
#include "content/message_actions.hpp"
#include "content/video_controls.hpp"
#include "discord/model/message.hpp"
#include "i18n/dates.hpp"
#include "store/store.hpp"
#include "ui/palette.hpp"

namespace kestrava::content {

// The cards' border and open-link glyph, alike in embeds and components.
inline constexpr Color32 kCardBorder{19, 18, 17, 31};
inline constexpr std::string_view kOpenGlyph = "\uE8A7";

struct MessageView {
    const ui::Palette& palette;
    const Store& store;
    const MessageActions& state;
    std::vector<ChatAction>& actions;
    bool render_embeds = true;  // the account's "render_embeds" setting
    bool inline_embed_media = true;  // the account's "inline_embed_media": off shows no embed's picture or video
    SpoilerMode spoiler_mode = SpoilerMode::on_click;
    // The one inline video player, when one exists.
    const PlayerStatus* player = nullptr;
    // What the texts' timestamps are shown in.
    i18n::Clock clock{};
    // The message's content column: embeds stay inside it where it is narrower
    // than the room ImGui gives (a card in a pop-up runs to the card's frame).
    float column_width = std::numeric_limits<float>::infinity();
};

struct InlineContext;
// The span context for a text of an embed or component of `message`, drawn
// at `text_size`: its pills, spoilers and emoji answer clicks as the
// message's own text does.
InlineContext view_inline_context(MessageView& view, const discord::model::Message& message, float text_size);
struct MarkupStyle;
// The style of such a text at `text_size` in `text_normal`: its mentions
// named as in the message's own text.
MarkupStyle view_text_style(const MessageView& view, const discord::model::Message& message, float text_size);
// Such a text drawn `width` wide; packed lines sit without item spacing between them.
void view_markup_text(MessageView& view, std::string_view text, const MarkupStyle& style, float width,
                      InlineContext& spans);

// Every embed of the message, below its text and attachments.
void show_embeds(MessageView& view, const discord::model::Message& message);
// One top-level component of a bot message, its children drawn within.
void show_component(MessageView& view, const discord::model::Message& message,
                    const discord::model::Component& component);
// The inline tile of a video file, an embed's or an attachment's: the poster
// with the play circle; while this video is the one playing, its picture, the
// player's error or its control bar (play and pause, time, seek, mute, full
// window). Its controls' ids hang on the current id scope.
void video_tile(MessageView& view, const std::string& url, const std::optional<std::string>& poster, Size size,
                float rounding);
// Two to four pictures in one `width` × `height` block (only the first four
// of more), each covering its tile; a click opens the viewer at the
// picture's own size.
void gallery_grid(MessageView& view, std::span<const MediaTile> pictures, float width, float height);
// The playing video over an area of `width` × `height` from the cursor: its
// picture fitted and centred, with the tile's control bar; nothing without a player.
void full_window_video(MessageView& view, float width, float height);

}  // namespace kestrava::content
