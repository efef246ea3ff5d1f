#include "ui/drawn_text.hpp"

#include <imgui/imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "i18n/i18n.hpp"
#include "i18n/catalogue.hpp"
#include "text_render/text/layout_types.hpp"

namespace kestrava::ui {
namespace {

std::atomic<DrawnUntranslatedReporter> g_reporter{nullptr};
std::atomic<DrawnGalleyObserver> g_galley_observer{nullptr};
std::atomic<DrawnOverflowReporter> g_overflow_reporter{nullptr};
thread_local int t_written_text = 0;
thread_local std::optional<ImVec4> t_painted_box;

// Half a point either way: a glyph's advance may end on a fraction of a pixel
// past a box made of whole pixels.
constexpr float kSlack = 1.0f;

// The extent of a run's letters in the galley's own points: from the left of
// its first letter to the end of its last, spaces aside, and the rows' top and bottom.
struct Extent {
    float x0 = std::numeric_limits<float>::infinity(), x1 = -std::numeric_limits<float>::infinity();
    float y0 = std::numeric_limits<float>::infinity(), y1 = -std::numeric_limits<float>::infinity();
    bool empty() const { return x0 > x1; }
};

Extent letters_extent(const ondrel::text::text_layout_types::Galley& galley) {
    Extent extent;
    for (const auto& row : galley.rows) {
        bool letters = false;
        for (const auto& glyph : row.glyphs) {
            if (glyph.chr <= U' ' || glyph.chr == 0xA0 || glyph.chr == 0x200B) continue;
            extent.x0 = std::min(extent.x0, glyph.pos.x);
            extent.x1 = std::max(extent.x1, glyph.max_x());
            letters = true;
        }
        if (!letters) continue;
        extent.y0 = std::min(extent.y0, row.rect.min.y);
        extent.y1 = std::max(extent.y1, row.rect.max.y);
    }
    return extent;
}

// Whether a box's left or right edge passes through letters some rows of which it holds.
bool passes_sideways(const Extent& letters, const ImVec4& box) {
    const bool rows_shown = letters.y1 > box.y && letters.y0 < box.w;
    const bool some_shown = rows_shown && letters.x1 > box.x && letters.x0 < box.z;
    return some_shown && (letters.x0 < box.x - kSlack || letters.x1 > box.z + kSlack);
}

std::string format_box(const char* what, float x0, float y0, float x1, float y1) {
    char out[96];
    std::snprintf(out, sizeof out, "%s %.0f,%.0f to %.0f,%.0f", what, x0, y0, x1, y1);
    return out;
}

}  // namespace

void set_drawn_untranslated_reporter(DrawnUntranslatedReporter reporter) { g_reporter.store(reporter); }

DrawnGalleyObserver set_drawn_galley_observer(DrawnGalleyObserver observer) { return g_galley_observer.exchange(observer); }

void set_drawn_overflow_reporter(DrawnOverflowReporter reporter) { g_overflow_reporter.store(reporter); }

std::string drawn_overflow(const ondrel::text::text_layout_types::Galley& galley, float x, float y, const ImVec4& clip,
                           bool scrolls_sideways) {
    const Extent extent = letters_extent(galley);
    if (extent.empty()) return {};
    const float x0 = x + extent.x0, x1 = x + extent.x1, y0 = y + extent.y0, y1 = y + extent.y1;
    const std::string at = format_box("letters", x0, y0, x1, y1);
    const float laid_out_width = galley.job->wrap.max_width;
    if (std::isfinite(laid_out_width) && extent.x1 - extent.x0 > laid_out_width + kSlack) {
        char width[64];
        std::snprintf(width, sizeof width, " wider than the %.0f it was laid out in", laid_out_width);
        return at + width;
    }
    if (passes_sideways({x0, x1, y0, y1}, clip) && !scrolls_sideways)
        return at + format_box(" cut by the clip", clip.x, clip.y, clip.z, clip.w);
    return {};
}

std::string drawn_beyond_box(const ondrel::text::text_layout_types::Galley& galley, float x, float y, const ImVec4& box) {
    const Extent extent = letters_extent(galley);
    if (extent.empty()) return {};
    const Extent placed{x + extent.x0, x + extent.x1, y + extent.y0, y + extent.y1};
    if (!passes_sideways(placed, box)) return {};
    return format_box("letters", placed.x0, placed.y0, placed.x1, placed.y1) +
           format_box(" beyond the control's box", box.x, box.y, box.z, box.w);
}

PaintedBox::PaintedBox(ImVec2 min, ImVec2 max) : outer_(t_painted_box) { t_painted_box = ImVec4{min.x, min.y, max.x, max.y}; }
PaintedBox::~PaintedBox() { t_painted_box = outer_; }

void note_drawn_galley(const ondrel::text::text_layout_types::Galley& galley, float x, float y, const ImVec4& clip) {
    if (const auto observer = g_galley_observer.load(std::memory_order_relaxed)) observer(galley, x, y);
    const auto reporter = g_overflow_reporter.load(std::memory_order_relaxed);
    if (!reporter || !galley.job) return;
    const ImGuiWindow* window = GImGui ? GImGui->CurrentWindow : nullptr;
    // A window's first frame lays it out unseen, in a box of ImGui's own before its size is known.
    if (window && window->Hidden) return;
    const bool scrolls_sideways = window && window->ScrollMax.x > 0;
    if (const std::string fault = drawn_overflow(galley, x, y, clip, scrolls_sideways); !fault.empty())
        reporter(galley.job->text, fault);
    else if (t_painted_box && !scrolls_sideways)
        if (const std::string beyond = drawn_beyond_box(galley, x, y, *t_painted_box); !beyond.empty())
            reporter(galley.job->text, beyond);
}

DrawingWrittenText::DrawingWrittenText() { ++t_written_text; }
DrawingWrittenText::~DrawingWrittenText() { --t_written_text; }

void check_drawn_text(std::string_view text) {
    const auto reporter = g_reporter.load(std::memory_order_relaxed);
    if (!reporter || text.empty() || t_written_text > 0) return;
    const std::size_t language = i18n::current_language();
    if (language == i18n::kNoLanguage) return;
    // A translation that reads as the key itself is the text to draw.
    if (const auto translation = i18n::lookup(language, text); translation && *translation != text) reporter(text);
}

}  // namespace kestrava::ui
