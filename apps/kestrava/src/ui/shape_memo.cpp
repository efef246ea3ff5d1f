/*
 * Replays recorded vertices and indices of filled and outlined rectangles while each call's key
 * equals the one stored at the same place. The free functions pick the memo opened on this thread;
 * its methods build a key and pass it, with the ImGui call as a lambda, to `shape`, which either
 * replays or draws and records. Records lie back to back in two shared arrays, so the first
 * mismatch in a frame discards that record and all later ones. Order therefore matters: a shape
 * inserted early makes every later one tessellate again that frame.
 */
#include "ui/shape_memo.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "ui/context.hpp"

namespace kestrava::ui {

namespace {

// Per thread; null while no scope is open, and the free functions then call ImGui directly.
thread_local ShapeMemo* g_open_memo = nullptr;

// Part of the key, since a filled and an outlined rectangle can agree in all its other words.
enum class ShapeKind : std::uint32_t { filled = 1, outline = 2 };

// Keys compare bit patterns, not values: 0.0 and -0.0 differ, which costs only a new tessellation.
std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Everything ImGui's rectangle calls read: the shape, the list's flags and
// fringe, and the shared tessellation tables' settings and atlas texels.
std::array<std::uint32_t, 21> shape_key(const ImDrawList& list, ShapeKind kind, ImVec2 min, ImVec2 max, ImU32 colour,
                                        float rounding, ImDrawFlags flags, float thickness) {
    const ImDrawListSharedData& shared = *list._Data;
    // Truncated and clamped to stay inside the line texture table: 1.5 looks up entry 1.
    const int line_width = std::clamp(static_cast<int>(thickness), 0, IM_DRAWLIST_TEX_LINES_WIDTH_MAX);
    const ImVec4 line_uv = shared.TexUvLines ? shared.TexUvLines[line_width] : ImVec4{};
    const auto list_address = reinterpret_cast<std::uintptr_t>(&list);
    return {static_cast<std::uint32_t>(kind),
            bits(min.x), bits(min.y), bits(max.x), bits(max.y), colour, bits(rounding),
            static_cast<std::uint32_t>(flags), bits(thickness),
            static_cast<std::uint32_t>(list.Flags), bits(list._FringeScale),
            bits(shared.CircleSegmentMaxError), bits(shared.ArcFastRadiusCutoff),
            bits(shared.TexUvWhitePixel.x), bits(shared.TexUvWhitePixel.y),
            bits(line_uv.x), bits(line_uv.y), bits(line_uv.z), bits(line_uv.w),
            static_cast<std::uint32_t>(list_address), static_cast<std::uint32_t>(list_address >> 32)};
}

}  // namespace

template <class Draw>
void ShapeMemo::shape(ImDrawList& list, const Key& key, Draw&& draw) {
    // `frame_` starts at -1, so the first call also passes through here.
    if (const int frame = ImGui::GetFrameCount(); frame != frame_) {
        frame_ = frame;
        next_ = 0;
    }
    // An entry that was not kept never matches, so it and the shapes after it are drawn by ImGui
    // each frame.
    if (next_ < entries_.size() && entries_[next_].kept && entries_[next_].key == key) {
        replay(list, entries_[next_++]);
        return;
    }
    // From here on this frame's shapes are kept anew.
    entries_.resize(next_);
    // With records of 10, 20 and 5 vertices and a mismatch at the second, one entry stays,
    // `vertex_at` is 10 and the array is cut to 10.
    const std::uint32_t vertex_at = entries_.empty() ? 0 : entries_.back().vertex_at + entries_.back().vertex_count;
    const std::uint32_t index_at = entries_.empty() ? 0 : entries_.back().index_at + entries_.back().index_count;
    vertices_.resize(vertex_at);
    indices_.resize(index_at);

    const int commands = list.CmdBuffer.Size, vertices = list.VtxBuffer.Size, indices = list.IdxBuffer.Size;
    const unsigned first_vertex = list._VtxCurrentIdx;
    const bool open_path = list._Path.Size != 0;
    draw();
    Entry entry{.key = key};
    const auto added_vertices = static_cast<std::uint32_t>(list.VtxBuffer.Size - vertices);
    // Points already in the path would join the shape without being in the key. A new command, or
    // a vertex counter that restarted, means the added data is not one run that a single
    // reservation can reproduce.
    entry.kept = !open_path && list.CmdBuffer.Size == commands && list._VtxCurrentIdx == first_vertex + added_vertices;
    if (entry.kept) {
        entry.vertex_at = vertex_at;
        entry.vertex_count = added_vertices;
        entry.index_at = index_at;
        entry.index_count = static_cast<std::uint32_t>(list.IdxBuffer.Size - indices);
        vertices_.insert(vertices_.end(), list.VtxBuffer.Data + vertices, list.VtxBuffer.Data + list.VtxBuffer.Size);
        // Stored relative to the shape: with `first_vertex` 100, index 103 is kept as 3 and
        // replayed at base 240 as 243.
        for (int i = indices; i < list.IdxBuffer.Size; ++i)
            indices_.push_back(static_cast<ImDrawIdx>(list.IdxBuffer.Data[i] - first_vertex));
    } else {
        // The counts stay 0, but the offsets must be set because the next entry's start is
        // computed from them.
        entry.vertex_at = vertex_at;
        entry.index_at = index_at;
    }
    entries_.push_back(entry);
    ++next_;
}

void ShapeMemo::replay(ImDrawList& list, const Entry& entry) const {
    if (entry.vertex_count == 0 && entry.index_count == 0) return;  // ImGui added nothing (a clear colour)
    // Must come before `_VtxCurrentIdx` is read: reserving can start a new vertex offset and set
    // that counter back to 0. It also sets the write pointers used below.
    list.PrimReserve(static_cast<int>(entry.index_count), static_cast<int>(entry.vertex_count));
    const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    std::memcpy(list._VtxWritePtr, vertices_.data() + entry.vertex_at, entry.vertex_count * sizeof(ImDrawVert));
    list._VtxWritePtr += entry.vertex_count;
    const ImDrawIdx* from = indices_.data() + entry.index_at;
    for (std::uint32_t i = 0; i < entry.index_count; ++i) list._IdxWritePtr[i] = static_cast<ImDrawIdx>(from[i] + base);
    list._IdxWritePtr += entry.index_count;
    list._VtxCurrentIdx += entry.vertex_count;
}

void ShapeMemo::rect_filled(ImDrawList& list, ImVec2 min, ImVec2 max, ImU32 colour, float rounding, ImDrawFlags flags) {
    shape(list, shape_key(list, ShapeKind::filled, min, max, colour, rounding, flags, 0),
          [&] { list.AddRectFilled(min, max, colour, rounding, flags); });
}

void ShapeMemo::rect(ImDrawList& list, ImVec2 min, ImVec2 max, ImU32 colour, float rounding, ImDrawFlags flags,
                     float thickness) {
    shape(list, shape_key(list, ShapeKind::outline, min, max, colour, rounding, flags, thickness),
          [&] { list.AddRect(min, max, colour, rounding, flags, thickness); });
}

// Remembers the memo open before, so nested scopes must end in reverse order; `memo` must outlive
// the scope.
ShapeMemo::Scope::Scope(ShapeMemo& memo) : outer_(g_open_memo) { g_open_memo = &memo; }
ShapeMemo::Scope::~Scope() { g_open_memo = outer_; }

ShapeMemo& shape_memo(std::string_view name) {
    // Hashed with ImGui's ID stack, so the same name under another pushed ID gives a separate
    // memo.
    const Id id = ImGui::GetID(name.data(), name.data() + name.size());
    return context().memory().get_or_insert_with<ShapeMemo>(id, Memory::Lifetime::persistent, [] { return ShapeMemo{}; });
}

void rect_filled(ImDrawList& list, ImVec2 min, ImVec2 max, ImU32 colour, float rounding, ImDrawFlags flags) {
    if (g_open_memo) g_open_memo->rect_filled(list, min, max, colour, rounding, flags);
    else list.AddRectFilled(min, max, colour, rounding, flags);
}

void rect_outline(ImDrawList& list, ImVec2 min, ImVec2 max, ImU32 colour, float rounding, ImDrawFlags flags,
                  float thickness) {
    if (g_open_memo) g_open_memo->rect(list, min, max, colour, rounding, flags, thickness);
    else list.AddRect(min, max, colour, rounding, flags, thickness);
}

}  // namespace kestrava::ui
