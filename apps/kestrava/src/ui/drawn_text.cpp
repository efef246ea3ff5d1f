#include "ui/drawn_text.hpp"

#include <atomic>

#include "i18n/i18n.hpp"
#include "i18n/catalogue.hpp"

namespace kestrava::ui {
namespace {

std::atomic<DrawnUntranslatedReporter> g_reporter{nullptr};
std::atomic<DrawnGalleyObserver> g_galley_observer{nullptr};
thread_local int t_written_text = 0;

}  // namespace

void set_drawn_untranslated_reporter(DrawnUntranslatedReporter reporter) { g_reporter.store(reporter); }

void set_drawn_galley_observer(DrawnGalleyObserver observer) { g_galley_observer.store(observer); }

void note_drawn_galley(const ondrel::text::text_layout_types::Galley& galley, float x, float y) {
    if (const auto observer = g_galley_observer.load(std::memory_order_relaxed)) observer(galley, x, y);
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
