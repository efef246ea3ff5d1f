#include "chat/spam_warning.hpp"

#include <algorithm>
#include <optional>

#include <imgui/imgui.h>

#include "chat/card_frame.hpp"
#include "i18n/i18n.hpp"
#include "ui/colors.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::chat {

using discord::guard::Kind;

namespace {

constexpr Color32 kWarningYellow = Color32::from_rgb(240, 178, 50);

struct Choice {
    std::optional<Kind> dismissed;
    std::optional<Kind> muted;
};

void choices(const ShownWarning& warning, Color32 label_color, Choice& choice, std::size_t index) {
    const auto font = ui::family_font("medium", 13.0f);
    const std::string got_it(i18n::tr("Got it"));
    const ImVec2 text = ui::measure(got_it, font);
    const ui::Response button = ui::allocate({text.x + 24, 28}, ui::Sense::click, widget_id("spam_got_it", index));
    ui::pointing_hand_on_hover(button);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(button.min, button.max, ui::imgui(kWarningYellow), 6);
    ui::paint_text(list, button.center(), ui::Align2::center_center(), got_it, font, Color32::from_rgb(0, 0, 0));
    if (button.clicked) choice.dismissed = warning.kind;
    ImGui::SameLine(0, 12);
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 6);
    if (link_text(std::string(i18n::tr("Don't warn me about this again")), ui::default_font(12.0f), label_color,
                  widget_id("spam_mute", index)))
        choice.muted = warning.kind;
    const ui::Response last{0, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ImGui::IsItemHovered()};
    ui::tooltip_text_on_hover(
        last, std::string(i18n::tr(
                  "For the rest of this session. Spam Warnings can be switched off in Settings → Experimental.")));
}

}  // namespace

void SpamWarnings::take(std::vector<discord::guard::Warning> warnings, bool enabled,
                        std::chrono::steady_clock::time_point now) {
    if (!enabled) return;
    for (auto& warning : warnings) {
        if (muted_.contains(warning.kind)) continue;
        remove(warning.kind);
        shown_.push_back({std::string(warning.title), std::move(warning.text), warning.kind, now});
    }
}

bool SpamWarnings::expire(std::chrono::steady_clock::time_point now) {
    std::erase_if(shown_, [&](const ShownWarning& warning) { return now - warning.shown >= kWarningLifetime; });
    return !shown_.empty();
}

void SpamWarnings::dismiss(Kind kind) { remove(kind); }

void SpamWarnings::mute(Kind kind) {
    remove(kind);
    muted_.insert(kind);
}

void SpamWarnings::remove(Kind kind) {
    std::erase_if(shown_, [&](const ShownWarning& warning) { return warning.kind == kind; });
}

void spam_warning_cards(SpamWarnings& warnings, const ui::Palette& palette) {
    Choice choice;
    const auto& shown = warnings.shown();
    // The warning's frame: the sign stands in its wide left margin.
    const ui::CardStyle frame{.fill = palette.bg_floating,
                              .outline = Color32{0x90, 0x6B, 0x1E, 0x99},
                              .margin_x = kCardSignMargin,
                              .margin_y = 12,
                              .rounding = 8,
                              .margin_right = 16,
                              .shadow_offset = 6,
                              .shadow_blur = 18,
                              .shadow_alpha = 120};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (i > 0) ImGui::Dummy({0, 8});
        framed_card(frame, kSpamWarningCardWidth, [&](float inner) {
            ImDrawList& list = *ImGui::GetWindowDrawList();
            const ImVec2 o = ImGui::GetCursorScreenPos();
            list.AddTriangleFilled({o.x - 22, o.y + 2}, {o.x - 12, o.y + 20}, {o.x - 32, o.y + 20},
                                   ui::imgui(kWarningYellow));
            ui::paint_text(list, {o.x - 22, o.y + 13}, ui::Align2::center_center(), "!", ui::family_font("bold", 12.0f),
                           Color32::from_rgb(0, 0, 0));
            ui::label(shown[i].title, ui::family_font("bold", 15.0f), palette.header_primary);
            ImGui::Dummy({0, 2});
            ui::galley_widget(ui::layout(shown[i].text, ui::default_font(13.0f), palette.text_normal, inner));
            ImGui::Dummy({0, 4});
            choices(shown[i], palette.text_muted, choice, i);
        });
    }
    if (choice.dismissed) warnings.dismiss(*choice.dismissed);
    if (choice.muted) warnings.mute(*choice.muted);
}

}  // namespace kestrava::chat
