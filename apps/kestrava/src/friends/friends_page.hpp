#pragma once
// The friends page: a heading per group with its count, a two-line row per
// related user and its round buttons. It sends nothing: a click becomes the
// frame's one FriendAction for the host.

#include <optional>
#include <string_view>
#include <unordered_set>

#include <imgui/imgui.h>

#include "friends/friend_rows.hpp"
#include "ui/palette.hpp"
#include "ui/response.hpp"

namespace kestrava {
struct Store;
}
namespace kestrava::style {
struct Theme;
}

namespace kestrava::friends {

struct PageInput {
    FriendsTab tab = kOnlineTab;
    const FriendList& list;
    const Store& store;
    const std::unordered_set<Id>& pending;  // users whose friend change is queued
    const style::Theme& theme;
    const ui::Palette& palette;
};

// Draws into the current window at the layout cursor, the full width; rows
// outside the clip rectangle take their room without being laid out.
void friends_page(const PageInput& input, std::optional<FriendAction>& action);

// The line an empty list shows instead (an English key): a search that found
// no one, else the tab's own.
std::string_view empty_list_text(FriendsTab tab, bool searching);

// A 36-point disc button centred on `centre`: the icon (none: three dots),
// `hover` (none: interactive_hover) while hovered, the translated tooltip.
ui::Response round_icon_button(ImGuiID id, ImVec2 centre, std::string_view icon, std::string_view tooltip,
                               std::optional<ui::Color32> hover, const style::Theme& theme);

// A ring turning with the toolkit's clock.
void paint_turning_ring(ImDrawList& list, ImVec2 centre, float size, ui::Color32 colour);

// `over` composed over the opaque `base`: each channel over + base × (255 − over alpha) / 255.
ui::Color32 composed_over(ui::Color32 base, ui::Color32 over);

}  // namespace kestrava::friends
