/*
 * Draws small labelled shapes (chips, tags, a spoiler badge, a hover frame, badge rows) and
 * answers a few mouse questions. Chips and tags come in pairs, one function measuring and one
 * painting, and both go through the same text and width helpers so that reserved and painted
 * widths agree. Painting functions take explicit positions on a draw list, while the widget forms
 * allocate their space in the layout. A right click is passed to its later reader through the
 * context's memory under a fixed id.
 */
#include "ui/chips.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <string>

#include "discord/model/user.hpp"
#include "i18n/i18n.hpp"
#include "ui/context.hpp"
#include "ui/drawn_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/framed_field.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_loader.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

namespace {

constexpr Id kSecondaryClickId = 0x73636c6b;  // "sclk"
constexpr std::uint64_t kVerifiedBot = 1ull << 16;

// True only when the whole rectangle lies within the current clip rectangle; a partly cut one
// fails.
bool inside_clip(ImDrawList& list, ImVec2 min, ImVec2 max) {
    const ImVec4 clip = list._ClipRectStack.back();
    return min.x >= clip.x && min.y >= clip.y && max.x <= clip.z && max.y <= clip.w;
}

}  // namespace

namespace {

GalleyPtr chip_text(std::string_view text, Color32 colour) {
    return layout(std::string(text), family_font("bold", 11.0f), colour);
}
// 4 before the text and 5 after it, plus 15 for an image: 12 for the picture and 3 between it and
// the text. A text 40 wide gives 49 without an image and 64 with one.
float chip_width_of(const GalleyPtr& galley, bool image) { return galley->rect.width() + 4.0f + (image ? 15.0f : 0.0f) + 5.0f; }

}  // namespace

// The colour has no bearing on the width, so white serves for measuring.
float chip_width(std::string_view text, bool image) { return chip_width_of(chip_text(text, Color32::white()), image); }

float paint_chip(ImDrawList& list, std::string_view text, const std::optional<std::string>& image_url, float x,
                 float centre_y, const Palette& palette) {
    const GalleyPtr galley = chip_text(text, palette.header_primary);
    const float i = image_url ? 15.0f : 0.0f;
    const float w = chip_width_of(galley, image_url.has_value());
    list.AddRectFilled({x, centre_y - 9}, {x + w, centre_y + 9}, imgui(warm_gray(41)), 4.0f);
    if (image_url) {
        const ImVec2 min{x + 4, centre_y - 6}, max{x + 16, centre_y + 6};
        // A picture that would be cut by the clip is left out, but its 15 stays reserved, so the
        // text does not jump while scrolling.
        if (inside_clip(list, min, max)) paint_texture(list, load_image(*image_url, {12, 12}), min, max);
    }
    const PaintedBox box({x, centre_y - 9}, {x + w, centre_y + 9});
    paint_galley(list, {x + 4.0f + i, centre_y - galley->rect.height() * 0.5f}, galley);
    return w;
}

void spoiler_badge(ImDrawList& list, ImVec2 min, ImVec2 max, bool hovered) {
    const FontId font = family_font("bold", 15);
    const std::string label(i18n::tr("SPOILER"));
    const ImVec2 text = measure(label, font);
    const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    // Half the badge's size. A word 70 wide asks for 35 + 12 = 47, which a tile 80 wide cuts to
    // 40; only the width is limited this way, not the height.
    const ImVec2 half{std::min(text.x / 2 + 12, (max.x - min.x) / 2), text.y / 2 + 8};
    const ImVec2 badge_min{centre.x - half.x, centre.y - half.y}, badge_max{centre.x + half.x, centre.y + half.y};
    list.AddRectFilled(badge_min, badge_max, IM_COL32(0, 0, 0, hovered ? 230 : 153), 20);
    paint_box_label(list, badge_min, badge_max, label, font, Color32::white(), 10);
}

// The system flag is tested first, so an account that is both system and bot counts as official.
// The verified flag matters only for bots.
TagKind tag_kind(const discord::model::User& person) {
    if (person.system) return TagKind::official;
    if (person.bot) return (person.public_flags & kVerifiedBot) ? TagKind::verified_app : TagKind::app;
    return TagKind::none;
}

namespace {

// Verified and plain apps share the word "APP"; the check mark painted beside it tells them apart.
GalleyPtr tag_text(TagKind kind) {
    return layout(std::string(kind == TagKind::official ? i18n::tr("OFFICIAL") : i18n::tr("APP")),
                  family_font("bold", 10.0f), Color32::white());
}
// The 12 holds a check mark of 9 and a gap of 3. A text 24 wide gives 32 for a plain app and 44
// for the other tags. Callers leave on TagKind::none before they get here.
float tag_width_of(TagKind kind, const GalleyPtr& text) { return text->rect.width() + (kind == TagKind::app ? 0.0f : 12.0f) + 8.0f; }

}  // namespace

float app_tag_width(const discord::model::User& person) {
    const TagKind kind = tag_kind(person);
    return kind == TagKind::none ? 0.0f : tag_width_of(kind, tag_text(kind));
}

std::pair<bool, float> paint_app_tag(ImDrawList& list, const discord::model::User& person, const Palette& palette,
                                     float x, float centre_y) {
    const TagKind kind = tag_kind(person);
    // The unchanged x lets the caller carry on from the returned edge whether or not a tag was
    // drawn.
    if (kind == TagKind::none) return {false, x};
    const GalleyPtr text = tag_text(kind);
    const float g = kind == TagKind::app ? 0.0f : 12.0f;
    const float right = x + tag_width_of(kind, text);
    list.AddRectFilled({x, centre_y - 8}, {right, centre_y + 8}, imgui(palette.accent), 4.0f);
    if (g > 0) paint_icon_glyph(list, {x + 9, centre_y}, kCheckGlyph, 9.0f, Color32::white());
    const PaintedBox box({x, centre_y - 8}, {right, centre_y + 8});
    paint_galley(list, {x + 4.0f + g, centre_y - text->rect.height() * 0.5f}, text);
    return {true, right};
}

// The layout form of the tag: its height follows the text, where the painted form is a fixed 16.
void app_tag(const discord::model::User& person, const Palette& palette) {
    const TagKind kind = tag_kind(person);
    if (kind == TagKind::none) return;
    const GalleyPtr text = tag_text(kind);
    const float g = kind == TagKind::app ? 0.0f : 9.0f + 3.0f;
    const ImVec2 size{4.0f + g + text->rect.width() + 4.0f, 1.0f + text->rect.height() + 1.0f};
    const Response r = allocate(size, Sense::hover);
    // Space is allocated before this test, so the layout is the same when the tag is scrolled out
    // of view.
    if (!r.visible) return;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, imgui(palette.accent), 4.0f);
    if (g > 0) paint_icon_glyph(list, {r.min.x + 4.0f + 4.5f, r.center().y}, kCheckGlyph, 9.0f, Color32::white());
    paint_galley(list, {r.min.x + 4.0f + g, r.min.y + 1.0f}, text);
}

// Sizes the frame from its contents, which are drawn first in the upper channel. The split uses
// the draw list's built-in splitter, which does not nest: `contents` must not split this list's
// channels itself, as another hover_card would. A framed_card inside is fine, since it brings its
// own splitter.
Response hover_card(const Palette& palette, const std::function<void()>& contents) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.ChannelsSplit(2);
    list.ChannelsSetCurrent(1);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({start.x + 10, start.y + 8});
    ImGui::BeginGroup();
    contents();
    ImGui::EndGroup();
    const ImVec2 inner_max = ImGui::GetItemRectMax();
    ImGui::SetCursorScreenPos(start);
    // Adds the same 10 and 8 on the far sides: with start.x 100 and contents ending at x 250, the
    // card is 160 wide.
    const Response r = allocate({inner_max.x + 10 - start.x, inner_max.y + 8 - start.y}, Sense::hover);
    list.ChannelsSetCurrent(0);
    const FieldFrame look = hover_card_frame(palette);
    list.AddRectFilled(r.min, r.max, look.fill, look.rounding);
    list.AddRect(r.min, r.max, look.border.colour, look.rounding, 0, look.border.width);
    list.ChannelsMerge();
    // Drawn after the merge, so the hover outline lies over the contents as well as the fill.
    if (r.hovered) list.AddRect(r.min, r.max, look.hover.colour, look.rounding, 0, look.hover.width);
    return r;
}

namespace {

// The first variant with the current key wins; null when none matches. The pointer leads into
// `item`, so it is valid only as long as the item's variants stay unchanged.
const BadgeVariant* current_variant(const BadgeItem& item) {
    for (const BadgeVariant& v : item.variants)
        if (v.key == item.current_key) return &v;
    return nullptr;
}

}  // namespace

// A matching variant that has no image of its own also falls back to the default.
std::optional<std::string> badge_item_image(const BadgeItem& item) {
    const BadgeVariant* variant = current_variant(item);
    return variant && variant->image_url ? variant->image_url : item.default_image_url;
}

// Text "Level" with variant text "3" reads "Level 3". Without a variant text the result is the
// name, not the item's text.
std::string badge_item_label(const BadgeItem& item) {
    const BadgeVariant* variant = current_variant(item);
    return variant && variant->text ? item.text + " " + *variant->text : item.name;
}

void badge_item_row(const BadgeItem& item, const Palette& palette) {
    constexpr float kSpacing = 8.0f, kImageSide = 20.0f;
    if (const auto url = badge_item_image(item)) {
        const Response slot = allocate({kImageSide, kImageSide}, Sense::hover);
        if (slot.visible)
            paint_texture(*ImGui::GetWindowDrawList(), load_image(*url, {kImageSide, kImageSide}), slot.min, slot.max);
        // Runs only after an image slot, so a row without an image starts with its label at the
        // left edge.
        ImGui::SameLine(0.0f, kSpacing);
    }
    label(badge_item_label(item), family_font("medium", 14.0f), palette.header_primary);
}

void remember_secondary_click(ImVec2 min, ImVec2 max, std::string first, std::string second) {
    const ImGuiIO& io = ImGui::GetIO();
    if (!io.MouseClicked[ImGuiMouseButton_Right]) return;
    const ImVec4 clip = ImGui::GetWindowDrawList()->_ClipRectStack.back();
    const ImVec2 p = io.MousePos;
    // Tests against the overlap of the row and the clip rectangle, so a right click over a part of
    // the row that is scrolled out of view is ignored.
    if (p.x < std::max(min.x, clip.x) || p.x > std::min(max.x, clip.z) || p.y < std::max(min.y, clip.y) ||
        p.y > std::min(max.y, clip.w))
        return;
    // The current pass is stored along with the strings, which lets a reader tell when the click
    // happened.
    context().memory().insert_persisted(kSecondaryClickId, SecondaryClick{std::move(first), std::move(second), context().pass()});
}

std::optional<SecondaryClick> take_secondary_click() { return context().memory().take<SecondaryClick>(kSecondaryClickId); }

// A click while a pop-up is open never counts, so using a pop-up does not close what lies beneath
// it. A point exactly on the rectangle's edge counts as inside.
bool clicked_outside(ImVec2 min, ImVec2 max) {
    if (context().open_popup()) return false;
    const ImGuiIO& io = ImGui::GetIO();
    if (!io.MouseClicked[ImGuiMouseButton_Left] || !ImGui::IsMousePosValid()) return false;
    const ImVec2 p = io.MousePos;
    return p.x < min.x || p.x > max.x || p.y < min.y || p.y > max.y;
}

}  // namespace kestrava::ui
