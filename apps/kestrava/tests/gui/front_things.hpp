#pragma once
// What a person has in front of the main window, for window tests: the
// layers that stand over the shell's panels and hold the keyboard, bottom to
// top, grouped into things (the layers that opened in one frame are one
// thing: a dialog and the dimming behind it). Also what a thing or a panel
// shows as its entries: the texts drawn inside it, row by row.

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawn_texts.hpp"
#include "ui/context.hpp"
#include "ui/layers.hpp"
#include "util/utf8.hpp"
#include "window/window.hpp"

namespace window_test {

struct FrontLayer {
    ImGuiID id = 0;
    std::string name;
    ImVec4 rect{0, 0, 0, 0};
    std::uint64_t opened = 0;
};

struct FrontThing {
    std::vector<FrontLayer> layers;

    std::string name() const {
        std::string out;
        for (const auto& layer : layers) out += (out.empty() ? "" : " + ") + layer.name;
        return out;
    }
    // The layers' rectangles together.
    ImVec4 rect() const {
        ImVec4 r = layers.front().rect;
        for (const auto& layer : layers)
            r = {std::min(r.x, layer.rect.x), std::min(r.y, layer.rect.y), std::max(r.z, layer.rect.z),
                 std::max(r.w, layer.rect.w)};
        return r;
    }
    // The rectangle of its last layer: the one on top of the dimming or shadow it opened with.
    ImVec4 top_rect() const { return layers.back().rect; }
    // Whether an ImGui window (a layer or a child region, "layer/child") is part of it.
    bool has_window(std::string_view window) const {
        return std::ranges::any_of(layers, [&](const FrontLayer& layer) {
            return window == layer.name || (window.starts_with(layer.name) && window.size() > layer.name.size() &&
                                            window[layer.name.size()] == '/');
        });
    }
    bool has_layer(ImGuiID id) const {
        return std::ranges::any_of(layers, [&](const FrontLayer& layer) { return layer.id == id; });
    }
    bool is_menu() const {
        return std::ranges::any_of(layers, [](const FrontLayer& layer) {
            std::string lower = layer.name;
            std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return lower.find("menu") != std::string::npos;
        });
    }
};

// The things in front as the last frame stacked them, bottom to top.
inline std::vector<FrontThing> things_in_front(kestrava::window::Window& window) {
    kestrava::ui::ContextScope scope(window.widgets());
    std::vector<FrontThing> things;
    for (const auto& layer : kestrava::ui::front_layers()) {
        if (layer.keyboard == kestrava::ui::Keyboard::never || layer.layer.order != kestrava::ui::Order::foreground) continue;
        const ImGuiWindow* w = ImGui::FindWindowByID(layer.layer.id);
        if (!w || !w->Active || w->Hidden) continue;
        FrontLayer front{layer.layer.id, w->Name, {w->Pos.x, w->Pos.y, w->Pos.x + w->Size.x, w->Pos.y + w->Size.y},
                         layer.opened};
        if (things.empty() || things.back().layers.back().opened != layer.opened) things.emplace_back();
        things.back().layers.push_back(std::move(front));
    }
    return things;
}

// The layers' ids, bottom to top: what changes when something opens or closes.
inline std::vector<ImGuiID> front_ids(const std::vector<FrontThing>& things) {
    std::vector<ImGuiID> ids;
    for (const auto& thing : things)
        for (const auto& layer : thing.layers) ids.push_back(layer.id);
    return ids;
}

// The tooltips drawn in the last frame (not the toasts, which share their
// order): their windows' rectangles.
inline std::vector<ImVec4> drawn_tooltips(kestrava::window::Window& window) {
    kestrava::ui::ContextScope scope(window.widgets());
    std::vector<ImVec4> out;
    for (const auto& layer : kestrava::ui::visible_layers())
        if (const ImGuiWindow* w = ImGui::FindWindowByID(layer.layer.id); w && (w->Flags & ImGuiWindowFlags_Tooltip))
            out.push_back(layer.rect);
    return out;
}

inline bool overlaps(const ImVec4& a, const ImVec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }
inline bool holds_point(const ImVec4& r, ImVec2 p) { return p.x >= r.x && p.x < r.z && p.y >= r.y && p.y < r.w; }
inline bool inside_of(const ImVec4& r, const ImVec4& area) {
    return r.x >= area.x - 1 && r.y >= area.y - 1 && r.z <= area.z + 1 && r.w <= area.w + 1;
}

// A glyph of the icon fonts (the private use planes), not a letter.
inline bool icon_code_point(char32_t c) { return (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000; }

// Whether a text holds a letter of some script (not only digits, signs or icons).
inline bool has_a_letter(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const util::Utf8Char c = util::utf8_decode(text, i);
        i += c.length;
        if (!c.valid) continue;
        const char32_t p = c.code_point;
        if ((p >= 'A' && p <= 'Z') || (p >= 'a' && p <= 'z')) return true;
        if (p >= 0xC0 && p != 0xD7 && p != 0xF7 && !(p >= 0x2000 && p <= 0x2BFF) && !(p >= 0x3000 && p <= 0x303F) &&
            !icon_code_point(p) && !(p >= 0x1F000 && p <= 0x1FAFF))
            return true;
    }
    return false;
}
inline bool icon_only(std::string_view text) {
    bool icon = false;
    for (std::size_t i = 0; i < text.size();) {
        const util::Utf8Char c = util::utf8_decode(text, i);
        i += c.length;
        if (c.valid && icon_code_point(c.code_point)) icon = true;
        else if (!c.valid || c.code_point > U' ') return false;
    }
    return icon;
}

// A part of the window a person looks at: the ImGui windows whose drawing
// is its own (a layer's or a panel's, with their child regions), each with
// its rectangle, so that what lies behind it does not count.
struct Area {
    struct Window {
        std::string name;
        ImVec4 rect{0, 0, 0, 0};
    };
    std::vector<Window> windows;

    // Its windows' rectangles together.
    ImVec4 rect() const {
        ImVec4 r = windows.front().rect;
        for (const auto& w : windows)
            r = {std::min(r.x, w.rect.x), std::min(r.y, w.rect.y), std::max(r.z, w.rect.z), std::max(r.w, w.rect.w)};
        return r;
    }
    // A text drawn by one of its windows (or their child regions) inside that window.
    bool shows(const DrawnTexts::Drawn& d) const {
        return std::ranges::any_of(windows, [&](const Window& w) {
            const bool own = d.window == w.name ||
                             (d.window.starts_with(w.name) && d.window.size() > w.name.size() && d.window[w.name.size()] == '/');
            return own && inside_of(d.rect, w.rect);
        });
    }
    static Area of(const FrontThing& thing) {
        Area area;
        for (const auto& layer : thing.layers) area.windows.push_back({layer.name, layer.rect});
        return area;
    }
};

// Something a person can press in a thing or a panel: a text drawn there.
struct Entry {
    std::string label;
    ImVec4 rect{0, 0, 0, 0};
    float size = 0;  // of its font
};

inline ImVec2 middle_of(const ImVec4& r) { return {(r.x + r.z) / 2, (r.y + r.w) / 2}; }

// The rows of a menu or a list inside `area`: one entry a row, its label the
// row's first text no smaller than the size most of its labels use, less a
// point and a half (a row's second line and a heading are drawn smaller; a
// sidebar's rows under a page a point smaller than the pages). Top to bottom.
inline std::vector<Entry> row_entries(const std::vector<DrawnTexts::Drawn>& drawn, const Area& area) {
    std::vector<const DrawnTexts::Drawn*> texts;
    for (const auto& d : drawn)
        if (area.shows(d) && has_a_letter(d.text)) texts.push_back(&d);
    std::map<float, int> sizes;
    for (const auto* d : texts) ++sizes[d->font.size];
    if (sizes.empty()) return {};
    const float common = std::ranges::max_element(sizes, {}, [](const auto& f) { return f.second; })->first;
    std::erase_if(texts, [&](const auto* d) { return d->font.size < common - 1.5f; });
    std::ranges::sort(texts, [](const auto* a, const auto* b) { return a->rect.y != b->rect.y ? a->rect.y < b->rect.y : a->rect.x < b->rect.x; });
    std::vector<Entry> rows;
    for (const auto* d : texts) {
        const bool same_row = !rows.empty() && d->rect.y < rows.back().rect.w && rows.back().rect.y < d->rect.w;
        if (!same_row) rows.push_back({d->text, d->rect, d->font.size});
    }
    return rows;
}

// Every text drawn inside `area`, icons included: the buttons of a toolbar
// or a card. Left to right, then top to bottom; a text drawn twice at one
// place once.
inline std::vector<Entry> each_entry(const std::vector<DrawnTexts::Drawn>& drawn, const Area& area) {
    std::vector<Entry> out;
    for (const auto& d : drawn) {
        if (!area.shows(d) || (!has_a_letter(d.text) && !icon_only(d.text))) continue;
        const bool seen = std::ranges::any_of(out, [&](const Entry& e) {
            return e.label == d.text && std::abs(e.rect.x - d.rect.x) < 2 && std::abs(e.rect.y - d.rect.y) < 2;
        });
        if (!seen) out.push_back({d.text, d.rect, d.font.size});
    }
    std::ranges::sort(out, [](const Entry& a, const Entry& b) {
        const bool same_row = a.rect.y < b.rect.w && b.rect.y < a.rect.w;
        return same_row ? a.rect.x < b.rect.x : a.rect.y < b.rect.y;
    });
    return out;
}

}  // namespace window_test
