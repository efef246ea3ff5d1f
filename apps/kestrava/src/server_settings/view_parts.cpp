#include "server_settings/view_parts.hpp"

#include <cmath>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/cursor.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"

namespace kestrava::server_settings {

ui::TextEditOptions field_options(float width, std::size_t limit, std::string_view hint, std::size_t rows, float size) {
    ui::TextEditOptions options;
    options.multiline = rows > 1;
    options.hint = hint.empty() ? std::string() : std::string(i18n::tr_runtime(hint));
    options.width = width;
    options.min_rows = rows;
    options.char_limit = limit;
    options.font = ui::default_font(size);
    return options;
}

void space(float height) { ImGui::Dummy({1, height}); }

void framed_edit(const PageView& view, std::string_view id, std::string& text, std::string_view hint, std::size_t rows,
                 std::size_t limit, float size, float width) {
    ui::hover_card(view.palette, [&] {
        ui::text_edit(id, text, field_options(width - 20, limit, hint, rows, size));
    });
}

void page_title(const style::Theme& theme, std::string_view english) {
    ui::galley_widget(
        ui::text_memo("page_texts").layout(i18n::tr_runtime(english), ui::family_font("bold", 20), theme.header_primary));
    space(16);
}

void section_heading(const style::Theme& theme, std::string_view english) {
    std::string text(i18n::tr_runtime(english));
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ui::galley_widget(ui::text_memo("page_texts").layout(text, ui::family_font("bold", 12), theme.header_secondary));
    space(4);
}

void section_note(const style::Theme& theme, std::string_view english) {
    ui::galley_widget(ui::text_memo("page_texts").layout(i18n::tr_runtime(english), ui::default_font(14),
                                                           theme.text_muted, ui::available_width()));
}

void divider(const style::Theme& theme) {
    space(20);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(at, {at.x + ui::available_width(), at.y}, ui::imgui(theme.border), 1);
    space(20);
}

const boost::json::value* loaded_or_status(const PageView& view, std::string_view key, std::string_view path) {
    const Answer* stored = view.host.result(key);
    if (stored && *stored) return &**stored;
    if (!stored) {
        ui::settings::loading_spinner(view.theme, 40, true);
        return nullptr;
    }
    if (ui::settings::load_failure_row(view.theme, i18n::tr_args("Couldn't load this: {e}", {{"e", stored->error().text}}),
                                       i18n::marked("Try Again")))
        view.actions.push_back(act::Fetch{.key = std::string(key), .path = std::string(path)});
    return nullptr;
}

ui::Response nav_item(const style::Theme& theme, std::string_view english, bool selected, bool danger) {
    return nav_item(theme, ui::text_memo("nav_texts"), english, selected, danger);
}

ui::Response nav_item(const style::Theme& theme, ui::TextMemo& texts, std::string_view english, bool selected,
                      bool danger) {
    const ui::Response r = ui::allocate({ui::available_width(), 32}, ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    if (!r.visible) return r;  // scrolled out of the page list's view
    auto& list = *ImGui::GetWindowDrawList();
    if (selected) list.AddRectFilled(r.min, r.max, ui::imgui(theme.bg_selected), 4);
    else if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(theme.bg_hover), 4);
    const auto colour = danger     ? theme.danger
                        : selected ? theme.interactive_active
                        : r.hovered ? theme.interactive_hover
                                    : theme.interactive_normal;
    ui::paint_galley_at(list, {r.min.x + 10, r.center().y}, ui::Align2::left_center(),
                        texts.layout(i18n::tr_runtime(english), ui::default_font(15.5f), colour));
    return r;
}

void nav_separator(const style::Theme& theme) {
    space(8);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine({at.x + 10, at.y}, {at.x + ui::available_width() - 10, at.y}, ui::imgui(theme.border), 1);
    space(8);
}

}  // namespace kestrava::server_settings
