#pragma once
// Layout flow: vertical space, and a row of items that wraps onto new rows when
// the next item does not fit.

#include <imgui/imgui.h>

namespace kestrava::ui {

// Moves the layout cursor down by `height`.
inline void space(float height) { ImGui::Dummy({0, height}); }

class FlowRow {
public:
    // Starts at the layout cursor; items keep `spacing` between them on a row,
    // rows the style's item spacing.
    explicit FlowRow(float spacing = 4.0f);
    // Call before an item of `width`: it goes on the current row when it fits,
    // else on a new row.
    void next(float width);

private:
    float spacing_;
    float left_;
    float right_;
    bool first_ = true;
};

}  // namespace kestrava::ui
