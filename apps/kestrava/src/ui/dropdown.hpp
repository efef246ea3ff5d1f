#pragma once
// The one drop-down of the interface: a button showing the current choice and
// a chevron, and under it (or above, near the bottom edge) a floating list
// whose rows the caller draws. Option rows fill the list.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/palette.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tile_popup.hpp"
#include "ui/translate.hpp"

namespace kestrava::ui {

// A field's own fill and 1-point outline by state, in place of the shared look.
struct FieldLook {
    Color32 fill;
    Color32 idle, hovered, open;
};
// The outline a field in that state shows: open over hovered over idle.
Color32 field_outline(const FieldLook& look, bool open, bool hovered);

struct Dropdown {
    std::string text;                  // the current choice as shown
    std::optional<LayoutJob> job;      // a styled choice instead of `text`
    std::optional<float> width;        // none: the available width
    std::optional<float> list_width;   // none: the button's width
    Id id = 0;
    float max_height = 200.0f;
    // The rows' whole height when known before drawing them (`option_rows_height`):
    // the list fits its rows from the frame it opens, without a minimum.
    std::optional<float> content_height;
    float height = 40.0f;
    bool chevron = true;  // off: the caller paints its own sign at the right
    std::optional<FieldLook> look;

    static Dropdown make(std::string_view id_value);
    static Dropdown make(std::string_view id_value, std::uint64_t number);
    Dropdown& selected_text(std::string shown) {
        text = std::move(shown);
        return *this;
    }
};

struct DropdownResult {
    Response response;  // the button's
    bool shown = false; // the list was shown this frame
};

DropdownResult dropdown(const Palette& palette, const Dropdown& settings, const std::function<void()>& content);

// The list's floating body: the framed tile at `pos` (or its anchor), `look.width`
// wide with rows 10 narrower, scrolling once taller than `look.max_height`
// (never taller than the window). Drop-downs of their own draw theirs with it.
Response dropdown_popup(std::string_view name, ImVec2 pos, const AreaOptions& options, TilePopupLook look,
                        const std::function<void()>& rows);

// True while the rows of a list opened by a click this frame are drawn.
bool dropdown_just_opened();

inline constexpr float kOptionRowHeight = 40.0f;
// The height of `rows` option rows laid out without spacing.
constexpr float option_rows_height(std::size_t rows) { return kOptionRowHeight * static_cast<float>(rows); }

// One selectable row of a list; closes the open list when clicked. The label
// is an English text (translated here) or a styled layout.
Response option_row(const Palette& palette, bool selected, std::string_view label);
Response option_row(const Palette& palette, bool selected, const LayoutJob& label);
// A row whose label is shown as it is: a name from people or the service
// (a role, a channel, a region, a bot's choice), never looked up as a key.
Response option_row_written(const Palette& palette, bool selected, std::string_view text);

// What a list's labels are: English keys translated when shown, or texts shown as they are.
enum class OptionLabels : std::uint8_t { keys, written };
std::string shown_label(std::string_view label, OptionLabels labels);

// A row bound to a value: choosing it stores `value` and marks the response changed.
template <class T>
Response option_row_value(const Palette& palette, T& current, const T& value, std::string_view label,
                          OptionLabels labels = OptionLabels::keys) {
    const bool selected = current == value;
    Response r = labels == OptionLabels::keys ? option_row(palette, selected, label)
                                              : option_row_written(palette, selected, label);
    if (r.clicked && !selected) {
        current = value;
        r.mark_changed();
    }
    return r;
}

// The value-select form of the settings pages: one row per (value, label);
// `width` wide (none: the available width), its list scrolling once taller
// than `max_height`.
template <class T>
Response select_dropdown(const Palette& palette, std::string_view id_salt, T& current,
                         const std::vector<std::pair<T, std::string>>& options, std::string_view fallback,
                         std::optional<float> width = std::nullopt, OptionLabels labels = OptionLabels::keys,
                         float max_height = 320.0f) {
    Dropdown settings = Dropdown::make(id_salt);
    settings.width = width;
    settings.max_height = max_height;
    settings.content_height = option_rows_height(options.size());
    settings.text = std::string(fallback);
    for (const auto& [value, label] : options)
        if (value == current) {
            settings.text = shown_label(label, labels);
            break;
        }
    bool changed = false;
    Response r = dropdown(palette, settings, [&] {
                     for (const auto& [value, label] : options)
                         changed |= option_row_value(palette, current, value, label, labels).changed;
                 }).response;
    if (changed) r.mark_changed();
    return r;
}

}  // namespace kestrava::ui
