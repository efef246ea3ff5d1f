#include "picker/sticker_popout_view.hpp"

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "picker/sticker_paint.hpp"
#include "ui/colors.hpp"
#include "ui/image_paint.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::ui::expression {
namespace {

constexpr float kWidth = 256.0f;

void gap(float points) { ImGui::Dummy({kWidth, points}); }

// Text wrapped at the pop-out's width.
void text_line(std::string text, const FontId& font, Color32 colour) {
    const GalleyPtr galley = layout(std::move(text), font, colour, kWidth);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    paint_galley(*ImGui::GetWindowDrawList(), at, galley);
    ImGui::Dummy({kWidth, galley_size(*galley).y});
}

void sticker_picture(std::uint64_t id, std::uint8_t format, bool animate, ImVec2 min, float side, float ppp) {
    paint_sticker(*ImGui::GetWindowDrawList(), min, {min.x + side, min.y + side}, {id, format, animate}, std::nullopt, ppp,
                  sticker_frame);
}

// Stickers of 80 points spread over the strip, their names as tooltips.
void sticker_strip(const std::vector<PackSticker>& stickers, bool animate, float ppp) {
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::Dummy({kWidth, 80});
    for (std::size_t i = 0; i < stickers.size(); ++i) {
        const ImVec2 min{origin.x + strip_left(i, stickers.size()), origin.y};
        ImGui::PushID(static_cast<int>(i));
        const Response r = interact(min, {min.x + 80, min.y + 80}, ImGui::GetID("strip"), Sense::hover);
        ImGui::PopID();
        sticker_picture(stickers[i].id, stickers[i].format_type, animate && r.hovered, min, 80, ppp);
        tooltip_text_on_hover(r, stickers[i].name);
    }
}

// "{n} Online", a dot and "Discoverable Server" for a server that tells its
// count; "Invite-Only Server" for any other.
void server_status_row(ImDrawList& list, ImVec2 left_centre, std::optional<std::uint64_t> online,
                       const PickerColors& colors) {
    const FontId font = default_font(12.0f);
    if (!online) {
        paint_text(list, left_centre, Align2::left_center(), std::string(i18n::tr("Invite-Only Server")), font,
                   colors.text_muted);
        return;
    }
    const ImVec4 count = paint_text(list, left_centre, Align2::left_center(),
                                    i18n::tr_args("{n} Online", {{"n", *online}}), font, colors.text_muted);
    list.AddCircleFilled({count.z + 10, left_centre.y}, 2.0f, imgui(dimmed(colors.text_muted, 0.5f)));
    paint_text(list, {count.z + 20, left_centre.y}, Align2::left_center(), std::string(i18n::tr("Discoverable Server")),
               font, colors.text_muted);
}

void standard_body(const PickerColors& colors, const StickerPopoutInput& in, float ppp, StickerPopoutChoice& out) {
    text_line(in.name, family_font("bold", 16.0f), colors.header_primary);
    gap(2);
    text_line(pack_sentence(in.info.pack), default_font(14.0f), colors.text_normal);
    if (!in.info.pack) return;
    const auto others = other_stickers(boost::json::value(*in.info.pack), in.sticker, 4, 3);
    if (!others.empty()) {
        gap(8);
        sticker_strip(others, in.animate, ppp);
        gap(8);
    }
    gap(8);
    out.open_picker = popout_button(i18n::tr("View More Stickers"));
}

void server_body(const PickerColors& colors, const StickerPopoutInput& in, float ppp, StickerPopoutChoice& out) {
    const StickerAvailability availability{.zovar = in.zovar,
                                           .member = in.info.member,
                                           .this_server = in.channel_server == in.info.server,
                                           .server_info = in.info.preview.has_value()};
    text_line(sticker_availability_text(availability), default_font(14.0f), colors.text_normal);
    if (offers_subscription(availability)) {
        gap(16);
        out.get_zovar = popout_button(i18n::tr("Get Zovar"), std::pair{Color32{163, 91, 219, 255}, Color32{143, 74, 201, 255}});
    }
    gap(12);
    text_line(std::string(in.info.member ? i18n::tr("This sticker is from") : i18n::tr("Get this sticker from")),
              default_font(14.0f), colors.text_muted);
    gap(8);
    // The server row: icon and name; a click opens the server.
    const ImVec2 min = ImGui::GetCursorScreenPos();
    ImGui::Dummy({kWidth, 40});
    const Response r = interact(min, {min.x + kWidth, min.y + 40}, ImGui::GetID("sticker_server"), Sense::click);
    pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (r.hovered) list.AddRectFilled(min, {min.x + kWidth, min.y + 40}, imgui(colors.bg_hover), 6.0f);
    if (in.server_icon) paint_picker_image(list, *in.server_icon, {min.x + 4, min.y + 4}, {min.x + 36, min.y + 36}, 10.0f, colors.bg_hover);
    else list.AddRectFilled({min.x + 4, min.y + 4}, {min.x + 36, min.y + 36}, imgui(colors.bg_hover), 10.0f);
    const ImVec4 name_clip{min.x + 46, min.y, min.x + kWidth - 4, min.y + 40};
    paint_galley(list, {name_clip.x, min.y + 3},
                 layout_one_row(in.server_name, family_font("bold", 16.0f), colors.header_primary, name_clip.z - name_clip.x));
    server_status_row(list, {min.x + 46, min.y + 30}, preview_presence_count(in.info.preview), colors);
    if (r.clicked && in.info.member) out.open_server = in.info.server;
    if (in.info.member || !in.info.preview) return;
    const auto others = other_stickers(boost::json::value(*in.info.preview), in.sticker, 13, 12);
    if (others.empty()) return;
    gap(8);
    out.toggle_expanded = popout_button(in.expanded ? i18n::tr("Show Fewer Stickers") : i18n::tr("Show More Stickers"));
    if (!in.expanded) return;
    gap(4);
    for (std::size_t row = 0; row < others.size(); row += 3) {
        const std::vector<PackSticker> part(others.begin() + static_cast<std::ptrdiff_t>(row),
                                            others.begin() + static_cast<std::ptrdiff_t>(std::min(row + 3, others.size())));
        sticker_strip(part, in.animate, ppp);
    }
}

}  // namespace

bool popout_button(std::string_view label, std::optional<std::pair<Color32, Color32>> fill) {
    const ImVec2 min = ImGui::GetCursorScreenPos(), max{min.x + kWidth, min.y + 32};
    ImGui::Dummy({kWidth, 32});
    ImGui::PushID("sticker_popout_btn");
    const Response r = interact(min, max, ImGui::GetID(label.data(), label.data() + label.size()), Sense::click);
    ImGui::PopID();
    pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (fill) {
        list.AddRectFilled(min, max, imgui(r.hovered ? fill->second : fill->first), 8.0f);
    } else {
        list.AddRectFilled(min, max, imgui(r.hovered ? Color32{25, 24, 23, 41} : Color32{19, 18, 17, 31}), 8.0f);
        list.AddRect(min, max, imgui(Color32{6, 6, 6, 10}), 8.0f, 0, 1.0f);
    }
    paint_text(list, {(min.x + max.x) / 2, (min.y + max.y) / 2}, Align2::center_center(), std::string(label),
               family_font("medium", 14.0f), Color32::from_rgb(255, 255, 255));
    return r.clicked;
}

StickerPopoutChoice sticker_popout(const PickerColors& colors, const StickerPopoutInput& input, float pixels_per_point) {
    StickerPopoutChoice out;
    ImGui::PushID("sticker_popout");
    using Kind = StickerPopupInfo::Kind;
    switch (input.info.kind) {
        case Kind::loading: {
            // Only the spinner, between two gaps of 34.
            gap(34);
            const float side = ImGui::GetFrameHeight();
            const ImVec2 at = ImGui::GetCursorScreenPos();
            const ImVec2 spin{at.x + (kWidth - side) / 2, at.y};
            paint_image_status(*ImGui::GetWindowDrawList(), spin, {spin.x + side, spin.y + side}, ImageState::pending);
            gap(side);
            gap(34);
            break;
        }
        case Kind::failed:
            text_line(std::string(i18n::tr("Couldn't load this sticker.")), default_font(14.0f), colors.text_muted);
            break;
        case Kind::pack: standard_body(colors, input, pixels_per_point, out); break;
        case Kind::server: server_body(colors, input, pixels_per_point, out); break;
    }
    ImGui::PopID();
    return out;
}

}  // namespace kestrava::ui::expression
