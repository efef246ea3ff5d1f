#pragma once
// Finding English keys that reach the painter untranslated: a text drawn
// while a language is chosen that is a catalogue key with a translation of
// its own there. Window tests install a reporter; without one drawing pays a
// single load.

#include <string_view>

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
// points. Without an observer it pays a single load.
using DrawnGalleyObserver = void (*)(const ondrel::text::text_layout_types::Galley& galley, float x, float y);
void set_drawn_galley_observer(DrawnGalleyObserver observer);
void note_drawn_galley(const ondrel::text::text_layout_types::Galley& galley, float x, float y);

}  // namespace kestrava::ui
