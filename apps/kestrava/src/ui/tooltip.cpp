#include "ui/tooltip.hpp"

#include <imgui/imgui.h>

#include "ui/context.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

namespace {

struct HoverStart {
    double since = 0.0;
};

}  // namespace

bool tooltip_on_hover(const Response& response, const std::function<void()>& content, float delay) {
    Memory& memory = context().memory();
    if (!response.hovered) {
        memory.remove<HoverStart>(response.id);
        return false;
    }
    const double now = ImGui::GetTime();
    const auto& start = memory.get_or_insert_with<HoverStart>(response.id, Memory::Lifetime::persistent,
                                                              [&] { return HoverStart{now}; });
    if (now - start.since < delay) {
        context().request_repaint();
        return false;
    }
    ImGui::BeginTooltip();
    content();
    ImGui::EndTooltip();
    return true;
}

namespace {
void tooltip_label(std::string_view text) {
    label(std::string(text), default_font(14.0f), Color32::from_rgb(0xdb, 0xde, 0xe1));
}
}  // namespace

bool tooltip_text_on_hover(const Response& response, const std::string& text, float delay) {
    return tooltip_on_hover(response, [&] { tooltip_label(text); }, delay);
}

void tooltip_text(std::string_view text) {
    ImGui::BeginTooltip();
    tooltip_label(text);
    ImGui::EndTooltip();
}

}  // namespace kestrava::ui
