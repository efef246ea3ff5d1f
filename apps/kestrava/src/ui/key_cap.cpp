/*
 * Turns key combinations into cap labels, then measures, places and paints the caps. Placing works
 * on widths alone; painting a whole shortcut first measures every cap with the function that also
 * sizes the painted cap, so places and drawing agree. The painting functions use the current ImGui
 * window and its cursor, so they belong between its Begin and End.
 */
#include "ui/key_cap.hpp"

#include <cstddef>

#include "i18n/i18n.hpp"
#include "ui/fitted_text.hpp"
#include "ui/text.hpp"

namespace kestrava::ui {

// Gives one label for each piece, in the same order.
std::vector<std::string> key_cap_labels(const std::vector<KeyPiece>& pieces, bool symbols) {
    std::vector<std::string> labels;
    labels.reserve(pieces.size());
    for (const auto& piece : pieces) {
        const auto pick = [&](std::string_view word, std::string_view symbol) {
            return std::string(symbols ? symbol : word);
        };
        switch (piece.part) {
        case KeyPart::control: labels.push_back(pick("Ctrl", "\u2318")); break;
        case KeyPart::option: labels.push_back(pick("Alt", "\u2325")); break;
        case KeyPart::shift: labels.push_back(pick("Shift", "\u21E7")); break;
        case KeyPart::enter: labels.push_back(pick("Enter", "\u23CE")); break;
        case KeyPart::escape: labels.push_back("Esc"); break;
        case KeyPart::tab: labels.push_back("Tab"); break;
        case KeyPart::up: labels.push_back(pick("\u2191", "\u25B2")); break;
        case KeyPart::down: labels.push_back(pick("\u2193", "\u25BC")); break;
        case KeyPart::left: labels.push_back(pick("\u2190", "\u25C0")); break;
        case KeyPart::right: labels.push_back(pick("\u2192", "\u25B6")); break;
        case KeyPart::click: labels.push_back(std::string(i18n::tr("CLICK"))); break;
        case KeyPart::other: labels.push_back(piece.text); break;
        }
    }
    return labels;
}

namespace {
FontId key_cap_font() { return family_font("bold", 12.0f); }
}  // namespace

ImVec2 key_cap_size(std::string_view label) { return {measure(label, key_cap_font()).x + 16.0f, 26.0f}; }

void key_cap(std::string_view label, const style::Theme& theme) {
    const ImVec2 size = key_cap_size(label);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max{min.x + size.x, min.y + size.y};
    // Reserves the cap's room in the layout and moves the cursor on, which is why `min` is read
    // before it.
    ImGui::Dummy(size);
    auto& list = *ImGui::GetWindowDrawList();
    // The warm grey (158, 150, 143) at alpha 41, its foot at alpha 31.
    list.AddRectFilled(min, max, IM_COL32(158, 150, 143, 41), 5.0f);
    list.AddRectFilled({min.x, max.y - 3.0f}, max, IM_COL32(158, 150, 143, 31), 5.0f, ImDrawFlags_RoundCornersBottom);
    // The label's box ends 2 above the cap's foot, leaving 24 of its 26 in height.
    paint_box_label(list, min, {max.x, max.y - 2.0f}, std::string(label), key_cap_font(), theme.header_primary, 4);
}

// `x` runs on across chords. Widths {30, 40} and {50} give lefts {0, 34} and {86}, and a whole
// width of 136: the second chord starts at 74 + 4 + 8.
ChordPlaces chord_places(const std::vector<std::vector<float>>& cap_widths) {
    constexpr float kBetweenKeys = 4, kBetweenChords = 8;
    ChordPlaces places;
    float x = 0;
    for (std::size_t c = 0; c < cap_widths.size(); ++c) {
        if (c > 0) x += kBetweenKeys + kBetweenChords;
        // Added even for a chord without keys, so `lefts` keeps the same indexes as `cap_widths`.
        auto& lefts = places.lefts.emplace_back();
        for (std::size_t k = 0; k < cap_widths[c].size(); ++k) {
            if (k > 0) x += kBetweenKeys;
            lefts.push_back(x);
            x += cap_widths[c][k];
        }
    }
    places.width = x;
    return places;
}

void keybind_chords(const std::vector<std::vector<std::string>>& labels, float right, float middle_y,
                    const style::Theme& theme) {
    std::vector<std::vector<float>> widths;
    for (const auto& chord : labels) {
        auto& chord_widths = widths.emplace_back();
        for (const auto& label : chord) chord_widths.push_back(key_cap_size(label).x);
    }
    const ChordPlaces places = chord_places(widths);
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    // The whole width must be known before the first cap is drawn: with `right` 500 and a width of
    // 136, the caps start at 364.
    const float left = right - places.width;
    for (std::size_t c = 0; c < labels.size(); ++c)
        for (std::size_t k = 0; k < labels[c].size(); ++k) {
            // Set anew for each cap, since drawing one moves the cursor. With `middle_y` 100 the
            // top lies at 87, half of the height 26 above it.
            ImGui::SetCursorScreenPos({left + places.lefts[c][k], middle_y - key_cap_size(labels[c][k]).y / 2});
            key_cap(labels[c][k], theme);
        }
    // Puts the cursor back so that the caller's layout goes on where it was; the caps still count
    // towards the window's content size.
    ImGui::SetCursorScreenPos(cursor);
}

}  // namespace kestrava::ui
