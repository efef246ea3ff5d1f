#pragma once
// Rounded rectangles of a part drawn the same way every frame, in the order it
// draws them: the n-th shape of a frame that has last frame's n-th shape's
// inputs (place, colour, rounding, the draw list and its tessellation state)
// copies the vertices ImGui wrote for it then instead of tessellating it again.
// The draw list gets exactly what ImGui's call adds: the same vertices, the
// same indices from the current vertex, one reservation. Otherwise ImGui draws
// it and the memo keeps what it added. A new frame starts from the first place.
//
// A part opens a scope over its drawing; the toolkit's shape calls go through
// the innermost open scope, and straight to ImGui without one.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

namespace kestrava::ui {

class ShapeMemo {
public:
    void rect_filled(ImDrawList& list, ImVec2 min, ImVec2 max, ImU32 colour, float rounding, ImDrawFlags flags = 0);
    void rect(ImDrawList& list, ImVec2 min, ImVec2 max, ImU32 colour, float rounding, ImDrawFlags flags,
              float thickness);

    // Makes `memo` the one the toolkit's shapes go through while it lives.
    class Scope {
    public:
        explicit Scope(ShapeMemo& memo);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ShapeMemo* outer_;
    };

private:
    using Key = std::array<std::uint32_t, 21>;
    struct Entry {
        Key key{};
        bool kept = false;  // false: ImGui's call did more than one reservation in the current command
        std::uint32_t vertex_at = 0, vertex_count = 0, index_at = 0, index_count = 0;
    };
    template <class Draw>
    void shape(ImDrawList& list, const Key& key, Draw&& draw);
    void replay(ImDrawList& list, const Entry& entry) const;

    std::vector<Entry> entries_;
    std::vector<ImDrawVert> vertices_;
    std::vector<ImDrawIdx> indices_;  // counted from the shape's first vertex
    std::size_t next_ = 0;
    int frame_ = -1;
};

// The memo of that name in the current ID scope, kept from frame to frame.
ShapeMemo& shape_memo(std::string_view name);

// ImDrawList::AddRectFilled and AddRect through the open memo, if any.
void rect_filled(ImDrawList& list, ImVec2 min, ImVec2 max, ImU32 colour, float rounding, ImDrawFlags flags = 0);
void rect_outline(ImDrawList& list, ImVec2 min, ImVec2 max, ImU32 colour, float rounding, ImDrawFlags flags,
                  float thickness);

}  // namespace kestrava::ui
