#pragma once
// What every page of the window draws with: the call it gets, the title,
// sections, the loading state and the page list's rows. The rows both
// settings windows share (radio rows, the spinner, the unsaved-changes bar)
// are ui/settings_rows'.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <boost/json/value.hpp>

#include "server_settings/actions.hpp"
#include "server_settings/draft.hpp"
#include "server_settings/host.hpp"
#include "style/theme.hpp"
#include "ui/palette.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::server_settings {

struct PageView {
    Host& host;
    const style::Theme& theme;
    const ui::Palette& palette;
    Draft& draft;
    Actions& actions;
    double now = 0;
    float width = 660;  // the content column's width
};

// A text field's options: `width` wide, at most `limit` characters, `rows`
// rows (more than one: multi-line), the translated hint and the text size.
ui::TextEditOptions field_options(float width, std::size_t limit, std::string_view hint = {}, std::size_t rows = 1,
                                  float size = 16);

// A text field in a hover card, `width` wide in all (0: the available width);
// the whole card takes the pointer. `options.width` is the card's to set.
ui::TextEditOutput card_field(const ui::Palette& palette, std::string_view id, std::string& text,
                              const ui::TextEditOptions& options, float width = 0);
// The same with the options of field_options.
ui::TextEditOutput framed_edit(const PageView& view, std::string_view id, std::string& text, std::string_view hint,
                               std::size_t rows, std::size_t limit, float size, float width);

// True when a page is drawn in this pass but was not in the one before;
// `last_pass` is the page's own mark.
bool newly_shown(std::uint64_t& last_pass, std::uint64_t pass);

// One role of a list (the role editor's, the channel overwrites'): 34 high,
// its colour's dot (#99AAB5 for 0) and its name; filled when selected or hovered.
ui::Response role_entry(const style::Theme& theme, std::string_view name, std::uint32_t colour, bool selected);
// Tabs left to right, 24 apart, the selected one underlined; the index of a clicked tab.
std::optional<std::size_t> tab_bar(const style::Theme& theme, std::span<const std::string_view> english_labels,
                                   std::size_t selected);
// An exclusive choice with its explanation across the column: on the surface
// grey, a ring (filled when selected), the translated title and the wrapped
// description, 46 taller than it, then 8 of space. A disabled row takes no
// click and is drawn at half strength; its response still tells hovering (for a tooltip).
ui::Response option_row(const style::Theme& theme, std::string_view english_title, std::string_view english_description,
                        bool selected, bool enabled);
// The "BACK" link of a sub-view (the role editor, the integrations lists): 90 × 28,
// the back arrow and the word, lighter under the pointer.
ui::Response back_link(const style::Theme& theme);
// A tinted, rounded box holding a translated notice across the column.
void notice_box(const style::Theme& theme, std::string_view english);
// "Get Boosted" with the boost gem and the translated explanation in a grey card, then 24 of space.
void boost_notice(const style::Theme& theme, std::string_view english);

void page_title(const style::Theme& theme, std::string_view english);
void section_heading(const style::Theme& theme, std::string_view english);
void section_note(const style::Theme& theme, std::string_view english, std::optional<float> width = std::nullopt);
// A sub-heading inside a section: 16 pt in header_primary, 8 px after.
void subsection_title(const style::Theme& theme, std::string_view english);
// The explanation under a control: 6 px below it, 12 pt, muted, wrapped.
void field_hint(const style::Theme& theme, std::string_view english);
// 28 points, a 1-point line across the column, 28 points.
void divider(const style::Theme& theme);
void space(float height);

// The stored answer under the key; a spinner while there is none, or the
// failure with "Try Again" (which queues a fresh load).
const boost::json::value* loaded_or_status(const PageView& view, std::string_view key, std::string_view path);

// A page-list row's label: its font, and its inset from each end of the row.
ui::FontId nav_item_font();
inline constexpr float kNavItemInset = 10;
// One row of the page list, as wide as the list; `danger` rows are red. A
// label longer than that takes two rows. Its text comes from the list's memo
// ("nav_texts"), or from `texts` when the caller holds it.
ui::Response nav_item(const style::Theme& theme, std::string_view english, bool selected, bool danger);
ui::Response nav_item(const style::Theme& theme, ui::TextMemo& texts, std::string_view english, bool selected,
                      bool danger);
void nav_separator(const style::Theme& theme);

}  // namespace kestrava::server_settings
