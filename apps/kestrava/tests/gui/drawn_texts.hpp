#pragma once
// What the text painters drew, galley by galley: the text, its glyphs, its
// font and its box, to find a text where a person reads it.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // points
    };

    // Watches the interface thread's drawing while it lives.
    DrawnTexts() {
        seen().clear();
        kestrava::ui::set_drawn_galley_observer(&DrawnTexts::note);
    }
    ~DrawnTexts() { kestrava::ui::set_drawn_galley_observer(nullptr); }
    DrawnTexts(const DrawnTexts&) = delete;
    DrawnTexts& operator=(const DrawnTexts&) = delete;

    // What was drawn since the last call: after each frame, that frame's texts.
    static std::vector<Drawn> take() { return std::exchange(seen(), {}); }

    // The last drawing of `text` among `drawn`.
    static const Drawn* find(const std::vector<Drawn>& drawn, std::string_view text) {
        const Drawn* found = nullptr;
        for (const auto& d : drawn)
            if (d.text == text) found = &d;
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
    static std::vector<Drawn>& seen() {
        static std::vector<Drawn> drawn;
        return drawn;
    }
    static void note(const kestrava::ui::Galley& galley, float x, float y) {
        if (galley.job->sections.empty()) return;
        Drawn drawn{galley.job->text, {}, galley.job->sections.front().format.font_id, x, y,
                    x + galley.rect.width(), y + galley.rect.height()};
        for (const auto& row : galley.rows)
            for (const auto& glyph : row.glyphs) drawn.glyphs.push_back(glyph.chr);
        seen().push_back(std::move(drawn));
    }
};

}  // namespace window_test
