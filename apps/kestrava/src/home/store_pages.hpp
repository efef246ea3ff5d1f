#pragma once
// The Zovar, Shop and Quests pages drawn: each tab's header band, the
// loading and failure notice, the Quests page with its Orbs banner and quest
// cards, and the Shop and Zovar bodies. Drawing changes nothing: a click
// becomes the frame's one StoreAction.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "home/quests.hpp"
#include "ui/colors.hpp"
#include "home/store_state.hpp"

#include <imgui/imgui.h>

namespace kestrava::style {
struct Theme;
}

namespace kestrava::home {

// The current window's painter, which the store pages draw with.
inline ImDrawList& painter() { return *ImGui::GetWindowDrawList(); }

struct ButtonLook {
    ui::Color32 fill, hover_fill, text;
};
// A button filling exactly [min, max]: rounded fill (its hover shade while
// hovered), the label in bold 14 centred, the pointing hand, and the hover
// text when there is one; true when clicked.
bool sized_button(const std::string& id, ImVec2 min, ImVec2 max, const std::string& label, const ButtonLook& look,
                  std::string_view hover_text = {});

// Fills the rectangle, corner radius 12, with a left-to-right gradient.
void paint_gradient_card(ImDrawList& list, ImVec2 min, ImVec2 max, ui::Color32 left, ui::Color32 right);

// The Orb mark: a disc, a lighter inner disc and a white four-pointed star.
void paint_orb(float cx, float cy, float radius);

// The header band of a store tab (0 Zovar, 1 Shop, 2 Quests).
void store_header_band(const style::Theme& theme, std::uint8_t tab, const StoreState& state, StoreAction& action);

// "Try again" under a failed load's notice: it retries the tab.
void try_again_button(const style::Theme& theme, std::uint8_t tab, StoreAction& action);

// The loading or failed notice; false (nothing drawn) once loaded. `what` is an English key.
bool loading_notice_or_failure(const style::Theme& theme, const std::string* error, std::string_view what);
template <typename T>
bool store_loader(const style::Theme& theme, const StoreLoad<T>& load, std::string_view what) {
    if (loaded(load)) return false;
    const auto* failed = std::get_if<Failed>(&load);
    return loading_notice_or_failure(theme, failed ? &failed->error : nullptr, what);
}

struct QuestsInput {
    const style::Theme& theme;
    const StoreState& state;
    bool has_zovar = false;
    QuestClock now{};
    std::chrono::seconds utc_offset{0};
};
void quests_tab(const QuestsInput& input, StoreAction& action);

// One card, exactly `width` × 332; cards out of view return before painting.
std::optional<StoreAction> quest_card(const QuestsInput& input, const Quest& quest, float width);

}  // namespace kestrava::home
