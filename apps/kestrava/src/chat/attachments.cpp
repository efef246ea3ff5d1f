#include "chat/attachments.hpp"

#include <algorithm>
#include <cmath>

#include <imgui/imgui.h>

#include <algorithm>

#include "chat/attachment_rules.hpp"
#include "chat/audio_card.hpp"
#include "chat/card_frame.hpp"
#include "content/message_view.hpp"
#include "i18n/i18n.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/relative_time.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {
namespace {

using content::ChatAction;
using discord::model::Attachment;
using discord::model::Message;

constexpr float kTileRounding = 8;
constexpr Color32 kSpoilerFill = Color32::from_rgb(103, 102, 112);

// The cover's grey, drawn 40 % of the way towards a client colour theme's tint.
Color32 spoiler_fill(const ui::Palette& palette) {
    if (!palette.custom_tint) return kSpoilerFill;
    const auto mix = [](std::uint8_t tint, std::uint8_t base) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(tint * 0.4 + base * 0.6), 0L, 255L));
    };
    const Color32 t = *palette.custom_tint;
    return Color32::from_rgb(mix(t.r, kSpoilerFill.r), mix(t.g, kSpoilerFill.g), mix(t.b, kSpoilerFill.b));
}

// The audio and file cards' fills; a client colour theme (one with a tint)
// fills both with its hover colour.
CardStyle audio_card_style(const ui::Palette& palette) {
    return {.fill = palette.custom_tint ? palette.bg_hover : palette.bg_secondary};
}
CardStyle file_card_style(const ui::Palette& palette) {
    return {.fill = palette.custom_tint ? palette.bg_hover : palette.card_fill};
}

bool covered(const BodyContext& body, const Message& message, const Attachment& attachment) {
    if (!has_spoiler_name(attachment) || !may_be_covered(attachment)) return false;
    const bool revealed = body.state.revealed_spoilers.contains({attachment.id.value, 0});
    return content::embed_covered(body.store, message, revealed, body.services.spoiler_mode);
}

void spoiler_cover(const BodyContext& body, const Attachment& attachment, TileSize tile) {
    const ui::Response r = ui::allocate({tile.width, tile.height}, ui::Sense::click, widget_id("spoiler", attachment.id.value));
    ui::pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(spoiler_fill(body.palette)), kTileRounding);
    if (const auto preview = spoiler_preview_url(attachment)) ui::paint_image_cover(list, r.min, r.max, *preview, kTileRounding);
    ui::spoiler_badge(list, r.min, r.max, r.hovered);
    if (r.clicked) body.actions.push_back({ChatAction::RevealSpoiler{attachment.id.value, 0}});
}

void alt_badge(const Attachment& attachment, const ui::Response& tile) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // 34 wide, or as wide as the language's word needs.
    const std::string alt(i18n::tr("ALT"));
    const ui::FontId alt_font = ui::family_font("bold", 12.0f);
    const ImVec2 min{tile.min.x + 6, tile.max.y - 26};
    const ImVec2 max{min.x + std::max(34.0f, ui::measure(alt, alt_font).x + 12), min.y + 20};
    list.AddRectFilled(min, max, IM_COL32(0, 0, 0, 175), 4.0f);
    ui::paint_box_label(list, min, max, alt, alt_font, Color32::white(), 4);
    const ui::Response badge = ui::interact(min, max, widget_id("alt", attachment.id.value), ui::Sense::hover);
    ui::tooltip_text_on_hover(badge, *attachment.description);
}

void image_tile(const BodyContext& body, const Attachment& attachment, TileSize tile) {
    const std::string media = media_url(attachment);
    const std::string url = !media.starts_with("bytes://") && is_gif_attachment(attachment)
                                ? ui::still_image_url(attachment.url)
                                : sized_image_url(attachment, tile);
    const ui::Response r = ui::placeholder_image({url, tile.width, tile.height}, attachment.placeholder,
                                                 {tile.width, tile.height}, kTileRounding);
    ui::remember_secondary_click(r.min, r.max, media.starts_with("bytes://") ? media : attachment.url, attachment.url);
    if (attachment.description && !attachment.description->empty() && body.services.show_image_descriptions)
        alt_badge(attachment, r);
    ui::pointing_hand_on_hover(r);
    if (r.clicked) body.actions.push_back({ChatAction::OpenMedia{image_viewer_view(attachment)}});
}

// The embed's video tile: the poster until this video plays, then its picture and controls.
void video_tile(const BodyContext& body, const Attachment& attachment, TileSize tile) {
    content::MessageView view{.palette = body.palette,
                              .store = body.store,
                              .state = body.state,
                              .actions = body.actions,
                              .player = body.state.inline_video ? &*body.state.inline_video : nullptr};
    ImGui::PushID(static_cast<int>(attachment.id.value ^ (attachment.id.value >> 32)));
    content::video_tile(view, attachment.url, video_poster_url(attachment, tile),
                        {std::max(tile.width, 150.0f), std::max(tile.height, 80.0f)}, kTileRounding);
    ImGui::PopID();
}

void file_card(const BodyContext& body, const Attachment& attachment) {
    const float width = std::min(body.width - 2, 398.0f) + 32;
    framed_card(file_card_style(body.palette), width, [&](float) {
        const ui::Response icon = ui::allocate({30, 40}, ui::Sense::hover);
        ui::paint_icon_glyph(*ImGui::GetWindowDrawList(), icon.center(), "\uE8A5", 32, body.palette.interactive_normal);
        ImGui::SameLine(0, 8);
        file_attachment_text(body, attachment);
    });
}

}  // namespace

void file_attachment_text(const BodyContext& body, const Attachment& attachment) {
    ImGui::BeginGroup();
    if (link_text(attachment.filename, ui::default_font(16.0f), body.palette.text_link,
                  widget_id("file_link", attachment.id.value)))
        body.actions.push_back({ChatAction::OpenUrl{attachment.url}});
    ui::label(ui::format_bytes(attachment.size), ui::default_font(12.0f), body.palette.text_muted);
    ImGui::EndGroup();
}

void attachments(const BodyContext& body, const Message& message) {
    for (const Attachment& attachment : message.attachments) {
        const TileSize tile = attachment_tile(attachment, body.width);
        if (covered(body, message, attachment)) {
            spoiler_cover(body, attachment, tile);
            continue;
        }
        switch (shown_attachment_kind(attachment_kind(attachment), body.services.inline_attachment_media)) {
        case AttachmentKind::video: video_tile(body, attachment, tile); break;
        case AttachmentKind::audio:
            framed_card(audio_card_style(body.palette), std::min(body.width - 2, 398.0f) + 32,
                        [&](float inner) { audio_player(body, attachment, inner); });
            break;
        case AttachmentKind::image: image_tile(body, attachment, tile); break;
        case AttachmentKind::file: file_card(body, attachment); break;
        }
    }
}

}  // namespace kestrava::chat
