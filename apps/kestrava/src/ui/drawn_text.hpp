#pragma once
// Finding English keys that reach the painter untranslated: a text drawn
// while a language is chosen that is a catalogue key with a translation of
// its own there. Window tests install a reporter; without one drawing pays a
// single load.

#include <string_view>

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

// Every text the painter draws, with its rectangle in window points: what a
// window test reads of a frame as a person would. None unless installed.
using DrawnTextListener = void (*)(std::string_view text, float left, float top, float right, float bottom);
void set_drawn_text_listener(DrawnTextListener listener);
void note_drawn_text(std::string_view text, float left, float top, float right, float bottom);

}  // namespace kestrava::ui
