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

bool tooltip_text_on_hover(const Response& response, const std::string& text, float delay) {
    return tooltip_on_hover(response, [&] { label(text, default_font(14.0f), Color32::from_rgb(0xdb, 0xde, 0xe1)); },
                            delay);
}

}  // namespace kestrava::ui
