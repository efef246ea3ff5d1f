#pragma once
// A part of a window drawn the same way frame after frame (a settings
// window's page list), replayed instead of laid out again while nothing it
// depends on has changed: the inputs its caller names, ImGui's layout state
// where it starts, its window's rectangles and the style, the window's draw
// list up to it,
// and nothing in it can react this frame (the pointer is over another window,
// no item of its window is active, navigation asks nothing of it). A replay
// appends the recorded vertices, indices and draw commands, registers the
// recorded items with ImGui as the part did (navigation keeps its item, the
// last item is the part's), and leaves the layout cursor and the content's
// extent where the part left them.
//
// A part may be replayed when it draws only into its window's draw list,
// registers every item that has an id through ui::allocate or ui::interact,
// reacts to nothing but the pointer and navigation over its own window, and
// reads nothing but the inputs its caller names: the frame's draw data and
// ImGui's state are then those of laying it out.

#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "style/theme.hpp"
#include "ui/image_loader.hpp"
#include "ui/memory.hpp"

namespace kestrava::ui {

// What a part's drawing depends on besides ImGui's state, compared byte for byte.
class PartInputs {
public:
    template <class T>
        requires(std::has_unique_object_representations_v<T> || std::is_floating_point_v<T>)
    PartInputs& add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        bytes_.insert(bytes_.end(), bytes, bytes + sizeof(T));
        return *this;
    }
    PartInputs& add(std::string_view text) {
        add(text.size());
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    // Every colour of the theme.
    PartInputs& add_colours(const style::Theme& theme);
    // An image as loaded so far.
    PartInputs& add(const ImageResult& image) {
        return add(image.state).add(image.texture.kind).add(image.texture.number).add(image.size.x).add(image.size.y)
            .add(image.uv_min.x).add(image.uv_min.y).add(image.uv_max.x).add(image.uv_max.y);
    }
    void clear() { bytes_.clear(); }
    bool operator==(const PartInputs& other) const { return bytes_ == other.bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

class ReplayedPart {
public:
    // This frame's inputs, filled by the caller before `replay`.
    PartInputs& inputs() {
        inputs_.clear();
        return inputs_;
    }
    // Replays the recording when it was made with these inputs in this state
    // and nothing in the part can react now; true then, and the part is done.
    bool replay();
    // Around laying the part out: records what it did for later frames when
    // nothing in it could react meanwhile.
    void begin_recording();
    void end_recording();

    // Called by ui::allocate and ui::interact for each item they register.
    static void note_item(const ImRect& bb, ImGuiID id, ImGuiItemFlags extra_flags);

private:
    struct Item {
        ImRect bb;
        ImGuiID id;
        ImGuiItemFlags extra_flags;
    };
    // ImGui's layout fields of a window from the cursor to the columns' offsets, which items move.
    struct Layout {
        static constexpr std::size_t kBegin = offsetof(ImGuiWindowTempData, CursorPos);
        static constexpr std::size_t kEnd = offsetof(ImGuiWindowTempData, NavLayerCurrent);
        unsigned char bytes[kEnd - kBegin];
        short nav_layers_next;
    };
    // Where the part starts: its window, the layout and the draw list's end.
    struct Start {
        ImGuiWindow* window = nullptr;
        ImGuiID id_scope = 0;
        ImRect clip_rect, work_rect, content_region;
        ImVec2 window_pos, scroll;
        float item_width = 0, text_wrap_pos = 0, font_size = 0;
        ImDrawListFlags list_flags = 0;
        Layout layout;
        ImGuiNavLayer nav_layer{};
        ImGuiID nav_focus_scope = 0;
        ImGuiItemFlags item_flags = 0;
        int commands = 0, vertices = 0, indices = 0;
        unsigned int vertex_index = 0;
        ImDrawCmdHeader header{};
        int clip_depth = 0, texture_depth = 0;
        ImDrawCmd tail[2];  // the commands the part may change: the last two
        int tail_size = 0;
        bool operator==(const Start& other) const;
    };

    static bool quiet(const ImGuiWindow& window);
    static Start start_of(ImGuiWindow& window);
    static Layout layout_of(const ImGuiWindow& window);
    bool last_item_as_noted() const;
    bool ends_as_noted(const ImGuiWindow& window) const;
    void take_end(ImGuiWindow& window);
    void append_drawing(ImDrawList& list) const;

    PartInputs inputs_, recorded_inputs_;
    bool recorded_ = false;
    // The recording.
    Start start_;
    ImGuiStyle style_;
    std::vector<Item> items_;
    ImRect last_item_rect_;
    bool last_item_noted_ = false;  // the last item has an id (the last of `items_`)
    Layout end_layout_;
    std::vector<ImDrawCmd> commands_;  // from the first the part may change to the end
    std::vector<ImDrawVert> vertices_;
    std::vector<ImDrawIdx> indices_;
    ImDrawCmdHeader end_header_{};
    unsigned int end_vertex_index_ = 0;
    // While recording.
    bool recording_ = false;
    bool foreign_item_ = false;
    bool repaint_before_ = false;
    ReplayedPart* outer_ = nullptr;
    ImGuiID active_at_start_ = 0, hovered_at_start_ = 0;
    int cursor_at_start_ = 0;
};

// The part of that name in the current ID scope, kept from frame to frame.
ReplayedPart& replayed_part(std::string_view name);

}  // namespace kestrava::ui
