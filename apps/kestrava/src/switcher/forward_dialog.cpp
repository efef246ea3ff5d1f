#include "switcher/forward_body.hpp"

#include <algorithm>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "store/message_author.hpp"
#include "switcher/field.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/cursor.hpp"
#include "ui/dialog_footer.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "util/utf8.hpp"

namespace kestrava::switcher {

namespace {

constexpr float kWidth = 440.0f;
constexpr std::size_t kPreviewChars = 200;

ui::ForwardColors colors_of(const style::Theme& theme) {
    return {.preview_fill = theme.bg_secondary,
            .highlight = theme.bg_hover,
            .preview_text = theme.text_normal,
            .muted = theme.text_muted,
            .title = theme.header_primary,
            .preview_title = theme.header_secondary,
            .control = theme.interactive_normal,
            .share_text = theme.text_link,
            .accent = theme.accent,
            .field = theme.input_bg};
}

}  // namespace

bool forward_closes(const DialogReport& report, bool escape, std::string_view comment) {
    return escape || report.close || (report.pressed_outside && comment.empty());
}

std::string forward_preview_text(const discord::model::Message& message) {
    if (message.content.empty())
        return i18n::tr_args("{n} attachment(s)", {{"n", message.attachments.size()}});
    return std::string(util::utf8_prefix(message.content, kPreviewChars));
}

DialogReport run_forward_dialog(ForwardState& state, const std::vector<SwitcherEntry>& destinations,
                                const discord::model::Message* message, const style::Theme& theme,
                                const ui::Palette& palette) {
    DialogReport report;
    const ui::ForwardColors colors = colors_of(theme);
    const overlays::FrameLook look{.fill = ui::imgui(theme.bg_primary), .border = ui::imgui(theme.border), .rounding = 8.0f};
    const auto modal = overlays::modal_dialog(
        "forward_dialog", look, {.width = kWidth, .padding = {16, 16}, .backdrop_alpha = 0, .height = std::nullopt},
        [&] {
            const std::string title(state.share_text ? i18n::tr("Share Profile") : i18n::tr("Forward To"));
            ui::label(title, ui::family_font("bold", 20.0f), theme.header_primary);
            ImGui::Dummy({0, 4});
            ui::forward_dialog({.share_text = state.share_text,
                                .query = state.query,
                                .comment = state.comment,
                                .selected = state.selected,
                                .destinations = destinations,
                                .message = message,
                                .colors = colors,
                                .palette = palette,
                                .send = report.send,
                                .close = report.close});
        });
    report.pressed_outside = modal.pressed_outside;
    return report;
}

}  // namespace kestrava::switcher

namespace kestrava::ui {

namespace {

constexpr float kForwardRowHeight = 44.0f;
constexpr float kForwardPicture = 30.0f;
constexpr float kListHeight = 300.0f;
constexpr const char* kForwardChannelGlyph = "\U000F1001";

// A rounded frame with a 10-point inner margin around galleys stacked top to bottom.
void preview_frame(const std::vector<GalleyPtr>& galleys, Color32 fill, float width) {
    constexpr float margin = 10.0f;
    constexpr float gap = 4.0f;
    float height = 2 * margin;
    for (const auto& galley : galleys) height += galley_size(*galley).y;
    height += gap * static_cast<float>(galleys.empty() ? 0 : galleys.size() - 1);
    const Response frame = allocate({width, height}, Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(frame.min, frame.max, imgui(fill), 6.0f);
    float y = frame.min.y + margin;
    for (const auto& galley : galleys) {
        paint_galley(list, {frame.min.x + margin, y}, galley);
        y += galley_size(*galley).y + gap;
    }
}

TextEditOptions field_options(std::string hint, const ForwardColors& colors) {
    TextEditOptions options;
    options.hint = std::move(hint);
    options.font = default_font(15.0f);
    options.colors.text = colors.title;
    options.colors.hint = colors.muted;
    return options;
}

}  // namespace

void forward_destination_rows(const std::vector<switcher::SwitcherEntry>& entries,
                              std::optional<discord::model::Id>& selected, const ForwardColors& colors) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        const Response row = switcher::list_row(i, kForwardRowHeight);
        const bool chosen = selected == entry.id;
        if (row.hovered || chosen) list.AddRectFilled(row.min, row.max, imgui(colors.highlight), 4.0f);
        const ImVec2 centre{row.min.x + 22.0f, row.center().y};
        if (entry.icon)
            avatar(list, {centre.x - kForwardPicture / 2, centre.y - kForwardPicture / 2},
                   {centre.x + kForwardPicture / 2, centre.y + kForwardPicture / 2}, entry.icon, entry.title);
        else
            paint_text(list, centre, Align2::center_center(), kForwardChannelGlyph, family_font("icons", 20.0f),
                       colors.muted);
        const ImVec4 title = paint_text(list, {row.min.x + 46.0f, centre.y}, Align2::left_center(), entry.title,
                                        default_font(15.0f), colors.title);
        if (!entry.subtitle.empty())
            paint_text(list, {title.z + 8.0f, centre.y}, Align2::left_center(), entry.subtitle, default_font(13.0f),
                       colors.muted);
        const ImVec2 radio{row.max.x - 20.0f, centre.y};
        list.AddCircle(radio, 9.0f, imgui(chosen ? colors.accent : colors.control), 0, 2.0f);
        if (chosen) list.AddCircleFilled(radio, 5.0f, imgui(colors.accent));
        if (row.clicked) selected = entry.id;
    }
}

void forward_message_preview(const discord::model::Message& message, const ForwardColors& colors) {
    const float width = available_width();
    preview_frame({layout(message_author_name(message), family_font("bold", 13.0f), colors.preview_title),
                   layout(switcher::forward_preview_text(message), default_font(14.0f), colors.preview_text,
                          width - 20.0f)},
                  colors.preview_fill, width);
}

void forward_share_preview(const std::string& text, const ForwardColors& colors) {
    const float width = available_width();
    preview_frame({layout(text, default_font(14.0f), colors.share_text, width - 20.0f)}, colors.preview_fill, width);
}

void forward_dialog_buttons(const Palette& palette, bool selected, bool& send, bool& close) {
    // "Send" at the right end (only once a destination is chosen), "Cancel" to its left.
    const auto clicks = footer_buttons(
        "forward_footer", available_width(),
        {.label = i18n::marked("Send"), .font = default_font(), .text = Color32::white(), .fill = palette.accent,
         .min_size = {90, 36}, .rounding = ImGui::GetStyle().FrameRounding, .enabled = selected, .pointing_hand = false},
        {.label = i18n::marked("Cancel"), .font = default_font(), .text = palette.text_normal, .fill = std::nullopt,
         .min_size = {70, 36}});
    send |= clicks.first;
    close |= clicks.second;
}

void forward_dialog(const ForwardInputs& in) {
    const ForwardColors& colors = in.colors;
    label(std::string(in.share_text ? i18n::tr("Select where you want to share this profile.")
                                    : i18n::tr("Select where you want to share this message.")),
          default_font(14.0f), colors.muted);
    ImGui::Dummy({0, 8});
    switcher::boxed_text_edit("forward_query", in.query, field_options(std::string(i18n::tr("Search")), colors),
                              {.width = available_width(), .margin = {8.0f, 7.0f}, .fill = colors.field});
    ImGui::Dummy({0, 8});
    ScrollAreaOptions rows;
    rows.max_height = kListHeight;
    scroll_area("forward_rows", rows, [&] { forward_destination_rows(in.destinations, in.selected, colors); });
    if (in.message) {
        ImGui::Dummy({0, 8});
        forward_message_preview(*in.message, colors);
    }
    if (in.share_text) {
        ImGui::Dummy({0, 8});
        forward_share_preview(*in.share_text, colors);
    }
    ImGui::Dummy({0, 8});
    switcher::boxed_text_edit("forward_comment", in.comment,
                              field_options(std::string(i18n::tr("Add an optional message…")), colors),
                              {.width = available_width(), .margin = {8.0f, 8.0f}, .fill = colors.field});
    ImGui::Dummy({0, 12});
    forward_dialog_buttons(in.palette, in.selected.has_value(), in.send, in.close);
}

}  // namespace kestrava::ui
