#pragma once
// The rules behind drawing a bot message's components: busy states while an
// interaction waits, button looks and sizes, what a select shows and where
// its list opens, and the sizes of sections, separators, single pictures and
// the loading dots.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

#include "content/chat_action.hpp"
#include "content/embed_rules.hpp"
#include "content/message_actions.hpp"
#include "discord/model/component.hpp"
#include "text_render/paint/mesh.hpp"

namespace kestrava::content {

using ondrel::Color32;

// Component type numbers.
namespace component_type {
inline constexpr std::uint8_t action_row = 1, button = 2, string_select = 3, text_input = 4, user_select = 5,
                              role_select = 6, mentionable_select = 7, channel_select = 8, section = 9,
                              text_display = 10, thumbnail = 11, media_gallery = 12, file = 13, separator = 14,
                              container = 17;
}
bool is_select(std::uint8_t type);

inline constexpr std::uint8_t kLinkStyle = 5;
inline constexpr float kInactiveOpacity = 0.5f;

enum class Busy : std::uint8_t { free, loading, blocked };
// Nothing pending for the message, this component pending, or another one.
Busy busy_state(const std::optional<PendingInteraction>& pending, Id message_id, std::string_view custom_id);

struct ButtonLook {
    Color32 fill;
    Color32 border;
    Color32 text;
};
// Link buttons stay clickable while an interaction is pending.
bool button_inactive(const discord::model::Component& button, Busy busy);
// A grey or link button's translucent fill shows the page through: its text
// is the theme's own (`plain_text`), readable on light and dark themes alike.
ButtonLook button_look(std::uint8_t style, bool hovered, float opacity, Color32 plain_text);
float button_width(float label_width, bool has_label, bool has_emoji, std::uint8_t style);

struct SelectText {
    std::string text;
    bool muted = false;  // placeholder colour
    const discord::model::SelectOption* option = nullptr;
};
// The first default option's label, else the placeholder (even an empty
// one), else "Make a selection".
SelectText select_text(const discord::model::Component& select);
inline constexpr float kSelectPopupMaxHeight = 282;
float select_popup_height(const discord::model::Component& select);
// The list's top: below the box, or above it when it would pass the screen bottom.
float select_popup_top(const Rect& box, float popup_height, float screen_bottom);

float section_text_width(float available, const discord::model::Component* accessory);
float separator_gap(std::optional<std::uint8_t> spacing);
// One gallery picture fitted into min(available, 520) × 350 (520 × 300 when unknown).
Size single_gallery_size(const discord::model::UnfurledMedia& media, float available);
// The file component's name: after the last "/" of its address, or "file".
std::string component_file_name(std::string_view url);

struct Dot {
    float radius;
    float fade;
};
// Dot i (0 to 2) of the loading dots at time t seconds.
Dot loading_dot(double t, int i);
// How long the dots wait for their next frame.
inline constexpr std::chrono::milliseconds kLoadingDotsFrame{33};
// The three dots centred at `centre` (a busy button or select, a form on its
// way); they ask for their next frame while the window has the keyboard focus
// and motion is not reduced.
void loading_dots(ImVec2 centre, Color32 color);

}  // namespace kestrava::content
