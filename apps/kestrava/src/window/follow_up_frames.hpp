#pragma once
// Which frames the window loop draws at once after the one it just drew,
// without waiting for an event: what an input set going can take a few frames
// to show, and the toolkit shows a window measured or resized in one frame
// only in the next.

namespace kestrava::window {

class FollowUpFrames {
public:
    // What the frame just drawn had and showed.
    struct Frame {
        bool input = false;         // the frame took input (pointer, keys, a dropped file)
        bool press_or_key = false;  // among it a press, release, key or typed text
        bool changed = false;       // it drew something other than the frame before
        bool layout_pending = false;  // a window in it is drawn at its size only next frame
    };

    // Whether the next frame is drawn at once after `frame`.
    bool after(const Frame& frame);

private:
    bool follow_input(const Frame& frame);
    bool follow_layout(const Frame& frame, bool followed_already);

    // After an input, frames follow while each still changes the picture.
    static constexpr int kAfterInput = 4;
    // A pending layout is followed whatever caused its frame (a network answer
    // too), then frames follow while they change; a few in a row at most should
    // a window never settle.
    static constexpr int kForLayout = 4;
    int after_input_left_ = 0;
    bool in_layout_run_ = false;
    int for_layout_left_ = kForLayout;
};

}  // namespace kestrava::window
