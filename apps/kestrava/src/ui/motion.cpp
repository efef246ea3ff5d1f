#include "ui/motion.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/animation_switches.hpp"
#include "ui/context.hpp"

namespace kestrava::ui::motion {

namespace {

bool covers_screen(ImVec4 rect, ImVec4 screen) {
    return rect.z - rect.x >= 0.9f * (screen.z - screen.x) && rect.w - rect.y >= 0.9f * (screen.w - screen.y);
}

ImVec2 centre(ImVec4 r) { return {(r.x + r.z) * 0.5f, (r.y + r.w) * 0.5f}; }

struct Motion {
    float start_scale = 1.0f;
    bool fade = true;
    bool quadratic = false;
    float duration = 0.2f;
};

Motion opening(const Effect& effect, ImVec4 rect, ImVec4 screen, bool tooltip) {
    switch (effect.kind) {
    case 1: return {1.0f, false, false, 0.2f};
    case 2: return {0.7f, true, true, 0.2f};
    default:
        if (covers_screen(rect, screen)) return {1.0f, true, false, 0.2f};
        return {0.96f, true, false, tooltip ? 0.10f : 0.14f};
    }
}

float progress(double now, double start, float duration) {
    return std::clamp(static_cast<float>((now - start) / duration), 0.0f, 1.0f);
}

constexpr Id kMotionStateId = 0x6d6f746e;  // "motn"

std::shared_ptr<MotionState>& shared_motion_state() {
    return context().memory().get_or_insert_with<std::shared_ptr<MotionState>>(
        kMotionStateId, Memory::Lifetime::persistent, [] { return std::make_shared<MotionState>(); });
}

}  // namespace

float bezier_ease_out(float p) {
    // Control points (0, 0) and (0.58, 1) between (0, 0) and (1, 1).
    const auto x_at = [](float t) { return 3.0f * (1 - t) * t * t * 0.58f + t * t * t; };
    const auto y_at = [](float t) { return 3.0f * (1 - t) * t * t + t * t * t; };
    float lo = 0.0f, hi = 1.0f, t = p;
    for (int i = 0; i < 16; ++i) {
        t = (lo + hi) * 0.5f;
        const float x = x_at(t);
        if (std::abs(x - p) < 0.0001f) break;
        (x < p ? lo : hi) = t;
    }
    return y_at(t);
}

float quadratic_ease_out(float p) { return 1.0f - (1.0f - p) * (1.0f - p); }

std::optional<Effect> MotionState::requested(Key layer) const {
    // The latest request for the layer wins.
    for (auto it = requested_.rbegin(); it != requested_.rend(); ++it)
        if (it->first == layer) return it->second;
    return std::nullopt;
}

void MotionState::clear() {
    requested_.clear();
    states_.clear();
    closing_.clear();
    moving_ = false;
}

bool MotionState::animate_layers(const std::vector<VisibleLayer>& visible, ImVec4 screen, double now,
                                 std::uint64_t pass) {
    bool running = false;
    // A layer over the whole screen that opens now (a dialog's dim) takes the
    // place of the layers that vanish with it: they are not faded out over it.
    const bool cover_opened = std::ranges::any_of(visible, [&](const VisibleLayer& v) {
        return !v.area_rect && v.shapes && !v.shapes->VtxBuffer.empty() && !states_.contains(key(v.layer));
    });
    std::optional<Key> below;
    for (const VisibleLayer& v : visible) {
        if (!v.shapes || v.shapes->VtxBuffer.empty()) continue;
        const Key k = key(v.layer);
        const std::optional<Key> under = std::exchange(below, k);
        const Effect effect = requested(k).value_or(Effect{});
        if (effect.kind == 3) {
            states_.erase(k);
            continue;
        }
        const ImVec4 rect = v.area_rect.value_or(screen);
        auto [it, created] = states_.try_emplace(k);
        LayerState& s = it->second;
        if (created || s.effect.key != effect.key) s.start = now;
        s.effect = effect;
        s.rect = rect;
        s.pass = pass;
        s.tooltip = v.layer.order == Order::tooltip;
        s.below = under;
        std::erase_if(closing_, [&](const Closing& c) { return c.layer == k; });

        const Motion m = opening(effect, rect, screen, s.tooltip);
        const float p = progress(now, s.start, m.duration);
        keep_shapes(s, v, p < 1.0f);
        if (p >= 1.0f) continue;
        const float e = m.quadratic ? quadratic_ease_out(p) : bezier_ease_out(p);
        const float scale = m.start_scale + (1.0f - m.start_scale) * e;
        const ImVec2 c = centre(rect);
        const ImVec2 t{c.x * (1 - scale) + effect.offset.x * (1 - e), c.y * (1 - scale) + effect.offset.y * (1 - e)};
        transform_shapes(*v.shapes, scale, t, m.fade ? e : 1.0f);
        for (ImDrawList* inner : v.inner) transform_shapes(*inner, scale, t, m.fade ? e : 1.0f);
        running = true;
    }
    for (auto it = states_.begin(); it != states_.end();) {
        if (it->second.pass == pass) {
            ++it;
            continue;
        }
        // Not taken since it stood still: its list was not drawn into again.
        if (const ImDrawList* held = std::exchange(it->second.untaken, nullptr))
            merge_shapes(*held, std::exchange(it->second.untaken_inner, {}), it->second.stored);
        if (it->second.stored && !cover_opened)
            closing_.push_back({it->first, std::move(it->second.stored), now, it->second.effect.kind, it->second.rect,
                                it->second.tooltip, it->second.below, nullptr});
        it = states_.erase(it);
    }
    moving_ = paint_closing(screen, now) || running;
    return moving_;
}

// The shapes a closing layer fades out with: those before this frame's
// transform. A moving layer's are copied now, as the transform rewrites its
// list; a still one's are taken from its list before the list is reused.
// A layer with child regions has its shapes and theirs copied into one list.
void MotionState::keep_shapes(LayerState& state, const VisibleLayer& layer, bool moving) {
    state.untaken = nullptr;
    state.untaken_inner.clear();
    if (layer.shape_count >= kMaxStoredShapes) state.stored.reset();
    else if (moving && layer.inner.empty()) copy_shapes(*layer.shapes, state.stored);
    else if (moving) merge_shapes(*layer.shapes, layer.inner, state.stored);
    else {
        state.untaken = layer.shapes;
        state.untaken_inner = layer.inner;
    }
}

void MotionState::take_held_shapes() {
    for (auto& [key, state] : states_) {
        ImDrawList* held = std::exchange(state.untaken, nullptr);
        if (!held) continue;
        if (state.untaken_inner.empty()) take_shapes(*held, state.stored);
        else merge_shapes(*held, std::exchange(state.untaken_inner, {}), state.stored);
    }
}

std::vector<MotionState::ClosingCopy> MotionState::closing_copies() const {
    std::vector<ClosingCopy> out;
    for (const Closing& c : closing_)
        if (c.painted)
            out.push_back({layer_of(c.layer), c.below ? std::optional(layer_of(*c.below)) : std::nullopt, c.painted.get()});
    return out;
}

bool MotionState::paint_closing(ImVec4 screen, double now) {
    bool running = false;
    for (auto it = closing_.begin(); it != closing_.end();) {
        float duration = 0.10f, zoom = 0.0f;
        bool quadratic = false;
        if (it->kind == 2) duration = 0.2f, zoom = 0.3f, quadratic = true;
        else if (it->kind != 1) duration = covers_screen(it->rect, screen) ? 0.15f : it->tooltip ? 0.08f : 0.10f;
        const float p = progress(now, it->start, duration);
        if (p >= 1.0f) {
            it = closing_.erase(it);
            continue;
        }
        const float e = quadratic ? quadratic_ease_out(p) : bezier_ease_out(p);
        const float scale = 1.0f - zoom * e;
        const ImVec2 c = centre(it->rect);
        if (!it->painted) it->painted.reset(IM_NEW(ImDrawList)(it->stored->_Data));
        it->painted->_ResetForNewFrame();
        append_transformed(*it->painted, *it->stored, scale, {c.x * (1 - scale), c.y * (1 - scale)}, 1.0f - e);
        it->painted->_PopUnusedDrawCmd();
        running = true;
        ++it;
    }
    return running;
}

void spawn_effect(const Effect& effect) {
    if (!animation::layers_allowed()) return;
    auto& state = shared_motion_state();
    state->request(current_layer(), effect);
}

void close_at_once(LayerId layer) {
    if (!animation::layers_allowed()) return;
    auto& state = shared_motion_state();
    state->request(layer, {.kind = 3});  // kept no copy to fade out
}

void paint_effects() {
    auto& state = shared_motion_state();
    if (!animation::layers_allowed()) {
        state->clear();
        return;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    std::vector<VisibleLayer> visible;
    for (LayerShapes& l : visible_layers()) {
        const bool covers = l.rect.x <= 0 && l.rect.y <= 0 && l.rect.z >= display.x && l.rect.w >= display.y;
        // Shapes are counted as ImGui's quads: six indices each.
        std::size_t indices = static_cast<std::size_t>(l.shapes->IdxBuffer.Size);
        for (const ImDrawList* inner : l.inner) indices += static_cast<std::size_t>(inner->IdxBuffer.Size);
        visible.push_back({l.layer, covers ? std::nullopt : std::optional<ImVec4>(l.rect), l.shapes, indices / 6,
                           std::move(l.inner)});
    }
    const bool running =
        state->animate_layers(visible, {0, 0, display.x, display.y}, ImGui::GetTime(), context().pass());
    state->end_frame();
    if (running) context().request_repaint();
}

namespace {

// The frame's lists with the closing pictures put in; kept until the frame is drawn.
struct PlacedLists {
    std::vector<ImDrawList*> lists;
};
constexpr Id kPlacedListsId = 0x706c6364;  // "plcd"

// Where each layer's lists end in the frame's lists: after its own list and
// those of its child regions, which ImGui puts right after it.
std::size_t end_of_layer(const ImDrawData& frame, const ImGuiWindow& window) {
    std::size_t end = 0;
    for (int i = 0; i < frame.CmdListsCount; ++i) {
        const ImDrawList* list = frame.CmdLists[i];
        if (list == window.DrawList) end = static_cast<std::size_t>(i) + 1;
        else if (end == static_cast<std::size_t>(i)) {
            // A child region's list follows its root's.
            for (const ImGuiWindow* w : GImGui->Windows)
                if (w->DrawList == list && w->RootWindow == &window) {
                    end = static_cast<std::size_t>(i) + 1;
                    break;
                }
        }
    }
    return end;
}

}  // namespace

void place_closing(ImDrawData& frame) {
    if (!frame.Valid) return;
    const auto copies = shared_motion_state()->closing_copies();
    if (copies.empty()) return;
    auto& placed = context().memory().get_or_insert_with<PlacedLists>(kPlacedListsId, Memory::Lifetime::persistent,
                                                                      [] { return PlacedLists{}; });
    placed.lists.assign(frame.CmdLists, frame.CmdLists + frame.CmdListsCount);
    // Each copy's place: after the lists of the layer it lay on, or above the
    // copy of that layer when it closes too; under everything when neither shows.
    struct Insert {
        std::size_t before = 0;
        int depth = 0;  // the closing copies under it at its place
        const ImDrawList* list = nullptr;
    };
    const auto place = [&](const MotionState::ClosingCopy& copy, auto&& self, int depth) -> Insert {
        if (!copy.above || depth > 8) return {0, depth, copy.shapes};
        if (const ImGuiWindow* window = ImGui::FindWindowByID(copy.above->id); window && window->Active)
            if (const std::size_t end = end_of_layer(frame, *window); end > 0) return {end, depth, copy.shapes};
        for (const auto& other : copies)
            if (other.layer == *copy.above) {
                const Insert under = self(other, self, depth + 1);
                return {under.before, under.depth, copy.shapes};
            }
        return {0, depth, copy.shapes};
    };
    std::vector<Insert> inserts;
    for (const auto& copy : copies) inserts.push_back(place(copy, place, 0));
    // At one place, a copy that lay on another closing copy goes above it;
    // otherwise they keep the order they closed in.
    std::stable_sort(inserts.begin(), inserts.end(),
                     [](const Insert& a, const Insert& b) { return a.before != b.before ? a.before < b.before : a.depth < b.depth; });
    for (auto it = inserts.rbegin(); it != inserts.rend(); ++it) {
        placed.lists.insert(placed.lists.begin() + static_cast<std::ptrdiff_t>(it->before),
                            const_cast<ImDrawList*>(it->list));
        frame.TotalVtxCount += it->list->VtxBuffer.Size;
        frame.TotalIdxCount += it->list->IdxBuffer.Size;
    }
    frame.CmdLists = placed.lists.data();
    frame.CmdListsCount = static_cast<int>(placed.lists.size());
}

void take_held_shapes() { shared_motion_state()->take_held_shapes(); }

bool layers_moving() { return shared_motion_state()->moving(); }

}  // namespace kestrava::ui::motion
