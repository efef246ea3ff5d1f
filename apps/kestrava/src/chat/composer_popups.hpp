#pragma once
// The pop-ups above the composer: the keys they take before the text field
// sees them, and the completion pop-up drawn over the message list.

#include <cstddef>
#include <cstdint>
#include <optional>

#include <imgui/imgui.h>

#include "chat/composer_completion.hpp"
#include "ui/keys.hpp"
#include "ui/palette.hpp"

namespace kestrava::chat {

using ui::consume_key;

// The close (or remove) glyph: the icon font's when it is there, else two crossed lines.
void paint_close_glyph(ImDrawList& list, ImVec2 centre, std::string_view glyph, float size, ui::Color32 colour);

// The keys a pop-up over the composer answers, taken from the frame's input.
struct PopupKeys {
    std::int32_t step = 0;  // Down +1, Up -1
    bool accept = false;    // Tab or Enter
    bool escape = false;
};
// Consumes Up, Down, Tab and Enter (and Escape when `take_escape`).
PopupKeys take_popup_keys(bool take_escape);

// Where a pop-up sits: from 8 points right of the composer frame's left edge
// to 16 points left of its right edge, its bottom 8 points above the frame.
ImVec4 popup_rect_above(ImVec4 composer_frame, float height);

// The suggestion pop-up's rows, hover-highlighted into `selected`; the index
// clicked this frame, if any.
std::optional<std::size_t> completion_popup(const Completions& completions, std::size_t& selected,
                                            ImVec4 composer_frame, const ui::Palette& palette);

}  // namespace kestrava::chat

namespace kestrava::chat {

// The completion pop-up's host: follows the "@", "#" or ":" word at the
// caret, takes its keys while it shows suggestions, and rewrites the
// composer text when one is accepted.
class CompletionHost {
public:
    // Before the text field: the pop-up's keys, while it shows suggestions.
    void route_keys(discord::model::Id channel, bool focused);

    struct Outcome {
        bool text_changed = false;
        std::optional<std::pair<discord::model::Id, std::string>> member_search;  // (server, query) to ask for
        std::optional<std::string> used_emoji;  // an accepted Unicode emoji, for the recently used ones
    };
    // After the text field `field_id` showed `text`: finds the word, draws the
    // pop-up above `composer_frame` and applies an accepted suggestion. Nothing
    // is offered while a slash command's form is open.
    Outcome show(const Store& store, discord::model::Id channel, std::string& text, ImGuiID field_id,
                 ImVec4 composer_frame, const ui::Palette& palette, bool command_form_open);

private:
    std::optional<CompletionTrigger> active_;
    discord::model::Id channel_;
    std::size_t selected_ = 0;
    std::optional<std::pair<discord::model::Id, std::size_t>> dismissed_;
    std::optional<std::pair<discord::model::Id, std::string>> member_search_;
    std::size_t shown_ = 0;
    PopupKeys keys_;
};

}  // namespace kestrava::chat
