/*
 * Draws the preview column anew each frame: a panel of sample messages wearing the tag as it is
 * being edited, then, when the conditions hold, a card with the current user wearing the tag as
 * last saved. tag_preview_column paints the panel and decides on the card, and adoption_card
 * places the message, the person and the button downward by fixed offsets. A click on the button
 * only queues an action in the view; the form and the store are just read.
 */
#include "server_settings/tag_preview.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "server_settings/actions.hpp"
#include "server_settings/server_tag_page.hpp"
#include "server_settings/tag_data.hpp"
#include "server_tags/sample_chat.hpp"
#include "store/store.hpp"
#include "ui/avatar.hpp"
#include "ui/colors.hpp"
#include "ui/fitted_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/response.hpp"
#include "ui/server_tag_chip.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

namespace {

// The button fills the card between its insets: 288 - 2 * 16 = 256. The message wraps at the same
// width.
constexpr float kPreviewWidth = 288, kCardInset = 16, kCardButtonWidth = 256;
constexpr ui::Color32 kCardAdopt = ui::Color32::from_rgb(0xC4, 0x51, 0x1F), kCardAdoptHover = ui::Color32::from_rgb(0xA6, 0x44, 0x1A);

// The row height of 16 must match the one adoption_card and adoption_card_height multiply by the
// row count, or the separator and the card's end drift from the text.
ui::GalleyPtr card_message(const style::Theme& theme, bool adopted) {
    return ui::layout_spaced(
        std::string(adopted ? i18n::tr("You're currently using this Server Tag. This is how people will see you.")
                            : i18n::tr("You don't have this Server Tag on your own profile yet. Would you like to adopt it?")),
        ui::family_font("medium", 12), theme.text_muted, kCardButtonWidth, 16);
}

// The current user with the saved tag, as other members will see them.
void person_row(const PageView& view, const discord::model::User& me, const TagForm& saved, ImVec2 at) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::avatar(list, at, {at.x + 40, at.y + 40}, me.avatar_or_default(80), me.username);
    // The decoration reaches 4 points past the 40-point avatar on each side, 48 in all, and is
    // painted second so that it lies on top.
    if (const auto decoration = ui::avatar_decoration_url(me, false))
        ui::paint_image_cover(list, {at.x - 4, at.y - 4}, {at.x + 44, at.y + 44}, *decoration, 0);
    // The returned box has the name's right edge in z, so the chip starts 4 points after the name
    // however long it is.
    const ImVec4 name = ui::paint_text(list, {at.x + 52, at.y + 10}, ui::Align2::left_center(),
                                       adoption_card_name(view.host.store(), view.draft.target_id, me),
                                       ui::family_font("bold", 16), view.theme.text_normal);
    paint_tag_chip(list, view.theme, saved.tag, saved.badge, saved.badge_color_primary, saved.badge_color_secondary,
                   {name.z + 4, at.y + 2});
    ui::paint_text(list, {at.x + 52, at.y + 30}, ui::Align2::left_center(), std::string(i18n::tr("wow, this looks so cool")),
                   ui::family_font("medium", 16), view.theme.text_normal);
}

// While busy the button is drawn at half strength, senses hovering only and returns before the
// hand cursor and the click, so a tag already adopted or being adopted is not asked for again.
void adopt_button(const PageView& view, ImVec2 at, bool busy) {
    const ImVec2 max{at.x + kCardButtonWidth, at.y + 40};
    const ui::Response r =
        ui::interact(at, max, ImGui::GetID("ss_tag_adopt"), busy ? ui::Sense::hover : ui::Sense::click);
    const float fade = busy ? 0.5f : 1.0f;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(at, max, ui::imgui(ui::faded(r.hovered && !busy ? kCardAdoptHover : kCardAdopt, fade)), 8);
    list.AddRect({at.x + 0.5f, at.y + 0.5f}, {max.x - 0.5f, max.y - 0.5f}, ui::imgui(ui::faded({20, 20, 20, 20}, fade)), 8);
    ui::paint_box_label(list, at, max, std::string(i18n::tr("Adopt Tag")), ui::family_font("medium", 16),
                        ui::faded(ui::Color32::white(), fade));
    if (busy) return;
    ui::pointing_hand_on_hover(r);
    if (r.clicked) view.actions.push_back(act::AdoptServerTag{});
}

// Returns the card's bottom.
float adoption_card(const PageView& view, const discord::model::User& me, const TagForm& saved, ImVec2 top) {
    const std::optional<discord::model::Id> shown = ui::shown_tag_server(me);
    // Showing no tag and showing another server's tag both count as not adopted.
    const bool adopted = shown && *shown == view.draft.target_id;
    const bool adopt_busy = adopted || view.host.in_flight("set_server_tag");
    const ui::GalleyPtr message = card_message(view.theme, adopted);
    const int rows = static_cast<int>(message->rows.size());
    // The height has to agree with the offsets below. With two message rows, measured from the
    // top, the separator is at 16 + 32 + 12 = 60, the person at 73, the button from 125 to 165,
    // and the card ends at 181.
    const ImVec2 max{top.x + kPreviewWidth, top.y + adoption_card_height(rows)};
    ui::interact(top, max, ImGui::GetID("ss_tag_adoption_card"), ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(top, max, ui::imgui(view.theme.bg_tertiary), 4);
    const float cx = top.x + kCardInset, ty = top.y + kCardInset;
    ui::paint_galley(list, {cx, ty}, message);
    const float separator = ty + 16.0f * static_cast<float>(rows) + 12;
    list.AddRectFilled({top.x, separator}, {max.x, separator + 1}, ui::imgui(view.theme.bg_primary));
    const float p = separator + 13;
    person_row(view, me, saved, {cx, p});
    adopt_button(view, {cx, p + 52}, adopt_busy);
    return max.y;
}

}  // namespace

// An empty nickname or global name counts as missing and falls through to the next choice.
std::string adoption_card_name(const Store& store, discord::model::Id guild, const discord::model::User& me) {
    if (auto nick = store.nickname(guild, std::nullopt, me.id); nick && !nick->empty()) return *nick;
    if (me.global_name && !me.global_name->empty()) return *me.global_name;
    return me.username;
}

float tag_preview_column(const PageView& view, ImVec2 origin) {
    // The tag form must be loaded before this is called; it is dereferenced without a test.
    const auto& form = *view.draft.tag_form;
    const TagForm& edit = form.edit;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 panel_max{origin.x + kPreviewWidth, origin.y + server_tags::kSampleChatHeight};
    list.AddRectFilled(origin, panel_max, ui::imgui(view.theme.bg_tertiary), 4);
    server_tags::sample_chat_rows(list, view.theme, origin, panel_max, [&](ImVec2 at) {
        paint_tag_chip(list, view.theme, previewed_tag(edit), edit.badge, edit.badge_color_primary,
                       edit.badge_color_secondary, at);
    });
    const auto& me = view.host.store().me;
    // Both copies must be on: switching the tag off in the edit hides the card at once, and
    // switching it on shows it only after a save. Without a known current user there is nobody to
    // draw.
    if (!edit.enabled || !form.saved.enabled || !me) return panel_max.y;
    return adoption_card(view, *me, form.saved, {origin.x, panel_max.y + 16});
}

}  // namespace kestrava::server_settings
