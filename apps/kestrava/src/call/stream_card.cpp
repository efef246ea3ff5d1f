#include "call/stream_card.hpp"

#include <chrono>

#include "call/call_paint.hpp"
#include "call/stream_previews.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/layers.hpp"
#include "ui/modal.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "util/wall_clock.hpp"

namespace kestrava::call_ui {
namespace {

constexpr float kStreamCardMargin = 12, kStreamCardPreview = 144, kStreamCardHeader = 18, kStreamCardButton = 36, kStreamCardIcon = 36;
constexpr ui::Color32 kStreamElapsedGreen{76, 181, 155, 255};

std::int64_t card_unix_ms_now() {
    return static_cast<std::int64_t>(util::wall_clock::now_unix_ms());
}

// The activity's picture (or the controller glyph on grey) beside its title and time.
bool stream_card_activity_row(ImDrawList& list, ImVec2 at, const hosts::StreamActivity& activity, const style::Theme& theme) {
    const ImVec2 icon_max{at.x + kStreamCardIcon, at.y + kStreamCardIcon};
    if (activity.icon_url) {
        ui::paint_image_cover(list, at, icon_max, *activity.icon_url, 8);
    } else {
        list.AddRectFilled(at, icon_max, ui::imgui({25, 24, 23, 41}), 8);
        ui::paint_icon_glyph(list, {at.x + kStreamCardIcon / 2, at.y + kStreamCardIcon / 2}, "\uE7FC", 17, theme.interactive_normal);
    }
    return stream_elapsed(list, {icon_max.x + 10, at.y}, activity.name, theme.header_primary, activity.started_at,
                          activity.verb, card_unix_ms_now());
}

}  // namespace

ui::PanelLook stream_card_frame(const style::Theme& theme) {
    return {.fill = ui::imgui(theme.bg_floating),
            .border = ui::modal_colours(theme).border,
            .rounding = 12,
            .shadow_offset = 8,
            .shadow_blur = 24,
            .shadow_alpha = 140};
}

void streaming_now_header(ImDrawList& list, ImVec2 at, float width, ui::Color32 colour) {
    ui::paint_text(list, {at.x, at.y + kStreamCardHeader / 2}, ui::Align2::left_center(),
                   std::string(i18n::tr("Streaming Now")), ui::family_font("bold", 13), colour);
    live_badge_slot(list, {at.x + width - 40, at.y});
}

void live_badge_slot(ImDrawList& list, ImVec2 slot) { live_badge(list, {slot.x, slot.y + kStreamCardHeader / 2}, 11); }

bool stream_elapsed(ImDrawList& list, ImVec2 at, const std::string& title, ui::Color32 colour,
                    std::optional<std::uint64_t> started_at, const std::string& fallback, std::int64_t now_ms) {
    const auto title_font = ui::family_font("bold", 14);
    ui::paint_text(list, at, ui::Align2::left_top(), title, title_font, colour);
    const float below = at.y + ui::measure(title, title_font).y + 1;
    const std::string line = started_at ? "\uE7FC " + call::stream_elapsed_text(now_ms, static_cast<std::int64_t>(*started_at))
                                        : fallback;
    ui::paint_text(list, {at.x, below}, ui::Align2::left_top(), line, ui::family_font("icons", 12.5f), kStreamElapsedGreen);
    return started_at.has_value();
}

float stream_card_height(bool with_activity) {
    return 2 * kStreamCardMargin + kStreamCardHeader + 8 + kStreamCardPreview + (with_activity ? 10 + kStreamCardIcon + 10 : 10) +
           kStreamCardButton;
}

hosts::StreamCardResult stream_card_area(const hosts::StreamCardView& view) {
    hosts::StreamCardResult result;
    const auto& theme = view.theme;
    const ImVec2 size{kStreamCardWidth + 2 * kStreamCardMargin, stream_card_height(view.activity.has_value())};
    bool tick = false;
    ui::AreaOptions hover_card;
    hover_card.keyboard = ui::Keyboard::never;
    const auto area = ui::area("##stream_card", {view.row.right + 8, view.row.top}, hover_card, [&] {
        const auto r = ui::allocate(size, ui::Sense::hover);
        auto& list = *ImGui::GetWindowDrawList();
        ui::paint_panel(list, r.min, r.max, stream_card_frame(theme));
        const float x = r.min.x + kStreamCardMargin;
        float y = r.min.y + kStreamCardMargin;
        streaming_now_header(list, {x, y}, kStreamCardWidth, theme.header_secondary);
        y += kStreamCardHeader + 8;
        const ImVec2 preview_min{x, y}, preview_max{x + kStreamCardWidth, y + kStreamCardPreview};
        const auto preview = ui::interact(preview_min, preview_max, ImGui::GetID("stream_card_preview"),
                                          view.watched ? ui::Sense::hover : ui::Sense::click);
        if (!view.watched) ui::pointing_hand_on_hover(preview);
        list.AddRectFilled(preview_min, preview_max, ui::imgui({0, 0, 0, 255}), 8);
        if (view.preview_url) ui::paint_image_cover(list, preview_min, preview_max, *view.preview_url, 8);
        else ui::paint_icon_glyph(list, preview.center(), "\uE7F4", 28, theme.text_muted);
        if (preview.clicked && !view.watched) result.watch = true;
        y = preview_max.y + 10;
        if (view.activity) {
            tick = stream_card_activity_row(list, {x, y}, *view.activity, theme);
            y += kStreamCardIcon + 10;
        }
        const ImVec2 button_min{x, y}, button_max{x + kStreamCardWidth, y + kStreamCardButton};
        const auto button = ui::interact(button_min, button_max, ImGui::GetID("stream_card_watch"),
                                         view.watched ? ui::Sense::hover : ui::Sense::click);
        if (!view.watched) ui::pointing_hand_on_hover(button);
        list.AddRectFilled(button_min, button_max, ui::imgui(view.watched ? ui::Color32{19, 18, 17, 31} : theme.accent), 8);
        const std::string label =
            "\uE7F4  " + std::string(i18n::tr(view.watched ? i18n::marked("Watching Stream") : i18n::marked("Watch Stream")));
        ui::paint_text(list, {(button_min.x + button_max.x) / 2, (button_min.y + button_max.y) / 2},
                       ui::Align2::center_center(), label, ui::family_font("icons", 14), ui::Color32::white());
        if (button.clicked && !view.watched) result.watch = true;
    });
    result.rect = {area.min.x, area.min.y, area.max.x, area.max.y};
    if (tick) result.repaint_after = std::chrono::seconds(1);  // the elapsed time moves on
    return result;
}

}  // namespace kestrava::call_ui
