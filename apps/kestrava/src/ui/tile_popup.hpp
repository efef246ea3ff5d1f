#pragma once
// The framed floating list of a drop-down: a rounded, shadowed tile whose
// content scrolls once it is taller than the caller allows.

#include <functional>
#include <optional>
#include <string_view>

#include <imgui/imgui.h>

#include "ui/colors.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"

namespace kestrava::ui {

struct TilePopupLook {
    float width = 0;       // the frame's whole width; the content gets 10 less
    float max_height = 0;  // the scrolled content's height at most
    std::optional<float> content_height{};  // known before drawing: the tile fits it from the first frame
    Color32 fill;
    Color32 stroke;
};

// A floating area `id` at `pos` (or its anchor) holding the tile; `content`
// runs inside its scroll area.
Response tile_popup(std::string_view id, ImVec2 pos, const AreaOptions& options, const TilePopupLook& look,
                    const std::function<void()>& content);

}  // namespace kestrava::ui
