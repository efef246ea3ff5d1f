#include "ui/narrowed_layout.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

namespace kestrava::ui {

NarrowedLayout::NarrowedLayout(float right) : window_(ImGui::GetCurrentWindow()) {
    saved_content_ = window_->ContentRegionRect.Max.x;
    saved_work_ = window_->WorkRect.Max.x;
    window_->ContentRegionRect.Max.x = right;
    window_->WorkRect.Max.x = right;
}

NarrowedLayout::~NarrowedLayout() {
    window_->ContentRegionRect.Max.x = saved_content_;
    window_->WorkRect.Max.x = saved_work_;
}

}  // namespace kestrava::ui
