#include "hosts/threads_popup_view.hpp"

#include <algorithm>
#include <string>

#include "hosts/popup_card.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/dialog_footer.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/host_frames.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/thread_list_pieces.hpp"

namespace kestrava::hosts {
namespace {

constexpr std::string_view kThreadIcon = "\U000F1005";
constexpr float kPopupMargin = 16.0f;
constexpr float kMaxListHeight = 420.0f;

// One thread, a framed row; true when clicked.
bool thread_row(const style::Theme& theme, const ThreadRow& row, float width) {
    ImGui::PushID(static_cast<int>(row.id.get() & 0x7fffffff));
    const ui::Response r = ui::allocate({width, thread_row_height(ui::density_preference())}, ui::Sense::click);
    ImGui::PopID();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // Hovering changes only the cursor; the fill darkens while the button is held on the row.
    list.AddRectFilled(r.min, r.max, ui::imgui(r.held ? theme.bg_hover : theme.bg_primary), 8);
    list.AddRect({r.min.x + 0.5f, r.min.y + 0.5f}, {r.max.x - 0.5f, r.max.y - 0.5f}, ui::imgui(theme.header_primary), 8, 0, 1);
    ui::pointing_hand_on_hover(r);
    const float middle = r.center().y;
    ui::paint_icon_glyph(list, {r.min.x + 22, middle}, kThreadIcon, 20, theme.text_muted);
    const auto title = ui::layout_one_row(row.title, ui::family_font("medium", 16), theme.header_primary,
                                          std::max(0.0f, width - 12 - 42));
    const ImVec4 title_at = ui::paint_galley_at(list, {r.min.x + 42, middle}, ui::Align2::left_center(), title);
    ui::whole_text_tooltip_if_cut(title, title_at);
    ImGui::Dummy({width, 8});
    return r.clicked;
}

// "1 Active Thread", "2 Active Threads": the count over the rows.
void threads_count(const style::Theme& theme, std::size_t count) {
    const std::string text = i18n::tr_count("{n} Active Threads", "n", count);
    ui::label(text, ui::default_font(12), theme.text_muted);
    ImGui::Dummy({1, 6});
}

// The header row: the threads glyph and "Threads", the create button at its right end.
bool threads_panel_header(ImVec2 at, ui::Color32 title, ui::Color32 icon, ui::Color32 create_fill) {
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_icon_glyph(list, {at.x + 8, at.y + 16}, "\U000F1018", 16, icon);
    ImGui::SetCursorScreenPos({at.x + 24, at.y + 6});
    ui::label(std::string(i18n::tr("Threads")), ui::family_font("bold", 16), title);
    ui::FooterButton create;
    create.label = i18n::marked("Create");
    create.min_size = {64, 28};
    const float create_width = ui::footer_button_size(create).x;
    ImGui::SetCursorScreenPos({at.x + kThreadsPopupWidth - 2 * kPopupMargin - create_width, at.y + 2});
    bool clicked = false;
    ui::threads::create_button(create_fill, clicked);
    return clicked;
}

}  // namespace

float thread_row_height(ui::Density density) {
    switch (density) {
    case ui::Density::compact: return 38;
    case ui::Density::spacious: return 50;
    case ui::Density::normal: break;
    }
    return 44;
}

ThreadsPopupOutput show_threads_popup(const style::Theme& theme, const ui::Palette& palette, ImVec2 corner,
                                      std::span<const ThreadRow> rows) {
    ThreadsPopupOutput out;
    const auto response = ui::popup_area("threads_popup", {corner.x - kThreadsPopupWidth, corner.y}, [&] {
        popup_card(kThreadsPopupWidth, ui::threads_popup_frame(theme).look, [&](ImVec2 origin) {
            ImDrawList& list = *ImGui::GetWindowDrawList();
            const float width = kThreadsPopupWidth - 2 * kPopupMargin;
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
            out.create = threads_panel_header({origin.x + kPopupMargin, origin.y + kPopupMargin}, theme.header_primary,
                                              theme.header_primary,
                                              ui::button_fill(palette, ui::ButtonKind::primary, true, false));
            ImGui::SetCursorScreenPos({origin.x + kPopupMargin, origin.y + kPopupMargin + 44});
            list.AddLine({origin.x, origin.y + kPopupMargin + 40}, {origin.x + kThreadsPopupWidth, origin.y + kPopupMargin + 40},
                         ui::imgui(theme.border));
            if (rows.empty()) {
                ImGui::Dummy({width, 24});
                ImGui::SetCursorScreenPos({origin.x + kPopupMargin, ImGui::GetCursorScreenPos().y});
                ui::threads::empty_state(theme.text_normal, theme.header_primary, width);
                ImGui::Dummy({width, 24});
            } else {
                ui::ScrollAreaOptions scroll;
                scroll.max_height = kMaxListHeight;
                scroll.width = width;
                ui::scroll_area("threads_list", scroll, [&] {
                    threads_count(theme, rows.size());
                    for (const ThreadRow& row : rows)
                        if (thread_row(theme, row, width)) out.chosen = row.id;
                });
            }
            ImGui::PopStyleVar();
        });
    });
    out.rect = {response.min.x, response.min.y, response.max.x, response.max.y};
    return out;
}

}  // namespace kestrava::hosts
