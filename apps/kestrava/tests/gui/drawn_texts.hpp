#pragma once
// What the text painters drew, galley by galley: the text, its glyphs, its
// font and its box, to find a text where a person reads it (a menu row, a
// title). One lives at a time: it installs the painter's observer for its life,
// passing each galley on to the observer it replaced (a language watch).

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include "text_render/text/fonts.hpp"
#include "ui/context.hpp"
#include "ui/drawn_text.hpp"
#include "ui/text.hpp"
#include "util/utf8.hpp"
#include "window/window.hpp"

namespace window_test {

class DrawnTexts {
public:
    struct Drawn {
        std::string text;
        std::u32string glyphs;
        kestrava::ui::FontId font;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the galley's box from where it was placed, points
        ImVec4 rect;                           // the text's own rectangle, points
        bool elided = false;                   // cut to its width with "…"
        std::string window;                    // the ImGui window drawing it ("layer" or "layer/child")
    };

    // Watches the interface thread's drawing while it lives.
    DrawnTexts() {
        seen().clear();
        passed_on() = kestrava::ui::set_drawn_galley_observer(&DrawnTexts::note);
    }
    ~DrawnTexts() { kestrava::ui::set_drawn_galley_observer(std::exchange(passed_on(), nullptr)); }
    DrawnTexts(const DrawnTexts&) = delete;
    DrawnTexts& operator=(const DrawnTexts&) = delete;

    // What was drawn since the last call: after each frame, that frame's texts.
    static std::vector<Drawn> take() { return std::exchange(seen(), {}); }
    // The same, left in place for what reads them next.
    static const std::vector<Drawn>& so_far() { return seen(); }

    // The last drawing of `text` among `drawn`.
    static const Drawn* find(const std::vector<Drawn>& drawn, std::string_view text) {
        const Drawn* found = nullptr;
        for (const auto& d : drawn)
            if (d.text == text) found = &d;
        return found;
    }

    // Called after reading a frame, so the next read sees only the next frame's texts.
    void clear() { seen().clear(); }

    // The last drawn place of a text that reads exactly `text` (whatever its
    // letters' case when told), inside `within` when given.
    std::optional<ImVec4> find(std::string_view text, std::optional<ImVec4> within = std::nullopt,
                               bool any_case = false) const {
        std::optional<ImVec4> found;
        for (const auto& drawn : seen())
            if (reads(drawn.text, text, any_case) && (!within || inside(drawn.rect, *within))) found = drawn.rect;
        return found;
    }
    bool shows(std::string_view text, std::optional<ImVec4> within = std::nullopt) const {
        return find(text, within).has_value();
    }
    // A text that begins with `start`, inside `within` when given.
    bool shows_starting(std::string_view start, std::optional<ImVec4> within = std::nullopt) const {
        for (const auto& drawn : seen())
            if (drawn.text.starts_with(start) && (!within || inside(drawn.rect, *within))) return true;
        return false;
    }
    // The glyph or text `text` drawn in the same row as the text at `row`
    // (their middles less than 12 points apart), the rightmost one.
    std::optional<ImVec4> on_line_of(std::string_view text, const ImVec4& row) const {
        std::optional<ImVec4> found;
        const float middle = (row.y + row.w) / 2;
        for (const auto& drawn : seen()) {
            const float at = (drawn.rect.y + drawn.rect.w) / 2;
            if (drawn.text == text && at - middle < 12 && middle - at < 12 && (!found || drawn.rect.x > found->x))
                found = drawn.rect;
        }
        return found;
    }

    // The drawn glyphs no face of their font supplies: those the text layer
    // drew as its replacement glyph.
    static std::string replaced_glyphs(kestrava::window::Window& window, const Drawn& drawn) {
        kestrava::ui::ContextScope scope(window.widgets());
        return kestrava::ui::context().fonts().with_lock([&](ondrel::text::fonts::FontsAndCache& fonts) {
            auto& font = fonts.fonts.font(drawn.font);
            std::string replaced;
            for (const char32_t c : drawn.glyphs)
                if (!font.face_with_glyph(c)) util::utf8_append(replaced, c);
            return replaced;
        });
    }

private:
    static bool reads(std::string_view drawn, std::string_view text, bool any_case) {
        if (!any_case) return drawn == text;
        return std::ranges::equal(drawn, text, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    }
    static bool inside(const ImVec4& r, const ImVec4& area) {
        return r.x >= area.x - 1 && r.y >= area.y - 1 && r.z <= area.z + 1 && r.w <= area.w + 1;
    }
    static std::vector<Drawn>& seen() {
        static std::vector<Drawn> drawn;
        return drawn;
    }
    static kestrava::ui::DrawnGalleyObserver& passed_on() {
        static kestrava::ui::DrawnGalleyObserver observer = nullptr;
        return observer;
    }
    static void note(const kestrava::ui::Galley& galley, float x, float y) {
        if (const auto other = passed_on()) other(galley, x, y);
        if (galley.job->sections.empty()) return;
        Drawn drawn{galley.job->text, {}, galley.job->sections.front().format.font_id, x, y,
                    x + galley.rect.width(), y + galley.rect.height(),
                    {x + galley.rect.min.x, y + galley.rect.min.y, x + galley.rect.max.x, y + galley.rect.max.y},
                    galley.elided, GImGui && GImGui->CurrentWindow ? GImGui->CurrentWindow->Name : ""};
        for (const auto& row : galley.rows)
            for (const auto& glyph : row.glyphs) drawn.glyphs.push_back(glyph.chr);
        seen().push_back(std::move(drawn));
    }
};

}  // namespace window_test
