#include "window/follow_up_frames.hpp"

namespace kestrava::window {

bool FollowUpFrames::after(const Frame& frame) {
    const bool for_input = follow_input(frame);
    const bool for_layout = follow_layout(frame, for_input);
    return for_input || for_layout;
}

bool FollowUpFrames::follow_input(const Frame& frame) {
    if (frame.input) after_input_left_ = kAfterInput;
    // A click or key may change what the next layout shows (a menu opened after
    // its button was drawn): the frame after it is drawn whatever this one showed.
    if (after_input_left_ > 0 && (frame.press_or_key || frame.changed || frame.layout_pending)) {
        --after_input_left_;
        return true;
    }
    after_input_left_ = 0;
    return false;
}

bool FollowUpFrames::follow_layout(const Frame& frame, bool followed_already) {
    if (frame.layout_pending) in_layout_run_ = true;
    if (!in_layout_run_) return false;
    // A window resized in one frame may move in the next (a menu opening upwards
    // stands on its bottom edge): the run lasts until a frame changes nothing.
    if (!frame.layout_pending && !frame.changed) {
        in_layout_run_ = false;
        for_layout_left_ = kForLayout;
        return false;
    }
    if (followed_already || for_layout_left_ == 0) return false;
    --for_layout_left_;
    return true;
}

}  // namespace kestrava::window
