#pragma once
// What window tests check in every drawn text. English keys that reach the
// painter untranslated: a text drawn while a language is chosen that is a
// catalogue key with a translation of its own there. Runs that overflow: a
// text drawn wider than the width it was laid out in, or cut by the clip
// rectangle it is drawn under (see drawn_overflow). Window tests install
// reporters; without one drawing pays a single load each.

#include <optional>
#include <string>
#include <string_view>

#include <imgui/imgui.h>

namespace ondrel::text::text_layout_types {
struct Galley;
}

namespace kestrava::ui {

using DrawnUntranslatedReporter = void (*)(std::string_view text);
void set_drawn_untranslated_reporter(DrawnUntranslatedReporter reporter);

// While one lives on the thread, what is drawn is a person's own writing (a
// message's text runs), shown as written whatever key it may read as.
class DrawingWrittenText {
public:
    DrawingWrittenText();
    ~DrawingWrittenText();
    DrawingWrittenText(const DrawingWrittenText&) = delete;
    DrawingWrittenText& operator=(const DrawingWrittenText&) = delete;
};

// Reports the text when it is such a key. The painters call it for every text they draw.
void check_drawn_text(std::string_view text);

// Window tests look at the galleys drawn (which glyphs, in which font, where);
// the painter calls note_drawn_galley for each with its top left corner in
// points and the clip rectangle it is drawn under. Without an observer it pays a single load.
// Setting one gives the one it replaces, so that two watches can share the galleys.
using DrawnGalleyObserver = void (*)(const ondrel::text::text_layout_types::Galley& galley, float x, float y);
DrawnGalleyObserver set_drawn_galley_observer(DrawnGalleyObserver observer);

// Gets the text of a run that overflows and what is wrong with it, where it lies included.
using DrawnOverflowReporter = void (*)(std::string_view text, std::string_view fault);
void set_drawn_overflow_reporter(DrawnOverflowReporter reporter);

// What is wrong with a run drawn with its top left corner at (x, y) under
// `clip` (min x, min y, max x, max y), or empty:
// - its letters are wider than the width it was laid out in (rows broken
//   even between letters cannot fit a box narrower than a letter), so it is
//   drawn beyond its box whatever its place;
// - a clip edge passes through it sideways while the clip shows some of its
//   rows: it is cut mid-letter or between letters, without "…".
// A run cut at the clip's top or bottom edge is not a fault: scrolled lists
// clip their rows there. Neither is a run wholly outside the clip (scrolled
// away), nor one cut sideways in an area that scrolls sideways
// (`scrolls_sideways`). note_drawn_galley also passes over the runs of a
// window laid out unseen (ImGui's first frame of a window, in a box of its own).
std::string drawn_overflow(const ondrel::text::text_layout_types::Galley& galley, float x, float y, const ImVec4& clip,
                           bool scrolls_sideways);

void note_drawn_galley(const ondrel::text::text_layout_types::Galley& galley, float x, float y, const ImVec4& clip);

// While one lives on the thread, the texts painted are the label of a control
// whose box (a button's painted shape, `min` to `max`) the painter cannot see
// otherwise: a run whose letters its left or right edge passes through is
// reported too, as drawn beyond the control's box (drawn_beyond_box). The
// innermost one counts.
class PaintedBox {
public:
    PaintedBox(ImVec2 min, ImVec2 max);
    ~PaintedBox();
    PaintedBox(const PaintedBox&) = delete;
    PaintedBox& operator=(const PaintedBox&) = delete;

private:
    std::optional<ImVec4> outer_;
};

// What is wrong with a run drawn at (x, y) as the label of a control whose
// box is `box` (min x, min y, max x, max y), or empty: its letters pass the
// box's left or right edge while the box holds some of its rows.
std::string drawn_beyond_box(const ondrel::text::text_layout_types::Galley& galley, float x, float y, const ImVec4& box);

}  // namespace kestrava::ui
