/*
 * Records what laying out a part did to its ImGui window and, in a later frame that starts from
 * the same state, writes that result back. The caller fills inputs() and tries replay(); if it
 * returns false, the caller lays the part out between begin_recording() and end_recording().
 * Meanwhile note_item() reaches the active recording through a thread-local pointer. start_of()
 * takes the snapshot for both recording and replay, so the two can be compared directly. A
 * recording becomes usable only after ends_as_noted() accepts how the part ended.
 */
#include "ui/replayed_part.hpp"

#include <algorithm>

#include "ui/context.hpp"

namespace kestrava::ui {

namespace {

// The part being recorded on this thread (ImGui lays out on one).
thread_local ReplayedPart* g_recording = nullptr;

// Rectangles are compared by their bits, here and below: 0 and -0 count as different, which costs
// one more layout but never accepts a changed value.
bool same_command(const ImDrawCmd& a, const ImDrawCmd& b) {
    return std::memcmp(&a.ClipRect, &b.ClipRect, sizeof(ImVec4)) == 0 && a.TextureId == b.TextureId &&
           a.VtxOffset == b.VtxOffset && a.IdxOffset == b.IdxOffset && a.ElemCount == b.ElemCount &&
           a.UserCallback == b.UserCallback && a.UserCallbackData == b.UserCallbackData;
}

// The header holds the clip rectangle, texture and vertex offset that the next draw command starts
// from.
bool same_header(const ImDrawCmdHeader& a, const ImDrawCmdHeader& b) {
    return std::memcmp(&a.ClipRect, &b.ClipRect, sizeof(ImVec4)) == 0 && a.TextureId == b.TextureId &&
           a.VtxOffset == b.VtxOffset;
}

bool same_rect(const ImRect& a, const ImRect& b) { return std::memcmp(&a, &b, sizeof(ImRect)) == 0; }

bool same_vec(ImVec2 a, ImVec2 b) { return std::memcmp(&a, &b, sizeof(ImVec2)) == 0; }

// The first command a part drawing from here may change: an empty last
// command can be dropped into the one before it.
int first_changeable(int commands) { return std::max(commands - 2, 0); }

template <class T>
void append(ImVector<T>& to, const std::vector<T>& from) {
    const int at = to.Size;
    to.resize(at + static_cast<int>(from.size()));
    // `Data` is read after the resize, which may have moved the buffer. An empty vector may hand
    // out a null pointer, which memcpy must not be given even for zero bytes.
    if (!from.empty()) std::memcpy(to.Data + at, from.data(), from.size() * sizeof(T));
}

}  // namespace

// The bytes are compared by position, so the order here is part of the comparison. A colour
// missing from this list could change without stopping a replay.
PartInputs& PartInputs::add_colours(const style::Theme& t) {
    for (const style::Colour colour :
         {t.bg_primary, t.bg_secondary, t.bg_secondary_alt, t.bg_tertiary, t.bg_floating, t.bg_hover, t.bg_selected,
          t.bg_message_hover, t.bg_mentioned, t.input_bg, t.text_normal, t.text_muted, t.header_primary,
          t.header_secondary, t.interactive_normal, t.interactive_hover, t.interactive_active, t.interactive_muted,
          t.text_link, t.accent, t.danger, t.text_faint, t.border, t.bg_surface, t.bg_selected_alt, t.bg_selected_row,
          t.bg_faint, t.danger_text, t.notice_bg, t.notice_text})
        add(colour);
    for (const style::Colour colour : t.palette) add(colour);
    return add(t.light);
}

// The buffer sizes and the vertex index must match exactly because recorded indices are absolute:
// drawn after one more vertex, they would point at the wrong ones. `tail_size` is compared before
// the tails, so std::equal stays within the filled entries of both.
bool ReplayedPart::Start::operator==(const Start& other) const {
    return window == other.window && id_scope == other.id_scope && same_rect(clip_rect, other.clip_rect) &&
           same_rect(work_rect, other.work_rect) && same_rect(content_region, other.content_region) &&
           same_vec(window_pos, other.window_pos) && same_vec(scroll, other.scroll) &&
           std::memcmp(&item_width, &other.item_width, sizeof(float)) == 0 &&
           std::memcmp(&text_wrap_pos, &other.text_wrap_pos, sizeof(float)) == 0 &&
           std::memcmp(&font_size, &other.font_size, sizeof(float)) == 0 && list_flags == other.list_flags &&
           std::memcmp(layout.bytes, other.layout.bytes, sizeof(layout.bytes)) == 0 &&
           layout.nav_layers_next == other.layout.nav_layers_next && nav_layer == other.nav_layer &&
           nav_focus_scope == other.nav_focus_scope && item_flags == other.item_flags && commands == other.commands &&
           vertices == other.vertices && indices == other.indices && vertex_index == other.vertex_index &&
           same_header(header, other.header) && clip_depth == other.clip_depth &&
           texture_depth == other.texture_depth && tail_size == other.tail_size &&
           std::equal(tail, tail + tail_size, other.tail, same_command);
}

// Nothing in the part's window can be hovered, pressed or navigated this frame.
bool ReplayedPart::quiet(const ImGuiWindow& window) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    // The previous frame's active window counts too, so the frame after a release is still laid
    // out in full.
    if (g.HoveredWindow == &window || g.ActiveIdWindow == &window || g.ActiveIdPreviousFrameWindow == &window)
        return false;
    // Navigation requests weigh the items as they are submitted, and logging captures text as it
    // is drawn, so both need the real layout.
    if (g.NavAnyRequest || g.LogEnabled) return false;
    if (g.NavWindow == &window &&
        (g.NavDisableMouseHover || g.NavActivateId || g.NavActivateDownId || g.NavActivatePressedId ||
         g.NavActivateInputId))
        return false;
    const ImDrawList& list = *window.DrawList;
    // While the list is split into channels, its own buffers don't hold all the drawing, and
    // points left in the path would join the next shape.
    return list._Splitter._Count <= 1 && list._Path.Size == 0;
}

// Copies the fields as one block of raw bytes, so that replay() can write them back the same way.
// The navigation mask lies outside that block and is carried separately.
ReplayedPart::Layout ReplayedPart::layout_of(const ImGuiWindow& window) {
    Layout layout;
    std::memcpy(layout.bytes, reinterpret_cast<const unsigned char*>(&window.DC) + Layout::kBegin,
                sizeof(layout.bytes));
    layout.nav_layers_next = window.DC.NavLayersActiveMaskNext;
    return layout;
}

ReplayedPart::Start ReplayedPart::start_of(ImGuiWindow& window) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImDrawList& list = *window.DrawList;
    Start start;
    start.window = &window;
    start.id_scope = window.IDStack.back();
    start.clip_rect = window.ClipRect;
    start.work_rect = window.WorkRect;
    start.content_region = window.ContentRegionRect;
    start.item_width = window.DC.ItemWidth;
    start.text_wrap_pos = window.DC.TextWrapPos;
    start.font_size = g.FontSize;
    start.list_flags = list.Flags;
    start.window_pos = window.Pos;
    start.scroll = window.Scroll;
    start.layout = layout_of(window);
    start.nav_layer = window.DC.NavLayerCurrent;
    start.nav_focus_scope = window.DC.NavFocusScopeIdCurrent;
    start.item_flags = g.CurrentItemFlags;
    start.commands = list.CmdBuffer.Size;
    start.vertices = list.VtxBuffer.Size;
    start.indices = list.IdxBuffer.Size;
    start.vertex_index = list._VtxCurrentIdx;
    start.header = list._CmdHeader;
    start.clip_depth = list._ClipRectStack.Size;
    start.texture_depth = list._TextureIdStack.Size;
    // At most two commands are taken, which is the size of `tail`: with 5 commands `first` is 3
    // and two are copied, with 1 it is 0 and one is copied.
    const int first = first_changeable(list.CmdBuffer.Size);
    start.tail_size = list.CmdBuffer.Size - first;
    std::copy(list.CmdBuffer.begin() + first, list.CmdBuffer.end(), start.tail);
    return start;
}

// All checks come before the first write, so after false the items and the draw list are untouched
// and the caller can lay the part out normally.
bool ReplayedPart::replay() {
    if (!recorded_ || recording_ || !(inputs_ == recorded_inputs_)) return false;
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    if (!quiet(window) || !(start_of(window) == start_)) return false;
    if (std::memcmp(&ImGui::GetStyle(), &style_, sizeof(ImGuiStyle)) != 0) return false;
    // Registered in recorded order, so ImGui's last item ends up being the part's last one.
    for (const Item& item : items_) ImGui::ItemAdd(item.bb, item.id, nullptr, item.extra_flags);
    // A last item without an id is not in `items_`, so its rectangle is registered here to make it
    // the last item again.
    if (!last_item_noted_) ImGui::ItemAdd(last_item_rect_, 0);
    // Written after the items, so whatever registering them changed in these fields ends at the
    // recorded values.
    std::memcpy(reinterpret_cast<unsigned char*>(&window.DC) + Layout::kBegin, end_layout_.bytes,
                sizeof(end_layout_.bytes));
    window.DC.NavLayersActiveMaskNext = end_layout_.nav_layers_next;
    append_drawing(*window.DrawList);
    return true;
}

void ReplayedPart::append_drawing(ImDrawList& list) const {
    // Cuts off the commands the part may have changed, since the recording holds them in their
    // final form. If the part started at 5 commands and ended at 6, the list is cut to 3 and the 3
    // recorded ones follow.
    list.CmdBuffer.resize(first_changeable(start_.commands));
    for (const ImDrawCmd& command : commands_) list.CmdBuffer.push_back(command);
    append(list.VtxBuffer, vertices_);
    append(list.IdxBuffer, indices_);
    // Growing the buffers may move them, so the write pointers are set again to their ends. The
    // vertex index and header below let the next widget continue as if the part had just been
    // drawn.
    list._VtxWritePtr = list.VtxBuffer.Data + list.VtxBuffer.Size;
    list._IdxWritePtr = list.IdxBuffer.Data + list.IdxBuffer.Size;
    list._VtxCurrentIdx = end_vertex_index_;
    list._CmdHeader = end_header_;
}

void ReplayedPart::begin_recording() {
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    // Cleared before the check below, so a part that can't be recorded now doesn't keep an older
    // recording.
    recorded_ = false;
    recording_ = quiet(window);
    // The part is still laid out as usual; end_recording() then does nothing.
    if (!recording_) return;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    recorded_inputs_ = inputs_;
    start_ = start_of(window);
    std::memcpy(&style_, &g.Style, sizeof(ImGuiStyle));  // with its padding, as compared
    items_.clear();
    foreign_item_ = false;
    // Compared again at the end: if the active item, hovered item or mouse cursor changed
    // meanwhile, the part reacted and the recording is dropped.
    active_at_start_ = g.ActiveId;
    hovered_at_start_ = g.HoveredId;
    cursor_at_start_ = g.MouseCursor;
    outer_ = g_recording;
    g_recording = this;
    // Taken aside so that the part's own requests can be told apart, and given back at the end.
    repaint_before_ = context().take_repaint_request();
}

void ReplayedPart::note_item(const ImRect& bb, ImGuiID id, ImGuiItemFlags extra_flags) {
    // Items without an id are skipped; if one comes last, take_end() keeps its rectangle.
    if (!g_recording || id == 0) return;
    // An item of another window (a child the part began) is not replayed.
    if (ImGui::GetCurrentContext()->CurrentWindow != g_recording->start_.window) g_recording->foreign_item_ = true;
    g_recording->items_.push_back({bb, id, extra_flags});
}

// ImGui's last item is what a replay leaves: the last noted item, or an
// item without an id at the rectangle kept.
bool ReplayedPart::last_item_as_noted() const {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiLastItemData& last = g.LastItemData;
    // A replay can't reproduce status flags that a widget set on its item. It also passes no
    // navigation rectangle of its own, so ImGui uses the item's rectangle for both.
    if ((last.StatusFlags & ~ImGuiItemStatusFlags_HoveredRect) != 0 || !same_rect(last.NavRect, last.Rect))
        return false;
    // The flags must equal those that registering the item again would give it: the current ones,
    // plus the noted extra flags if it has an id.
    if (last.ID == 0) return last.InFlags == g.CurrentItemFlags;
    return !items_.empty() && items_.back().id == last.ID && same_rect(items_.back().bb, last.Rect) &&
           last.InFlags == (g.CurrentItemFlags | items_.back().extra_flags);
}

// Nothing in the part reacted, and its drawing only appended to the list.
bool ReplayedPart::ends_as_noted(const ImGuiWindow& window) const {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImDrawList& list = *window.DrawList;
    // The buffers may only have grown, because the recording is cut from their ends. The clip and
    // texture stacks must be back at their starting depth, since a replay restores the header but
    // not the stacks.
    return !foreign_item_ && g.CurrentWindow == &window && last_item_as_noted() && g.ActiveId == active_at_start_ &&
           g.HoveredId == hovered_at_start_ && g.MouseCursor == cursor_at_start_ && quiet(window) &&
           list.VtxBuffer.Size >= start_.vertices && list.IdxBuffer.Size >= start_.indices &&
           list.CmdBuffer.Size >= first_changeable(start_.commands) &&
           list._VtxWritePtr == list.VtxBuffer.Data + list.VtxBuffer.Size &&
           list._IdxWritePtr == list.IdxBuffer.Data + list.IdxBuffer.Size &&
           list._ClipRectStack.Size == start_.clip_depth && list._TextureIdStack.Size == start_.texture_depth;
}

void ReplayedPart::end_recording() {
    if (!recording_) return;
    recording_ = false;
    g_recording = outer_;
    // Something in the part moves with time (a switch gliding, a spinner): a replay would stop it.
    const bool moving = context().take_repaint_request();
    // Puts back a request made either before or during the part, so taking them aside loses none.
    if (moving || repaint_before_) context().request_repaint();
    ImGuiWindow& window = *start_.window;
    if (moving || !ends_as_noted(window)) return;
    // The one path that makes a recording usable; the earlier returns leave `recorded_` false, so
    // the next frame lays the part out again.
    take_end(window);
    recorded_ = true;
}

void ReplayedPart::take_end(ImGuiWindow& window) {
    const ImGuiLastItemData& last = ImGui::GetCurrentContext()->LastItemData;
    last_item_noted_ = last.ID != 0;
    last_item_rect_ = last.Rect;
    end_layout_ = layout_of(window);
    const ImDrawList& list = *window.DrawList;
    // Starts at the same command that append_drawing() cuts back to, while vertices and indices
    // start at the old ends, as those are only appended.
    commands_.assign(list.CmdBuffer.begin() + first_changeable(start_.commands), list.CmdBuffer.end());
    vertices_.assign(list.VtxBuffer.begin() + start_.vertices, list.VtxBuffer.end());
    indices_.assign(list.IdxBuffer.begin() + start_.indices, list.IdxBuffer.end());
    end_header_ = list._CmdHeader;
    end_vertex_index_ = list._VtxCurrentIdx;
}

ReplayedPart& replayed_part(std::string_view name) {
    // Both ends are passed because a string_view need not end in a null character.
    const Id id = ImGui::GetID(name.data(), name.data() + name.size());
    return context().memory().get_or_insert_with<ReplayedPart>(id, Memory::Lifetime::persistent,
                                                                [] { return ReplayedPart{}; });
}

}  // namespace kestrava::ui
