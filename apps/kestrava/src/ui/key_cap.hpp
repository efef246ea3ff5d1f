#pragma once
// Keyboard keys as the shortcut sheet and the keybinds page show them: the
// cap's text for each part of a key combination, and the painted cap.

#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "style/theme.hpp"

namespace kestrava::ui {

// `click` stands for a mouse click, written in the interface language.
enum class KeyPart { control, option, shift, enter, escape, tab, up, down, left, right, click, other };
struct KeyPiece {
    KeyPart part = KeyPart::other;
    std::string text{};  // the key's own text, for `other`
};

// The caps' texts: words ("Ctrl", "Alt", "Shift" …) or, with `symbols`, the
// symbols (⌘, ⌥, ⇧ …); arrows are always symbols, Esc and Tab always words.
std::vector<std::string> key_cap_labels(const std::vector<KeyPiece>& pieces, bool symbols);

// The cap's size for `label`: its width plus 16, by 26.
ImVec2 key_cap_size(std::string_view label);
// Draws one cap at the layout cursor: the label in "bold" 12 `header_primary`
// over a warm-grey base with a darker 3-point strip at its foot.
void key_cap(std::string_view label, const style::Theme& theme);

// A shortcut's chords laid out left to right in their given order: the keys
// of a chord 4 apart, 8 more between chords. Each key's left edge from the
// shortcut's left edge, by the caps' widths; and the whole width.
struct ChordPlaces {
    std::vector<std::vector<float>> lefts;
    float width = 0;
};
ChordPlaces chord_places(const std::vector<std::vector<float>>& cap_widths);
// A shortcut's caps, each chord a list of cap labels, with their right end at
// `right`, centred on `middle_y`.
void keybind_chords(const std::vector<std::vector<std::string>>& chords, float right, float middle_y,
                    const style::Theme& theme);

}  // namespace kestrava::ui
