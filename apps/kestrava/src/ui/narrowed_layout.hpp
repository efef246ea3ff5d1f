#pragma once
// Narrows the current layout's right edge while in scope, so that rows fill
// a column or a frame's inside rather than the whole window.

struct ImGuiWindow;

namespace kestrava::ui {

class NarrowedLayout {
public:
    explicit NarrowedLayout(float right);
    ~NarrowedLayout();
    NarrowedLayout(const NarrowedLayout&) = delete;
    NarrowedLayout& operator=(const NarrowedLayout&) = delete;

private:
    ImGuiWindow* window_;
    float saved_content_ = 0;
    float saved_work_ = 0;
};

}  // namespace kestrava::ui
