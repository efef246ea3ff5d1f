#include "ui/layers.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "text_render/gl/imgui_bridge.hpp"
#include "ui/context.hpp"
#include "ui/popup_named.hpp"

namespace kestrava::ui {

namespace {

// The order given to each window this frame, and sub-layer parents.
struct LayerPlan {
    std::vector<std::pair<ImGuiWindow*, Order>> windows;
    std::vector<std::pair<ImGuiWindow*, ImGuiWindow*>> sublayers;  // (child, parent)
    // Those in front that take the keyboard otherwise than as they open.
    std::vector<std::pair<ImGuiWindow*, Keyboard>> keyboards;
    bool keys_held_back = false;  // a shell panel was told that keys miss it
    int frame = -1;
};

constexpr Id kLayerPlanId = 0x6c617972;   // "layr"
constexpr Id kLayerStackId = 0x6c737463;  // "lstc"

LayerPlan& plan() {
    auto& p = context().memory().get_or_insert_with<LayerPlan>(kLayerPlanId, Memory::Lifetime::persistent,
                                                               [] { return LayerPlan{}; });
    if (p.frame != ImGui::GetFrameCount()) p = LayerPlan{{}, {}, {}, false, ImGui::GetFrameCount()};
    return p;
}

// The layers in front and above, from one ordering to the next: when each opened.
struct LayerStack {
    struct Opened {
        std::uint64_t ordering = 0;  // the ordering it opened in
        std::uint64_t seen = 0;      // the last ordering that found it
    };
    std::unordered_map<Id, Opened> opened;
    std::vector<FrontLayer> front;  // as the last ordering stacked them, bottom to top
    std::uint64_t ordering = 0;
    std::uint64_t openings = 0;  // layers in front holding the keyboard that opened, counted
};

LayerStack& stack() {
    return context().memory().get_or_insert_with<LayerStack>(kLayerStackId, Memory::Lifetime::persistent,
                                                             [] { return LayerStack{}; });
}

const std::pair<ImGuiWindow*, Order>* planned(const ImGuiWindow* window) {
    for (const auto& entry : plan().windows)
        if (entry.first == window) return &entry;
    return nullptr;
}

Order order_of(const ImGuiWindow* window) {
    if (const auto* entry = planned(window)) return entry->second;
    if (window->Flags & ImGuiWindowFlags_Tooltip) return Order::tooltip;
    return Order::foreground;
}

// Our text meshes (glyph atlas) carry premultiplied colours: every channel
// fades; ImGui's own shapes carry straight colours: only alpha does.
std::uint32_t faded_color(std::uint32_t col, float opacity, bool premultiplied) {
    std::uint32_t out = 0;
    for (const int shift : {IM_COL32_R_SHIFT, IM_COL32_G_SHIFT, IM_COL32_B_SHIFT, IM_COL32_A_SHIFT}) {
        const auto c = static_cast<float>((col >> shift) & 0xFF);
        const bool fades = premultiplied || shift == IM_COL32_A_SHIFT;
        const auto v = static_cast<std::uint32_t>(std::clamp(fades ? c * opacity + 0.5f : c, 0.0f, 255.0f));
        out |= v << shift;
    }
    return out;
}

bool premultiplied_texture(ImTextureID id) {
    return id == ondrel_gl::imgui_bridge::to_imgui(ondrel::TextureId::font_atlas());
}

ImVec2 map(ImVec2 p, float scale, ImVec2 t) { return {p.x * scale + t.x, p.y * scale + t.y}; }
ImVec4 map_clip(ImVec4 c, float scale, ImVec2 t) {
    return {c.x * scale + t.x, c.y * scale + t.y, c.z * scale + t.x, c.w * scale + t.y};
}

// `pos` moved so that the area, at the size it took last frame, lies on screen.
ImVec2 on_screen(const std::string& name, ImVec2 pos) {
    const ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    if (!window) return pos;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    return {std::clamp(pos.x, 0.0f, std::max(display.x - window->SizeFull.x, 0.0f)),
            std::clamp(pos.y, 0.0f, std::max(display.y - window->SizeFull.y, 0.0f))};
}

}  // namespace

Response area(std::string_view id, ImVec2 pos, const AreaOptions& options, const std::function<void()>& content) {
    const std::string name(id);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
                             ImGuiWindowFlags_NoFocusOnAppearing;
    if (!options.movable) flags |= ImGuiWindowFlags_NoMove;
    if (options.order == Order::background) flags |= ImGuiWindowFlags_NoBringToFrontOnFocus;
    if (options.anchor) pos = place_named_popup(name.c_str(), *options.anchor);
    // Kept on screen before it is begun: moved after, it would draw outside its own clip rectangle.
    else if (options.constrain_to_screen && !options.movable && options.pivot.x == 0 && options.pivot.y == 0)
        pos = on_screen(name, pos);
    ImGui::SetNextWindowPos(pos, options.movable ? ImGuiCond_Appearing : ImGuiCond_Always, options.pivot);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin(name.c_str(), nullptr, flags);
    ImGui::PopStyleVar(2);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Over what was made before it in this frame; what comes later (a pop-up
    // window brought to the front as it is made, foreground areas) paints over it.
    if (options.order == Order::middle) ImGui::BringWindowToDisplayFront(window);
    if (options.constrain_to_screen && options.movable) {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        const ImVec2 clamped{std::clamp(window->Pos.x, 0.0f, std::max(display.x - window->Size.x, 0.0f)),
                             std::clamp(window->Pos.y, 0.0f, std::max(display.y - window->Size.y, 0.0f))};
        if (clamped.x != window->Pos.x || clamped.y != window->Pos.y) ImGui::SetWindowPos(clamped);
    }
    auto& p = plan();
    p.windows.emplace_back(window, options.order);
    if (options.keyboard != Keyboard::from_opening) p.keyboards.emplace_back(window, options.keyboard);
    if (options.sublayer_of)
        for (const auto& [w, order] : p.windows)
            if (w->ID == options.sublayer_of->id) p.sublayers.emplace_back(window, w);
    content();
    Response r;
    r.id = window->ID;
    r.min = window->Pos;
    r.max = {window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
    r.visible = true;
    r.hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
    ImGui::End();
    return r;
}

Response popup_area(std::string_view id, ImVec2 pos, const std::function<void()>& content) {
    return area(id, pos, AreaOptions{}, content);
}

Response popup_area(std::string_view id, const PopupAnchor& anchor, const std::function<void()>& content) {
    AreaOptions options;
    options.anchor = anchor;
    return area(id, {0, 0}, options, content);
}

void join_layers(Order order, Keyboard keyboard) {
    ImGuiWindow* window = ImGui::GetCurrentWindow()->RootWindow;
    auto& p = plan();
    p.windows.emplace_back(window, order);
    if (keyboard != Keyboard::from_opening) p.keyboards.emplace_back(window, keyboard);
}

LayerId current_layer() {
    ImGuiWindow* window = ImGui::GetCurrentWindow()->RootWindow;
    return {order_of(window), window->ID};
}

std::optional<ImVec4> previous_area_rect(std::string_view id) {
    const std::string name(id);
    const ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    if (!window || !window->WasActive) return std::nullopt;
    return ImVec4{window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
}

namespace {

// ImGui's implicit "Debug" window, still open until the end of the frame.
bool fallback_window(const ImGuiContext& g, const ImGuiWindow* w) {
    return g.WithinFrameScopeWithImplicitWindow && !g.CurrentWindowStack.empty() && g.CurrentWindowStack[0].Window == w;
}

// ImGui's own pop-ups (a BeginPopup menu), outside our orders.
bool imgui_popup(const ImGuiWindow* w) {
    return (w->Flags & ImGuiWindowFlags_Popup) && !(w->Flags & ImGuiWindowFlags_ChildWindow) && !planned(w);
}

// Notes a layer shown in this ordering; the ordering it opened in.
std::uint64_t note_shown(LayerStack& s, Id id) {
    auto& opened = s.opened[id];
    if (opened.seen + 1 != s.ordering) opened.ordering = s.ordering;
    opened.seen = s.ordering;
    return opened.ordering;
}

// The windows of `order` shown this pass, bottom to top: by the ordering each
// opened in, those opened together as they were begun, a sub-layer above its parent.
std::vector<ImGuiWindow*> stacked_in(Order order, const LayerPlan& p, LayerStack& s) {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    std::vector<std::pair<std::uint64_t, ImGuiWindow*>> shown;
    for (ImGuiWindow* w : g.Windows) {
        if (!w->Active || w->RootWindow != w || fallback_window(g, w) || imgui_popup(w) || order_of(w) != order) continue;
        if (order == Order::tooltip && !planned(w)) continue;  // ImGui's own tooltips go on top apart
        shown.emplace_back(note_shown(s, w->ID), w);
    }
    std::ranges::sort(shown, [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second->BeginOrderWithinContext < b.second->BeginOrderWithinContext;
    });
    std::vector<ImGuiWindow*> out;
    for (const auto& entry : shown) out.push_back(entry.second);
    // Each move puts a child after its parent; a bound keeps a loop of parents from running on.
    for (std::size_t round = 0; round < out.size(); ++round) {
        bool moved = false;
        for (const auto& [child, parent] : p.sublayers) {
            const auto c = std::ranges::find(out, child), q = std::ranges::find(out, parent);
            if (c == out.end() || q == out.end() || c > q) continue;
            out.erase(c);
            out.insert(std::ranges::find(out, parent) + 1, child);
            moved = true;
        }
        if (!moved) break;
    }
    return out;
}

Keyboard keyboard_of(const LayerPlan& p, const ImGuiWindow* window) {
    const auto entry = std::ranges::find(p.keyboards, window, &std::pair<ImGuiWindow*, Keyboard>::first);
    return entry == p.keyboards.end() ? Keyboard::from_opening : entry->second;
}

bool base_order(Order order) { return order == Order::background || order == Order::middle; }

}  // namespace

void order_layers() {
    auto& p = plan();
    auto& s = stack();
    ++s.ordering;
    for (auto it = p.windows.rbegin(); it != p.windows.rend(); ++it)
        if (it->second == Order::background) ImGui::BringWindowToDisplayBack(it->first);
    // ImGui's own pop-ups stand in front of the layer that opened them, whatever
    // its order; ImGui's own tooltips on top of everything. Taken first:
    // bringing a window to the front reorders the list.
    std::vector<ImGuiWindow*> popups, tooltips;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
        if (!w->Active) continue;
        if (imgui_popup(w)) popups.push_back(w);
        if ((w->Flags & ImGuiWindowFlags_Tooltip) && !planned(w)) tooltips.push_back(w);
    }
    std::vector<ImGuiWindow*> on_top = stacked_in(Order::foreground, p, s);
    const std::vector<ImGuiWindow*> above = stacked_in(Order::tooltip, p, s);
    on_top.insert(on_top.end(), above.begin(), above.end());
    on_top.insert(on_top.end(), popups.begin(), popups.end());
    for (ImGuiWindow* w : popups) note_shown(s, w->ID);
    std::vector<StackedLayer> stacked;
    std::vector<FrontLayer> front;
    for (ImGuiWindow* w : on_top) {
        ImGui::BringWindowToDisplayFront(w);
        const Keyboard keyboard = keyboard_of(p, w);
        stacked.push_back({w->ID, keyboard});
        // What opens in front: a pop-up, menu or dialog, not a tooltip or a passing card.
        const std::uint64_t opened = s.opened[w->ID].ordering;
        if (keyboard != Keyboard::never && order_of(w) != Order::tooltip && opened == s.ordering) ++s.openings;
        front.push_back({{order_of(w), w->ID}, keyboard, opened});
    }
    restack_keyboard(std::move(stacked));
    s.front = std::move(front);
    // What had the keyboard when a panel was drawn has gone by now (a pop-up
    // that closed itself last pass): what was typed meanwhile is the panel's.
    if (p.keys_held_back && !keys_miss(kPanels)) context().keep_text_input();
    for (ImGuiWindow* w : tooltips) ImGui::BringWindowToDisplayFront(w);
    std::erase_if(s.opened, [&](const auto& entry) { return entry.second.seen != s.ordering; });
}

std::uint64_t layers_opened() { return stack().openings; }

std::vector<FrontLayer> front_layers() { return stack().front; }

bool keyboard_covered() {
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    const ImGuiWindow* current = g.CurrentWindow;
    if (!current || fallback_window(g, current->RootWindow)) return false;
    const ImGuiWindow* root = current->RootWindow;
    const bool base = base_order(order_of(root));
    const bool answer = keys_miss(base ? kPanels : root->ID);
    if (answer && base) plan().keys_held_back = true;
    return answer;
}

bool keyboard_covered(std::string_view id) {
    const std::string name(id);
    const ImGuiWindow* window = ImGui::FindWindowByName(name.c_str());
    if (!window) return false;
    return keys_miss(base_order(order_of(window)) ? kPanels : window->ID);
}

// ImGui's implicit "Debug" window, still open until the end of the frame;
// it is hidden then unless something was drawn into it.
bool unused_fallback_window(const ImGuiContext& g, const ImGuiWindow* w) { return fallback_window(g, w) && !w->WriteAccessed; }

// The lists of a window's shown child regions, in the order ImGui paints them.
void add_child_lists(const ImGuiWindow& window, std::vector<ImDrawList*>& out) {
    for (const ImGuiWindow* child : window.DC.ChildWindows) {
        if (!child->Active || child->Hidden) continue;
        out.push_back(child->DrawList);
        add_child_lists(*child, out);
    }
}

std::vector<LayerShapes> visible_layers() {
    std::vector<LayerShapes> out;
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    for (ImGuiWindow* w : g.Windows) {
        if (!w->Active || w->Hidden || w->ParentWindow || unused_fallback_window(g, w)) continue;
        LayerShapes& layer = out.emplace_back(LayerShapes{
            {order_of(w), w->ID}, {w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y}, w->DrawList, {}});
        add_child_lists(*w, layer.inner);
    }
    return out;
}

void DrawListDeleter::operator()(ImDrawList* list) const { IM_DELETE(list); }

ShapesCopy clone_shapes(const ImDrawList& list) { return ShapesCopy(list.CloneOutput()); }

namespace {

// ImVector's assignment frees the buffer first; resizing keeps it.
template <class T>
void copy_into(ImVector<T>& to, const ImVector<T>& from) {
    to.resize(from.Size);
    if (from.Size > 0) std::memcpy(to.Data, from.Data, static_cast<std::size_t>(from.Size) * sizeof(T));
}

}  // namespace

void copy_shapes(const ImDrawList& list, ShapesCopy& copy) {
    if (!copy || copy->_Data != list._Data) {
        copy = clone_shapes(list);
        return;
    }
    copy_into(copy->CmdBuffer, list.CmdBuffer);
    copy_into(copy->IdxBuffer, list.IdxBuffer);
    copy_into(copy->VtxBuffer, list.VtxBuffer);
    copy->Flags = list.Flags;
}

void take_shapes(ImDrawList& list, ShapesCopy& copy) {
    if (!copy || copy->_Data != list._Data) {
        copy = clone_shapes(list);
        return;
    }
    copy->CmdBuffer.swap(list.CmdBuffer);
    copy->IdxBuffer.swap(list.IdxBuffer);
    copy->VtxBuffer.swap(list.VtxBuffer);
    copy->Flags = list.Flags;
}

void merge_shapes(const ImDrawList& list, std::span<ImDrawList* const> after, ShapesCopy& copy) {
    if (!copy || copy->_Data != list._Data) copy.reset(IM_NEW(ImDrawList)(list._Data));
    copy->_ResetForNewFrame();
    append_transformed(*copy, list, 1.0f, {0, 0}, 1.0f);
    for (const ImDrawList* inner : after) append_transformed(*copy, *inner, 1.0f, {0, 0}, 1.0f);
    copy->_PopUnusedDrawCmd();
}

void append_transformed(ImDrawList& list, const ImDrawList& copy, float scale, ImVec2 translate, float opacity) {
    for (const ImDrawCmd& cmd : copy.CmdBuffer) {
        if (cmd.UserCallback || cmd.ElemCount == 0) continue;
        const ImVec4 clip = map_clip(cmd.ClipRect, scale, translate);
        list.PushClipRect({clip.x, clip.y}, {clip.z, clip.w});
        list.PushTextureID(cmd.TextureId);
        const ImDrawIdx* indices = copy.IdxBuffer.Data + cmd.IdxOffset;
        const bool premultiplied = premultiplied_texture(cmd.TextureId);
        list.PrimReserve(static_cast<int>(cmd.ElemCount), static_cast<int>(cmd.ElemCount));
        const auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
        for (unsigned i = 0; i < cmd.ElemCount; ++i) {
            const ImDrawVert& v = copy.VtxBuffer[static_cast<int>(cmd.VtxOffset + indices[i])];
            list.PrimWriteVtx(map(v.pos, scale, translate), v.uv, faded_color(v.col, opacity, premultiplied));
            list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        }
        list.PopTextureID();
        list.PopClipRect();
    }
}

void shape_with_opacity(ImDrawList& list, int first, float factor) {
    for (int i = std::max(first, 0); i < list.VtxBuffer.Size; ++i)
        list.VtxBuffer[i].col = faded_color(list.VtxBuffer[i].col, factor, false);
}

void transform_shapes(ImDrawList& list, float scale, ImVec2 translate, float opacity) {
    for (ImDrawVert& v : list.VtxBuffer) v.pos = map(v.pos, scale, translate);
    std::vector<bool> faded(static_cast<std::size_t>(list.VtxBuffer.Size), opacity >= 1.0f);
    for (ImDrawCmd& cmd : list.CmdBuffer) {
        cmd.ClipRect = map_clip(cmd.ClipRect, scale, translate);
        if (cmd.UserCallback) continue;
        const bool premultiplied = premultiplied_texture(cmd.TextureId);
        for (unsigned i = 0; i < cmd.ElemCount; ++i) {
            const auto v = cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i)];
            if (faded[v]) continue;
            faded[v] = true;
            list.VtxBuffer[static_cast<int>(v)].col = faded_color(list.VtxBuffer[static_cast<int>(v)].col, opacity, premultiplied);
        }
    }
}

}  // namespace kestrava::ui
