#include "home/message_requests_page.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>

#include "home/colours.hpp"
#include "discord/model/user_name.hpp"
#include "home/tab_pill.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/avatar.hpp"
#include "ui/chips.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/presence_line.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::home {
namespace {

using discord::model::User;
using ui::Color32;

constexpr float kRowHeight = 62;

const User& sender_of(const Channel& channel) {
    static const User kNobody{};
    return channel.recipients.empty() ? kNobody : channel.recipients.front();
}

std::string sender_name(const User& user) {
    if (user.global_name && !user.global_name->empty()) return *user.global_name;
    return user.username;
}

ImGuiID row_id(const char* text, Id channel) {
    const std::string key = text + channel.to_string();
    return ImGui::GetID(key.data(), key.data() + key.size());
}

// A row button's label, 8 in from each end.
constexpr float kButtonLabelMargin = 8;

// `least` wide, or wider for a label that needs more.
float button_width(std::string_view label, float least) {
    return std::max(least, std::ceil(ui::measure(label, ui::family_font("bold", 14)).x) + 2 * kButtonLabelMargin);
}

bool row_button(const char* id_text, Id channel, ImVec2 min, ImVec2 max, bool accent, const style::Theme& theme,
                std::string_view label) {
    const ui::Response r = ui::interact(min, max, row_id(id_text, channel), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    if (accent) {
        list.AddRectFilled(min, max, ui::imgui(r.hovered ? kAccentOrangeHover : kAccentOrange), 8);
    } else {
        list.AddRectFilled(min, max, ui::imgui(r.hovered ? Color32{32, 30, 29, 51} : Color32{19, 18, 17, 31}), 8);
        list.AddRect(min, max, ui::imgui(Color32{6, 6, 6, 10}), 8, 0, 1);
    }
    // A translation longer than the button ends in "…" inside it, whole in the tooltip.
    ui::paint_box_label(list, min, max, std::string(label), ui::family_font("bold", 14),
                        accent ? kWhite : theme.header_primary, kButtonLabelMargin);
    return r.clicked;
}

void request_row(const RequestListInput& input, const Channel& channel, std::optional<RequestAction>& action) {
    const auto& theme = input.theme;
    const User& sender = sender_of(channel);
    const std::string name = sender_name(sender);
    const ui::Response row = ui::allocate({ui::available_width(), kRowHeight}, ui::Sense::click, row_id("req_row", channel.id));
    if (!row.visible) return;
    ui::pointing_hand_on_hover(row);
    auto& list = *ImGui::GetWindowDrawList();
    const float cy = row.center().y, minx = row.min.x, maxx = row.max.x;
    if (input.selected == channel.id) list.AddRectFilled(row.min, row.max, ui::imgui(theme.bg_selected), 8);
    else if (row.hovered) list.AddRectFilled(row.min, row.max, ui::imgui(theme.bg_hover), 8);
    // The picture and its decoration move while the row is hovered.
    const ImVec2 avatar_min{minx + 10, cy - 16}, avatar_max{minx + 42, cy + 16};
    ui::avatar(list, avatar_min, avatar_max, ui::user_avatar_uri(sender, 64, row.hovered), name);
    if (const auto decoration = ui::avatar_decoration_url(sender, row.hovered))
        ui::paint_image_cover(list, {avatar_min.x - 3.2f, avatar_min.y - 3.2f}, {avatar_max.x + 3.2f, avatar_max.y + 3.2f},
                              *decoration, 0);

    // The buttons, right to left: 100 and 76 wide, or wider for a longer translation.
    const float accept_left = maxx - 10 - button_width(i18n::tr("Accept DM"), 100);
    const float decline_left = accept_left - 8 - button_width(i18n::tr("Decline"), 76);
    // The texts stop before the buttons; a long name or preview ends in "…" there.
    const float text_right = decline_left - 8, room = text_right - (minx + 54);
    list.PushClipRect({minx, row.min.y}, {text_right, row.max.y}, true);
    const auto name_font = ui::family_font("bold", 16);
    const std::string shown = ui::truncate_to_width(name, name_font, room);
    const ImVec4 name_rect =
        ui::paint_text_with_emoji(list, shown, name_font, theme.header_primary, minx + 54, cy - 9);
    // What follows the name has no room after a cut one.
    if (shown == name) {
        float x = name_rect.z;
        if (const auto tag = sender.server_tag())
            x += 4 + ui::paint_chip(list, tag->first, tag->second, x + 4, cy - 9, input.palette);
        const ImVec4 user_rect = ui::paint_text(list, {x + 6, cy - 8}, ui::Align2::left_center(), sender.username,
                                                ui::default_font(14), theme.text_muted);
        if (const auto age = request_age(channel, input.now_ms))
            ui::paint_text(list, {user_rect.z + 6, cy - 8}, ui::Align2::left_center(), *age, ui::default_font(12),
                           theme.text_muted);
    }
    ui::paint_text_with_emoji(list, ui::truncate_to_width(preview_line(input.previews, channel.id), ui::default_font(14), room),
                              ui::default_font(14), theme.text_muted, minx + 54, cy + 10);
    list.PopClipRect();

    const bool declined = row_button("req_decline", channel.id, {decline_left, cy - 16}, {accept_left - 8, cy + 16}, false,
                                     theme, i18n::tr("Decline"));
    const bool accepted = row_button("req_accept", channel.id, {accept_left, cy - 16}, {maxx - 10, cy + 16}, true,
                                     theme, i18n::tr("Accept DM"));
    if (declined) action = RequestAction{channel.id, kDecline};
    else if (accepted) action = RequestAction{channel.id, kAccept};
    else if (row.clicked) action = RequestAction{channel.id, kSelect};
}

}  // namespace

namespace {

constexpr std::string_view kHeaderGlyph = "\U000F1006";
constexpr float kHeaderGlyphSize = 18, kTitleGap = 8, kTitleDot = 12, kPillGap = 16;

std::string spam_pill_label(std::size_t spam_count) {
    return spam_count > 0 ? i18n::tr_args("Spam ({n})", {{"n", spam_count}}) : std::string(i18n::tr("Spam"));
}

// What the header takes besides its title: the glyph before it, the dot after it and the pills.
float header_width_beside_title(std::size_t spam_count) {
    return ui::measure(kHeaderGlyph, ui::family_font("icons", kHeaderGlyphSize)).x + kTitleGap + kTitleGap + kTitleDot +
           kPillGap + tab_pill_width(i18n::marked("Requests"), 0) + kPillGap + tab_pill_width(spam_pill_label(spam_count), 0);
}

}  // namespace

float message_requests_header_width(std::size_t spam_count) {
    return header_width_beside_title(spam_count) + ui::measure(i18n::tr("Message Requests"), ui::family_font("bold", 16)).x;
}

void message_requests_header(const style::Theme& theme, std::size_t spam_count, std::uint8_t tab,
                             std::optional<std::uint8_t>& new_tab) {
    ImGui::SetCursorPosY((48 - 32) / 2);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {kTitleGap, 0});
    // The pills stay whole: a header too narrow for everything cuts the title.
    header_title(theme, kHeaderGlyph, kHeaderGlyphSize, i18n::marked("Message Requests"),
                 ImGui::GetContentRegionAvail().x - header_width_beside_title(spam_count));
    ImGui::PopStyleVar();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {kPillGap, 0});
    ImGui::SameLine();
    if (tab_pill(theme, i18n::marked("Requests"), tab == 0 ? PillStyle::selected : PillStyle::plain, 0).clicked)
        new_tab = 0;
    ImGui::SameLine();
    // The spam pill's label carries its count; the key stays the pill's id.
    const std::string spam = spam_pill_label(spam_count);
    ImGui::PushID("spam_pill");
    if (tab_pill(theme, spam, tab == 1 ? PillStyle::selected : PillStyle::plain, 0).clicked) new_tab = 1;
    ImGui::PopID();
    ImGui::PopStyleVar();
}

void message_requests_list(const RequestListInput& input, std::optional<RequestAction>& action) {
    const auto& theme = input.theme;
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    const std::size_t count = input.list.requests.size();
    const ui::Response heading = ui::allocate({ui::available_width(), 34}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), {heading.min.x + 10, heading.center().y}, ui::Align2::left_center(),
                   input.tab == 1 ? i18n::tr_args("Spam — {n}", {{"n", count}})
                                  : i18n::tr_args("Pending requests — {n}", {{"n", count}}),
                   ui::default_font(14), theme.text_muted);
    if (count == 0) {
        ImGui::Dummy({1, 60});
        const std::string text(input.tab == 1 ? i18n::tr("No spam here. Nice.")
                                              : i18n::tr("There are no pending message requests."));
        const float width = ui::measure(text, ui::default_font(15)).x;
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (ui::available_width() - width) / 2));
        ui::label(text, ui::default_font(15), theme.text_muted);
    } else {
        ImGui::BeginChild("message_request_rows", {0, 0}, false, ImGuiWindowFlags_NoBackground);
        for (const Channel& channel : input.list.requests) request_row(input, channel, action);
        ImGui::EndChild();
    }
    ImGui::PopStyleVar();
}

bool request_preview_header(const style::Theme& theme, const discord::model::User& user, const std::string& title) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    auto& list = *ImGui::GetWindowDrawList();
    const float cy = ImGui::GetWindowPos().y + 24;
    ui::avatar(list, {origin.x, cy - 12}, {origin.x + 24, cy + 12}, user.avatar_or_default(48), title);
    ui::paint_text(list, {origin.x + 32, cy}, ui::Align2::left_center(), title, ui::family_font("bold", 16),
                   theme.header_primary);
    const ImVec2 min{origin.x + width - 24, cy - 12}, max{origin.x + width, cy + 12};
    const ui::Response close = ui::interact(min, max, ImGui::GetID("request_preview_close"), ui::Sense::click);
    ui::pointing_hand_on_hover(close);
    ui::paint_text(list, close.center(), ui::Align2::center_center(), "\uE711", ui::family_font("icons", 14),
                   close.hovered ? theme.header_primary : theme.interactive_normal);
    ui::tooltip_text_on_hover(close, std::string(i18n::tr("Close")));
    ImGui::Dummy({width, 1});
    return close.clicked;
}

}  // namespace kestrava::home
