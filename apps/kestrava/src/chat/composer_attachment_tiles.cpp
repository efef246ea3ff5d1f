/*
 * Lays out the waiting attachments as a wrapping grid of tiles, each with a preview, name, size
 * and remove button. Pictures held in memory are decoded once and kept by attachment key, so later
 * frames reuse the texture; other attachments get a document drawing. The strip's height and its
 * tile positions come from the same column count and margins, so a change to one must be made in
 * the other. The attachments are only read here: a press on a remove button comes back as an index
 * for the caller to act on.
 */
#include "chat/composer_attachment_tiles.hpp"

#include <algorithm>
#include <cmath>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "chat/composer_popups.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_codec.hpp"
#include "ui/image_loader.hpp"
#include "ui/relative_time.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {
namespace {

const ImVec2 kPreviewSize{160, 108};
constexpr std::uint32_t kPreviewPixels = 320;  // wide enough for the tile at twice the scale

// The document glyph drawn as lines where the icon font is missing.
void paint_document(ImDrawList& list, ImVec2 centre, ui::Color32 colour) {
    if (ui::has_family("icons")) return ui::paint_icon_glyph(list, centre, "\uE8A5", 48.0f, colour);
    const ImVec2 points[] = {{centre.x - 13, centre.y - 18}, {centre.x + 5, centre.y - 18}, {centre.x + 13, centre.y - 10},
                             {centre.x + 13, centre.y + 18}, {centre.x - 13, centre.y + 18}};
    list.AddPolyline(points, 5, ui::imgui(colour), ImDrawFlags_Closed, 2.0f);
    for (float y : {-4.0f, 3.0f, 10.0f}) list.AddLine({centre.x - 7, centre.y + y}, {centre.x + 7, centre.y + y}, ui::imgui(colour), 1.5f);
}

// The 36 × 36 button sits on the tile's top right corner and sticks out 10 beyond both edges. The
// strip's top margin of 20 and the gaps of 16 leave room for that.
bool remove_button(const PendingAttachment& attachment, ImVec2 tile_min, const ui::Palette& palette) {
    const ImVec2 centre{tile_min.x + kTileWidth - 8, tile_min.y + 8};
    const ui::Response button = ui::interact({centre.x - 18, centre.y - 18}, {centre.x + 18, centre.y + 18},
                                             ImGui::GetID(attachment.key.c_str()), ui::Sense::click);
    ui::pointing_hand_on_hover(button);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(button.min, button.max, ui::imgui(button.hovered ? palette.danger : palette.bg_primary), 6.0f);
    paint_close_glyph(list, centre, "\uE74D", 16.0f, button.hovered ? ui::Color32::white() : palette.danger);
    ui::tooltip_text_on_hover(button, std::string(i18n::tr("Remove attachment")));
    return button.clicked;
}

}  // namespace

// Gives null for anything that isn't an image with its bytes in memory, and for pictures that
// can't be decoded. A key has to keep standing for the same bytes, as a finished texture is
// returned without looking at them again.
const ui::TextureSlot* TilePreviews::preview(const PendingAttachment& attachment) {
    const auto* bytes = std::get_if<discord::model::UploadSource::Bytes>(&attachment.source.where);
    if (!attachment.image || !bytes || !bytes->bytes) return nullptr;
    Slot& slot = slots_[attachment.key];
    if (slot.failed) return nullptr;
    if (!slot.texture.texture) {
        auto decoded = ui::image_codec::decode(*bytes->bytes);
        if (!decoded || decoded->width == 0 || decoded->height == 0) {
            // Remembered so that a broken picture isn't decoded again on every frame.
            slot.failed = true;
            return nullptr;
        }
        if (decoded->width > kPreviewPixels) {
            // Keeps the proportions: 4000 × 3000 becomes 320 × 240. A very flat picture such as
            // 10000 × 20 would round down to height 0, so at least one row is kept.
            const auto height = std::max<std::uint32_t>(1, decoded->height * kPreviewPixels / decoded->width);
            *decoded = ui::image_codec::resize_lanczos3(*decoded, kPreviewPixels, height);
        }
        // Multiplies each colour by its alpha, rounding to nearest: 200 at alpha 128 becomes
        // (25600 + 127) / 255 = 100. This runs after the resize and must happen only once per
        // picture.
        for (std::size_t i = 0; i + 3 < decoded->rgba.size(); i += 4)
            for (int c = 0; c < 3; ++c)
                decoded->rgba[i + c] = static_cast<std::uint8_t>((decoded->rgba[i + c] * decoded->rgba[i + 3] + 127) / 255);
        ui::texture_from_rgba(slot.texture, attachment.key, decoded->rgba.data(), decoded->rgba.size(), decoded->width,
                              decoded->height);
        slot.width = static_cast<float>(decoded->width);
        slot.height = static_cast<float>(decoded->height);
    }
    return &slot.texture;
}

// The size after any reduction, set when the texture is made, so ask after preview(); an unknown
// key gives 0 × 0.
std::pair<float, float> TilePreviews::size(const std::string& key) const {
    const auto found = slots_.find(key);
    return found == slots_.end() ? std::pair(0.0f, 0.0f) : std::pair(found->second.width, found->second.height);
}

namespace {

// The left margin takes 12. Three tiles have only two gaps between them, so adding one more gap of
// 16 lets the width be divided by whole tile-plus-gap steps. The minimum of 1 keeps a narrow view
// from dividing by zero in the callers.
float column_count(float width) { return std::max(1.0f, std::floor((width - 12 + 16) / (kTileWidth + 16))); }

}  // namespace

float attachment_strip_height(std::size_t count, float width) {
    if (count == 0) return 0;
    // A part-filled row counts in full: 5 tiles in 2 columns give 3 rows, with two gaps of 16
    // between them.
    const float rows = std::ceil(static_cast<float>(count) / column_count(width));
    return 20 + rows * kTileHeight + (rows - 1) * 16 + 10;
}

std::optional<std::size_t> attachment_strip(std::span<const PendingAttachment> attachments, TilePreviews& previews,
                                            const ui::Palette& palette, float width) {
    std::optional<std::size_t> removed;
    if (attachments.empty()) return removed;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float columns = column_count(width);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        const PendingAttachment& attachment = attachments[i];
        // With 3 columns, index 4 lands in column 1 of row 1.
        const float column = static_cast<float>(i % static_cast<std::size_t>(columns));
        const float row = static_cast<float>(i / static_cast<std::size_t>(columns));
        const ImVec2 min{origin.x + 12 + column * (kTileWidth + 16), origin.y + 20 + row * (kTileHeight + 16)};
        const ImVec2 max{min.x + kTileWidth, min.y + kTileHeight};
        list.AddRectFilled(min, max, ui::imgui(palette.bg_secondary), 8.0f);
        list.AddRect(min, max, ui::imgui(palette.bg_tertiary), 8.0f);
        const ImVec2 preview_min{min.x + 8, min.y + 8};
        const ImVec2 preview_max{preview_min.x + kPreviewSize.x, preview_min.y + kPreviewSize.y};
        if (const ui::TextureSlot* texture = previews.preview(attachment); texture && texture->texture) {
            const auto [w, h] = previews.size(attachment.key);
            const ImVec4 uv = ui::cover_uv(kPreviewSize, {w, h});
            const ui::ImageResult image{ui::ImageState::ready, *texture->texture, {w, h}};
            ui::paint_texture(list, image, preview_min, preview_max, 4.0f, {uv.x, uv.y}, {uv.z, uv.w});
        } else {
            list.AddRectFilled(preview_min, preview_max, ui::imgui(palette.bg_secondary_alt), 4.0f);
            paint_document(list, {(preview_min.x + preview_max.x) / 2, (preview_min.y + preview_max.y) / 2},
                           palette.text_muted);
        }
        // Cuts a long name off 8 before the tile's right edge. The clip has to end before the
        // remove button is drawn, since that reaches outside the tile.
        list.PushClipRect(min, {max.x - 8, max.y - 8}, true);
        ui::paint_text(list, {preview_min.x, preview_max.y + 8}, ui::Align2::left_top(), attachment.name,
                       ui::family_font("bold", 13.0f), palette.header_primary);
        ui::paint_text(list, {preview_min.x, preview_max.y + 26}, ui::Align2::left_top(), ui::format_bytes(attachment.size),
                       ui::default_font(12.0f), palette.text_muted);
        list.PopClipRect();
        // The index keeps the button IDs apart even if two attachments share a key.
        ImGui::PushID(static_cast<int>(i));
        if (remove_button(attachment, min, palette)) removed = i;
        ImGui::PopID();
    }
    const float used = attachment_strip_height(attachments.size(), width);
    // Painting on the draw list takes up no layout space, so this reserves the strip's area for
    // whatever follows.
    ImGui::Dummy({width, used});
    list.AddLine({origin.x, origin.y + used}, {origin.x + width, origin.y + used}, ui::imgui(palette.bg_hover));
    return removed;
}

}  // namespace kestrava::chat
