#pragma once
// The one text edit of the program, on our text stack: single and multi-line,
// caret and selection by keyboard and pointer, undo, clipboard, password
// masking and input-method composition. A layouter hook may lay the text out
// itself (the composer draws emoji in it); the output exposes the galley and
// the caret.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit_state.hpp"
#include "ui/theme_palette.hpp"

namespace kestrava::ui {

class PartInputs;

// By default the current theme's colours, so a field reads in light themes too.
struct TextEditColors {
    Color32 text = current_ui_palette().text_normal;
    Color32 hint = current_ui_palette().text_muted;
    Color32 caret = current_ui_palette().header_primary;
    Color32 selection = Color32{38, 64, 115, 160};
};

// Lays out the text to show (already masked, composition included) for a wrap width.
using Layouter = std::function<GalleyPtr(std::string_view text, float wrap_width)>;

// A frame the caller draws around the edit that takes the pointer as the
// text does: how far it reaches past the edit's own rectangle on each side,
// and its least height (from its top).
struct EditHitFrame {
    float left = 0, top = 0, right = 0, bottom = 0;
    float min_height = 0;
};

struct TextEditOptions {
    bool multiline = false;
    // Multi-line, but Enter submits and Shift+Enter breaks the line.
    bool enter_submits = false;
    bool password = false;  // every character shown as "•"
    std::string hint;       // shown while the text is empty
    float width = 0.0f;     // 0: the available width
    std::size_t min_rows = 1;
    std::optional<std::size_t> char_limit;
    FontId font = default_font(16.0f);
    TextEditColors colors;
    Layouter layouter;
    EditHitFrame hit_frame;
};

struct TextEditOutput {
    Response response;          // its rectangle the edit's own, without the hit frame
    GalleyPtr galley;           // as shown
    ImVec2 galley_pos{0, 0};    // top-left of the galley on screen
    ImVec4 caret{0, 0, 0, 0};   // caret rectangle on screen (only meaningful while focused)
    std::size_t cursor = 0;     // caret, in characters of the text
    bool submitted = false;     // Enter in a single-line edit
};

// The edit under `id_salt` in the current ID scope, bound to `text`.
TextEditOutput text_edit(std::string_view id_salt, std::string& text, const TextEditOptions& options = {});

// The state of an edit by id (persistent in GUI memory), for callers that move
// the caret from outside (a composer text rewritten by a pop-up).
TextEditState* text_edit_state(Id id);
// Gives the keyboard to an edit.
void focus_text_edit(Id id);
// Whether this frame's input types or pastes text.
bool text_typed_this_frame();
// For a part replayed instead of laid out (ui/replayed_part.hpp): false while
// the edit under `id_salt` holds the keyboard (it takes keys: lay it out);
// else adds what its drawing keeps from earlier frames besides its text and
// options, where its caret and scroll were left.
bool add_resting_edit_inputs(PartInputs& inputs, std::string_view id_salt);

}  // namespace kestrava::ui
