/*
 * Draws the composer's pop-ups with Dear ImGui: the slash-command picker and its rail of sources,
 * the form row for one command option, the poll editor, the schedule buttons and the composer
 * menu. The functions hold no state of their own between frames; the caller owns drafts, filters
 * and selections, passes them in by reference and calls again on each frame. Field edits and added
 * or removed poll answers go straight into the caller's data, while posting, closing, picking an
 * emoji or choosing a command is only reported back. For the picker, command_sections feeds the
 * rail, the rail sets a filter, and rows_in_section applies that filter to the rows that
 * command_picker draws.
 */
#include "content/compose_view.hpp"

#include <algorithm>
#include <cmath>

#include <boost/json/serialize.hpp>

#include "connections/account_card.hpp"
#include "connections/providers.hpp"
#include "i18n/i18n.hpp"
#include "ui/buttons.hpp"
#include "ui/colors.hpp"
#include "ui/dropdown.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/framed_field.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/layers.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"
#include "ui/flow.hpp"

namespace kestrava::content {
namespace {

using ondrel::Color32;

constexpr Color32 kComposeAccent = Color32::from_rgb(196, 81, 31);
constexpr Color32 kChipFill{19, 18, 17, 31};
constexpr std::string_view kCloseGlyph = "\uE711";
constexpr std::string_view kAddEmojiGlyph = "\uE76E";
constexpr std::string_view kAddGlyph = "\uE710";
constexpr std::string_view kChevronGlyph = "\uE76C";

using ui::space;

// A missing key and a value of another JSON kind both give an empty string, so callers need no
// type check but cannot tell these cases from a field that is really empty.
std::string text_field(const boost::json::object& object, std::string_view key) {
    const auto* value = object.if_contains(key);
    return value && value->is_string() ? std::string(value->get_string()) : std::string();
}

// The provider type a connection's row stands for, if it is one.
std::optional<std::string> connection_of(const boost::json::value& command) {
    // A null from if_object carries on into `type`, so a command that is no object, one without
    // "connection" and one whose "connection" is not a string all end in nullopt.
    const auto* object = command.if_object();
    const auto* type = object ? object->if_contains("connection") : nullptr;
    if (!type || !type->is_string()) return std::nullopt;
    return std::string(type->get_string());
}

// Where a source's icon sits in its square cell.
struct IconInsets {
    // Each inset comes off all four sides of the cell, so a picture's side is the cell's side less
    // twice its inset.
    float connection;
    float image;
    float image_radius;
    float builtin;
    float slash_size;
};
// The two sets give equal picture sizes in cells of different size. A connection is 24 - 2*2 = 20
// in the picker's row and 32 - 2*6 = 20 in the rail; an application's image is 24 in both, and the
// built-in square 22 in both. Changing a cell's size means changing its insets too.
constexpr IconInsets kRowIcon{2, 0, 12, 1, 13};
constexpr IconInsets kRailIcon{6, 4, 16, 5, 14};

// What a source's icon shows: a connection's provider, an application's picture, or neither.
struct SourcePicture {
    // Both members are references, so the struct is good only while the optionals behind it live.
    // The callers build it inside the call to source_icon and never store it.
    const std::optional<std::string>& connection;
    const std::optional<std::string>& icon_url;
};

// A source's icon: the connection's provider, the application's picture, "/" for
// the built-ins, else an accent dot.
void source_icon(ImDrawList& list, ImVec2 min, ImVec2 max, std::string_view section, const SourcePicture& picture,
                 const IconInsets& inset, Color32 builtin_fill) {
    const ImVec2 centre{(min.x + max.x) / 2, (min.y + max.y) / 2};
    const auto& icon_url = picture.icon_url;
    // The first source that is present wins: a connection hides an icon URL, and an icon URL hides
    // the built-in square even in the "Built-in" section.
    if (picture.connection) {
        connections::paint_picture(list, connections::provider_icon(*picture.connection),
                                   {min.x + inset.connection, min.y + inset.connection},
                                   {max.x - inset.connection, max.y - inset.connection});
    } else if (icon_url) {
        ui::paint_image_cover(list, {min.x + inset.image, min.y + inset.image}, {max.x - inset.image, max.y - inset.image},
                              *icon_url, inset.image_radius);
    } else if (section == "Built-in") {
        list.AddRectFilled({min.x + inset.builtin, min.y + inset.builtin}, {max.x - inset.builtin, max.y - inset.builtin},
                           ui::imgui(builtin_fill), 5);
        ui::paint_text(list, centre, ui::Align2::center_center(), "/", ui::family_font("bold", inset.slash_size),
                       Color32::white());
    } else {
        // The dot ignores the insets: it is 24 across, which fills the row's 24 cell and leaves 4
        // free on each side of the rail's 32 cell.
        list.AddCircleFilled(centre, 12, ui::imgui(kComposeAccent));
    }
}

// A section's title: the built-ins' in the language, a source's own name (a
// provider's, an application's) as it is, never looked up as a catalogue key.
std::string section_title(std::string_view section) {
    // The test is on the untranslated key, the same one source_icon compares. Section labels
    // therefore have to stay untranslated until they are drawn; a label translated earlier would
    // lose the built-in icon.
    return section == "Built-in" ? std::string(i18n::tr("Built-in")) : std::string(section);
}

// Declared ahead of its definition because command_option_row uses it for boolean options. Both
// stand in the unnamed namespace, which is one and the same throughout a translation unit, so the
// definition further down matches.
ui::Response checkbox(const ui::Palette& palette, bool& value, std::string_view key);

void text_option(const ui::Palette& p, std::string_view id, std::string hint, std::string& value, bool& submit) {
    ui::TextEditOptions options;
    options.hint = std::move(hint);
    options.font = ui::default_font(14);
    options.colors.text = p.text_normal;
    options.colors.hint = p.text_muted;
    options.colors.caret = p.header_primary;
    // The flag is only raised here, never lowered, so several option rows can share one `submit`
    // in a frame; the caller has to clear it beforehand.
    if (ui::text_edit(id, value, options).submitted) submit = true;
}

// The chosen item's label (the value itself when no item has it) on a button 8
// narrower than the row; its list scrolls once taller than 240.
void option_dropdown(const ui::Palette& p, std::string_view kind, std::string_view owner, const std::vector<OptionItem>& items,
                     std::string& value) {
    // Kind and owner together make the dropdown's id, for example "cmd_role:target", which keeps
    // the lists of different options apart.
    ui::Dropdown settings = ui::Dropdown::make(std::string(kind) + ":" + std::string(owner));
    settings.width = ui::available_width() - 8;
    settings.max_height = 240;
    settings.content_height = ui::option_rows_height(items.size());
    settings.text = value;
    // If two items share a value, the first one's label is shown. An empty value that matches no
    // item leaves the button without text.
    const auto chosen = std::ranges::find(items, value, &OptionItem::value);
    if (chosen != items.end()) settings.text = chosen->label;
    ui::dropdown(p, settings, [&] {
        for (const auto& item : items) ui::option_row_value(p, value, item.value, item.label, ui::OptionLabels::written);
    });
}

}  // namespace

// Joins the name and the path with spaces: a command named "music" with the path "queue", "add"
// becomes "/music queue add". Without a name, or if the command is no object, the title starts
// with a bare "/".
std::string command_title(const CommandEntry& entry) {
    const auto* command = entry.command.if_object();
    std::string title = "/" + (command ? text_field(*command, "name") : std::string());
    for (const auto& part : entry.path) title += " " + part;
    return title;
}

// `state.selected` is an index into `rows` as passed in this call, so it has to be counted in the
// filtered list and not in the full one. `selection` is written only on a click and otherwise left
// as it was.
void command_picker(const ui::Palette& palette, const std::vector<const CommandEntry*>& rows, bool loading,
                    const std::optional<std::string>& error, PickerState& state,
                    std::optional<CommandSelection>& selection) {
    // Loading takes precedence over an error, and an error over the plain "no match" text. All
    // three appear only without rows: as soon as there is one row, neither `loading` nor `error`
    // shows. This exit leaves `keyboard_moved` as it is.
    if (rows.empty()) {
        space(20);
        std::string text = loading ? std::string(i18n::tr("Loading commands…"))
                           : error ? i18n::tr_args("Couldn't load commands: {error}", {{"error", *error}})
                                   : std::string(i18n::tr("No commands match that"));
        ui::label(std::move(text), ui::default_font(14), palette.text_muted);
        return;
    }
    // Points at the section of the last heading drawn, and a new heading appears when a row's
    // section differs from it. Rows of one section must be adjacent: the order A, A, B, A would
    // draw three headings, with A twice.
    const std::string* section = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CommandEntry& entry = *rows[i];
        if (!section || *section != entry.section) {
            space(6);
            ui::label(section_title(entry.section), ui::family_font("bold", 12), palette.text_muted);
            space(4);
            section = &entry.section;
        }
        // The index gives each row its own ID scope, even where two commands have the same title.
        ImGui::PushID(static_cast<int>(i));
        const ui::Response row = ui::allocate({ui::available_width(), 50}, ui::Sense::click);
        ImGui::PopID();
        // Hover takes over the selection only in a frame in which the mouse moved. Otherwise a
        // pointer at rest would pull the selection back whenever the arrow keys scroll another row
        // under it.
        if (row.hovered && (ImGui::GetIO().MouseDelta.x != 0 || ImGui::GetIO().MouseDelta.y != 0)) state.selected = i;
        // SetScrollHereY acts on the item just laid out, so it has to follow the allocation
        // directly. It also has to come before the visibility test, since the row to scroll to is
        // often the one out of view.
        if (state.selected == i && state.keyboard_moved) ImGui::SetScrollHereY();
        // A row out of view has already reserved its 50 of height, so the scroll range stays right
        // while the measuring and painting are saved.
        if (!row.visible) continue;
        ImDrawList& list = *ImGui::GetWindowDrawList();
        if (state.selected == i) list.AddRectFilled(row.min, row.max, ui::imgui(palette.bg_selected_row), 6);
        const ImVec2 icon{row.min.x + 20, row.center().y};
        const auto connection = connection_of(entry.command);
        source_icon(list, {icon.x - 12, icon.y - 12}, {icon.x + 12, icon.y + 12}, entry.section,
                    {connection, entry.icon_url}, kRowIcon, ui::warm_gray(51));
        // The source's name ends the row; the title and the description stop 8 before it, cut with "…".
        const std::string source = section_title(entry.section);
        const ui::FontId source_font = ui::default_font(12);
        // In a row 400 wide with a source name 60 wide, 400 - 10 - 60 - 8 - 44 = 278 is left for
        // the text. The floor of 1 keeps the width positive when the row is narrower than its
        // fixed parts.
        const float text_width = std::max(row.max.x - 10 - ui::measure(source, source_font).x - 8 - (row.min.x + 44), 1.0f);
        // Lays the text out on one line, centred vertically on `middle`, and returns the rectangle
        // it really took up; the title's right edge then tells where the chips begin.
        const auto paint_row_text = [&](const std::string& text, const ui::FontId& font, ui::Color32 colour, float middle) {
            const ui::GalleyPtr shown = ui::layout_one_row(text, font, colour, text_width);
            const ImVec2 at{row.min.x + 44, middle - ui::galley_size(*shown).y / 2};
            ui::paint_galley(list, at, shown);
            return ImVec4{at.x, at.y, at.x + ui::galley_size(*shown).x, at.y + ui::galley_size(*shown).y};
        };
        const ImVec4 title_rect =
            paint_row_text(command_title(entry), ui::family_font("bold", 14), palette.header_primary, row.min.y + 16);
        float chip_x = title_rect.z + 8;
        // Only required options get a chip. A "required" that is absent or not a boolean counts as
        // optional.
        for (const auto& option : command_options(entry.command, entry.path)) {
            const auto* required = option.if_contains("required");
            if (!required || !required->is_bool() || !required->get_bool()) continue;
            const std::string name = shown_option_name(option);
            const float width = ui::measure(name, ui::default_font(12)).x + 10;
            list.AddRectFilled({chip_x, row.min.y + 7}, {chip_x + width, row.min.y + 25}, ui::imgui(kChipFill), 4);
            ui::paint_text(list, {chip_x + 5, row.min.y + 16}, ui::Align2::left_center(), name, ui::default_font(12),
                           palette.text_normal);
            // A name 30 wide makes a chip of 40, with 5 of padding at each end, and the next chip
            // starts 44 further on.
            chip_x += width + 4;
        }
        paint_row_text(entry.description, ui::default_font(12.5f), palette.text_muted, row.min.y + 35);
        ui::paint_text(list, {row.max.x - 10, row.center().y}, ui::Align2::right_center(), source, source_font,
                       palette.text_muted);
        ui::pointing_hand_on_hover(row);
        if (row.clicked) selection = CommandSelection{entry.section, entry.command, entry.path};
    }
    // Cleared after the loop, so one key press scrolls once. Were it left set, the list would jump
    // back to the selected row in each frame and the wheel could not move away from it.
    state.keyboard_moved = false;
}

// Gives one section per distinct label, in the order in which the labels first occur, so the rail
// follows the order of the entries.
std::vector<CommandSection> command_sections(std::span<const CommandEntry> entries) {
    std::vector<CommandSection> sections;
    for (const auto& entry : entries) {
        auto known = std::ranges::find(sections, entry.section, &CommandSection::label);
        // The connection comes from a section's first entry alone, while a missing icon is filled
        // in by a later one: an entry of A without an icon followed by one with an icon gives a
        // single A that has the icon.
        if (known == sections.end()) sections.push_back({entry.section, entry.icon_url, connection_of(entry.command)});
        else if (!known->icon_url) known->icon_url = entry.icon_url;
    }
    return sections;
}

// Works on its own copy of the vector, so the caller's full list survives, and the order of the
// remaining rows is kept. No filter returns all rows; a filter that matches no section returns
// none, which command_picker shows as a message.
std::vector<const CommandEntry*> rows_in_section(std::vector<const CommandEntry*> rows,
                                                 const std::optional<std::string>& filter) {
    if (filter) std::erase_if(rows, [&](const CommandEntry* row) { return row->section != *filter; });
    return rows;
}

// `rect` holds left, top, right and bottom in screen coordinates. The filter is only changed here,
// not applied: `list.rows` is drawn as given, so a click in the rail affects the rows once the
// caller has filtered them again.
void apps_rail(const ui::Palette& palette, ImVec4 rect, const AppsRailColours& colours,
               std::span<const CommandSection> sections, std::optional<std::string>& filter, const CommandList& list,
               PickerState& state, std::optional<CommandSelection>& selection) {
    constexpr float kRailWidth = 52, kCell = 32, kRowStep = 40, kFirstRow = 12, kBottomGap = 4, kListInset = 8;
    constexpr Color32 kFilterFill{25, 24, 23, 41};
    constexpr Color32 kHoverFill{12, 12, 11, 20};
    ui::AreaOptions options;
    // The painting and the cells below use `rect` directly, so the area has to stay exactly where
    // it is put; if it were pushed back onto the screen, its contents would not move with it.
    options.constrain_to_screen = false;
    options.keyboard = ui::Keyboard::never;  // the composer keeps typing while it lists the commands
    ui::area("composer_slash", {rect.x, rect.y}, options, [&] {
        ImDrawList& draw = *ImGui::GetWindowDrawList();
        draw.AddRectFilled({rect.x, rect.y}, {rect.z, rect.w}, ui::imgui(colours.background), 8);
        draw.AddRectFilled({rect.x, rect.y}, {rect.x + kRailWidth, rect.w}, ui::imgui(colours.rail), 8);
        const float cell_left = rect.x + (kRailWidth - kCell) / 2;
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const float top = rect.y + kFirstRow + kRowStep * static_cast<float>(i);
            // A cell that would not fit whole is left out, along with all after it. With a height
            // of 400 the cell must end by 396: the ninth ends at 12 + 8*40 + 32 = 364 and is
            // drawn, the tenth would end at 404.
            if (top + kCell > rect.w - kBottomGap) break;
            const CommandSection& section = sections[i];
            const ImVec2 min{cell_left, top}, max{cell_left + kCell, top + kCell};
            ImGui::PushID(static_cast<int>(i));
            const ui::Response cell = ui::interact(min, max, ImGui::GetID("rail_cell"), ui::Sense::click);
            ImGui::PopID();
            // An unset filter equals no label, so no cell is marked while all sources are listed.
            // A click on the marked cell clears the filter again.
            const bool chosen = filter == section.label;
            if (chosen || cell.hovered) draw.AddRectFilled(min, max, ui::imgui(chosen ? kFilterFill : kHoverFill), 8);
            source_icon(draw, min, max, section.label, {section.connection, section.icon_url}, kRailIcon,
                        colours.builtin_icon);
            ui::tooltip_text_on_hover(cell, section_title(section.label));
            ui::pointing_hand_on_hover(cell);
            if (cell.clicked) filter = chosen ? std::nullopt : std::optional(section.label);
        }
        ImGui::SetCursorScreenPos({rect.x + kRailWidth + kListInset, rect.y + kListInset});
        // The child window lets the commands scroll while the rail stays put. For a rectangle 400
        // wide it starts at 60 and is 400 - 52 - 16 = 332 wide, which leaves 8 free at the right.
        ImGui::BeginChild("commands", {rect.z - rect.x - kRailWidth - 2 * kListInset, rect.w - rect.y - 2 * kListInset});
        command_picker(palette, list.rows, list.loading, list.error, state, selection);
        // ImGui requires EndChild whatever BeginChild returned, so the call stands under no
        // condition.
        ImGui::EndChild();
    });
}

// Anything but an array gives an empty list, and elements that are not objects are dropped. An
// object without "value" is kept with an empty value.
std::vector<OptionItem> choice_items(const boost::json::value& choices) {
    std::vector<OptionItem> items;
    if (!choices.is_array()) return items;
    for (const auto& choice : choices.get_array()) {
        const auto* object = choice.if_object();
        if (!object) continue;
        std::string value;
        if (const auto* v = object->if_contains("value")) {
            // Serializing brings strings, numbers and booleans into one text form: 5 becomes 5 and
            // true becomes true, while a string comes out in quotes, which the next step takes
            // off, so "red" is stored as red.
            value = boost::json::serialize(*v);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        }
        items.push_back({std::move(value), text_field(*object, "name")});
    }
    return items;
}

// `value` is held as text whatever the option's type. `required` only adds the "*" to the label;
// nothing here enforces it.
void command_option_row(const ui::Palette& palette, const boost::json::object& definition, bool required,
                        const std::vector<OptionItem>& channels, const std::vector<OptionItem>& roles,
                        std::string& value, bool& submit) {
    // Only the horizontal spacing is set, to 8 between label and field; the vertical one is passed
    // through unchanged. The push is undone at the end of the function, so a return added in
    // between would leave the style stack unbalanced.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {8, ImGui::GetStyle().ItemSpacing.y});
    const std::string name = text_field(definition, "name");
    // The fixed width of 130 makes the fields of successive rows start in one column, however long
    // their names are.
    const ui::Response label_cell = ui::allocate({130, 26}, ui::Sense::hover);
    ui::paint_text(*ImGui::GetWindowDrawList(), {label_cell.min.x, label_cell.center().y}, ui::Align2::left_center(),
                   required ? shown_option_name(definition) + "*" : shown_option_name(definition),
                   ui::family_font("bold", 13), palette.header_primary);
    ImGui::SameLine();
    const std::string hint = text_field(definition, "description");
    const auto* type_value = definition.if_contains("type");
    // A type that is missing or not a signed integer becomes 3, which has no branch of its own and
    // so ends in the plain text field.
    const std::int64_t type = type_value && type_value->is_int64() ? type_value->get_int64() : 3;
    // All text fields share the id "cmd_text", so the option's name has to scope them; without it,
    // two text options of one command would collide.
    ImGui::PushID(name.c_str());
    const auto* choices = definition.if_contains("choices");
    // Choices outrank the type, so a list of choices gives a dropdown for any type. An empty list
    // counts as none, and the type decides.
    if (choices && choices->is_array() && !choices->get_array().empty()) {
        option_dropdown(palette, "cmd_choice", name, choice_items(*choices), value);
    } else if (type == 5) {
        // The text has three states: empty until the box is first ticked, then "true", and "false"
        // once it is unticked. An untouched box stays empty, so an unset option can be told from
        // one set to false, but a touched one does not go back to empty.
        bool checked = value == "true";
        checkbox(palette, checked, "");
        if (checked) {
            value = "true";
        } else if (!value.empty()) {
            value = "false";
        }
    } else if (type == 6 || type == 9) {
        text_option(palette, "cmd_text", i18n::tr_args("{hint} (user ID or username)", {{"hint", hint}}), value, submit);
    } else if (type == 7) {
        option_dropdown(palette, "cmd_channel", name, channels, value);
    } else if (type == 8) {
        option_dropdown(palette, "cmd_role", name, roles, value);
    } else if (type == 11) {
        // Shows only a notice and leaves `value` untouched.
        ui::label(std::string(i18n::tr("File options aren't supported yet")), ui::default_font(13), palette.text_muted);
    } else {
        text_option(palette, "cmd_text", hint, value, submit);
    }
    ImGui::PopID();
    ImGui::PopStyleVar();
}

namespace {

constexpr float kPollFieldMargin = 8, kAnswerFrameMargin = 6, kFrameRounding = 8, kAnswerButton = 24, kAnswerGap = 8;
constexpr Color32 kAddAnswerFill{19, 18, 17, 31}, kAddAnswerHoverFill{32, 30, 29, 51};

// Takes an untranslated key, which callers wrap in i18n::marked, and looks it up when drawing.
void section_heading(const ui::Palette& palette, std::string_view key) {
    ui::label(std::string(i18n::tr_runtime(key)), ui::family_font("bold", 14), palette.header_primary);
    space(8);
}

// `hint` arrives already translated, unlike the key section_heading takes, and is not looked up
// again.
ui::TextEditOptions poll_field_options(const ui::Palette& palette, std::string_view hint, std::size_t limit) {
    ui::TextEditOptions options;
    options.hint = std::string(hint);
    options.char_limit = limit;
    options.colors.text = palette.text_normal;
    options.colors.hint = palette.text_muted;
    options.colors.caret = palette.header_primary;
    return options;
}

// The question in a frame; while it has the keyboard, the accent outline around the frame.
void question_field(const ui::Palette& palette, std::string& question, float width) {
    ui::framed_field("poll_question", question,
                     poll_field_options(palette, i18n::tr("What question do you want to ask?"), kPollQuestionLimit),
                     {.width = width,
                      .padding = {kPollFieldMargin, kPollFieldMargin},
                      .rounding = kFrameRounding,
                      .fill = ui::imgui(palette.bg_selected),
                      .border = {.colour = ui::imgui(palette.controls.outline)},
                      .focus = {.colour = ui::imgui(kComposeAccent)}});
}

// A 24-point square button with a glyph that brightens while hovered and a tooltip.
ui::Response answer_glyph_button(const ui::Palette& palette, std::string_view glyph, float glyph_size,
                                 std::string_view tooltip_key) {
    const ui::Response button = ui::allocate({kAnswerButton, kAnswerButton}, ui::Sense::click);
    ui::paint_icon_glyph(*ImGui::GetWindowDrawList(), button.center(), glyph, glyph_size,
                         button.hovered ? palette.interactive_hover : palette.interactive_normal);
    ui::pointing_hand_on_hover(button);
    ui::tooltip_text_on_hover(button, std::string(i18n::tr_runtime(tooltip_key)));
    return button;
}

// The answer's emoji, or the add-emoji glyph while it has none; a click asks for the picker.
ui::Response answer_emoji_button(const ui::Palette& palette, const PollEmoji& emoji) {
    constexpr std::string_view kTooltip = i18n::marked("Add an emoji");
    // Handled before the allocation below, since answer_glyph_button allocates its own square;
    // coming later, it would take up two places in the layout. From here on the answer has an
    // emoji.
    if (std::holds_alternative<std::monostate>(emoji)) return answer_glyph_button(palette, kAddEmojiGlyph, 17, kTooltip);
    const ui::Response button = ui::allocate({kAnswerButton, kAnswerButton}, ui::Sense::click);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // The inset of 2 on each side leaves a 20 square for the picture, while the whole 24 square
    // stays clickable.
    const ImVec2 min{button.min.x + 2, button.min.y + 2}, max{button.max.x - 2, button.max.y - 2};
    if (const auto* unicode = std::get_if<PollUnicodeEmoji>(&emoji))
        ui::paint_emoji(list, unicode->text, min, max, kAnswerButton - 6, Color32::white());
    else if (const auto* custom = std::get_if<PollCustomEmoji>(&emoji))
        ui::paint_image_cover(list, min, max, ui::emoji_url(custom->id.value, custom->animated, 48), 0);
    ui::pointing_hand_on_hover(button);
    ui::tooltip_text_on_hover(button, std::string(i18n::tr_runtime(kTooltip)));
    return button;
}

// One answer in its frame: its emoji, its text and its remove button on one line.
void poll_answer_row(const ui::Palette& palette, PollAnswerDraft& answer, std::size_t index, PollRequests& requests,
                     float width) {
    // Comes to 6 + 24 + 8 = 38 and is kept free at both ends of the frame, so the text does not
    // run under either button.
    constexpr float kButtonRoom = kAnswerFrameMargin + kAnswerButton + kAnswerGap;
    // The field and its buttons use the same ids in each row; the index keeps the rows apart.
    ImGui::PushID(static_cast<int>(index));
    ui::TextEditOptions text = poll_field_options(palette, i18n::tr("Type your answer"), kPollAnswerLimit);
    text.font = ui::default_font(15);
    // Taken before the frame is laid out, because the callback places both buttons in absolute
    // positions measured from this corner.
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ui::framed_field("poll_answer", answer.text, text,
                     {.width = width,
                      .height = kAnswerButton + 2 * kAnswerFrameMargin,
                      .padding = {0, 0},
                      .centre_line = true,
                      .lead_buttons = kButtonRoom,
                      .trail = kButtonRoom,
                      .rounding = kFrameRounding,
                      .fill = ui::imgui(palette.bg_selected),
                      .border = {.colour = ui::imgui(palette.border)}},
                     [&] {
                         ImGui::SetCursorScreenPos({top.x + kAnswerFrameMargin, top.y + kAnswerFrameMargin});
                         // Clicks are only noted by index here; the row does not change the list
                         // of answers that the caller is still walking through.
                         if (answer_emoji_button(palette, answer.emoji).clicked) requests.emoji_picker = index;
                         ImGui::SetCursorScreenPos(
                             {top.x + width - kAnswerFrameMargin - kAnswerButton, top.y + kAnswerFrameMargin});
                         if (answer_glyph_button(palette, kCloseGlyph, 15, i18n::marked("Remove answer")).clicked)
                             requests.remove = index;
                     });
    ImGui::PopID();
}

void add_answer_button(const ui::Palette& palette, PollForm& form) {
    const std::string label(i18n::tr("Add another answer"));
    const auto font = ui::family_font("bold", 14);
    // The 44 beyond the label covers the 32 before the text, where the plus glyph sits, and 12
    // after it.
    const ui::Response add = ui::allocate({ui::measure(label, font).x + 44, 36}, ui::Sense::click);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(add.min, add.max, ui::imgui(add.hovered ? kAddAnswerHoverFill : kAddAnswerFill), 8);
    ui::paint_icon_glyph(list, {add.min.x + 18, add.center().y}, kAddGlyph, 12, palette.text_normal);
    ui::paint_text(list, {add.min.x + 32, add.center().y}, ui::Align2::left_center(), label, font, palette.text_normal);
    ui::pointing_hand_on_hover(add);
    // Does not check the limit; poll_editor draws the button only while can_add_answer allows it.
    // The rows are already drawn at this point, so the new empty answer shows up with the next
    // frame.
    if (add.clicked) form.answers.push_back({});
}

// A 20-point box, checked in the accent colour with a white check, and its label; a click flips `value`.
// An empty key draws the box alone.
ui::Response checkbox(const ui::Palette& palette, bool& value, std::string_view key) {
    const std::string label = key.empty() ? std::string() : std::string(i18n::tr_runtime(key));
    const auto font = ui::default_font(14);
    ui::Response area = ui::allocate({ui::measure(label, font).x + 26, 24}, ui::Sense::click);
    // The flip comes before the painting, so the box shows its new state in the same frame, and
    // mark_changed lets the caller see it in the response.
    if (area.clicked) {
        value = !value;
        area.mark_changed();
    }
    ui::pointing_hand_on_hover(area);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 centre{area.min.x + 10, area.center().y};
    const ImVec2 min{centre.x - 10, centre.y - 10}, max{centre.x + 10, centre.y + 10};
    if (value) {
        list.AddRectFilled(min, max, ui::imgui(kComposeAccent), 5);
        ui::paint_icon_glyph(list, centre, ui::kCheckGlyph, 11, Color32::white());
    } else {
        // The offset of 0.75 is half the stroke of 1.5, which keeps the outline inside the same 20
        // square that the checked box fills.
        list.AddRect({min.x + 0.75f, min.y + 0.75f}, {max.x - 0.75f, max.y - 0.75f},
                     ui::imgui(area.hovered ? palette.interactive_hover : palette.controls.outline), 5, 0, 1.5f);
    }
    ui::paint_text(list, {area.min.x + 28, area.center().y}, ui::Align2::left_center(), label, font, palette.text_normal);
    return area;
}

// The post button's width: 80, or wider where a language's label would not fit.
float post_button_width(const std::string& label) {
    // A label 50 wide gives 74 and so the minimum of 80; one 70 wide gives 94. poll_editor uses
    // the same function to place the button, so position and size agree.
    return std::max(80.0f, std::ceil(ui::measure(label, ui::family_font("bold", 14)).x) + 24);
}

// How a filled button looks at rest and under the pointer.
struct FilledLook {
    Color32 fill, hover_fill, ink;
};
FilledLook accent_look() { return {kComposeAccent, ui::darkened(kComposeAccent, 0.82f), Color32::white()}; }

// A bold label on a filled rounded button 38 high; faded while it cannot be clicked.
bool filled_button(const std::string& label, float width, const FilledLook& look, bool enabled) {
    // A disabled button still takes up its space but senses only hover, and the return value tests
    // `enabled` once more, so it cannot report a click.
    const ui::Response button = ui::allocate({width, 38}, enabled ? ui::Sense::click : ui::Sense::hover);
    if (enabled) ui::pointing_hand_on_hover(button);
    const Color32 fill = !enabled ? ui::dimmed(look.fill, 0.5f) : button.hovered ? look.hover_fill : look.fill;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(button.min, button.max, ui::imgui(fill), 8);
    ui::paint_box_label(list, button.min, button.max, label, ui::family_font("bold", 14),
                        enabled ? look.ink : ui::dimmed(look.ink, 0.5f), 8);
    return enabled && button.clicked;
}

// "Post" (or "Posting…") on the accent colour; dimmed while it cannot post.
bool post_button(const std::string& label, bool enabled) {
    return filled_button(label, post_button_width(label), accent_look(), enabled);
}

}  // namespace

// The question, answers, duration and checkbox are edited directly in `form`. Closing, posting and
// opening the emoji picker are only reported in the result, for the caller to carry out.
PollRequests poll_editor(const ui::Palette& palette, PollForm& form, bool posting, float width) {
    PollRequests requests;
    // The group makes the whole editor count as one item for the caller's layout.
    ImGui::BeginGroup();
    ImGui::PushItemWidth(width);
    const ui::Response title = ui::label(std::string(i18n::tr("Create a Poll")), ui::family_font("bold", 20), palette.header_primary);
    const ImVec2 close_centre{title.min.x + width - 10, title.min.y + 12};
    // The hit area is a 26 square around a glyph of 15. It is laid over the title's line by
    // position and not allocated, so it does not push the content below down.
    const ui::Response close = ui::interact({close_centre.x - 13, close_centre.y - 13}, {close_centre.x + 13, close_centre.y + 13},
                                            ImGui::GetID("poll_close"), ui::Sense::click);
    ui::paint_icon_glyph(*ImGui::GetWindowDrawList(), close_centre, kCloseGlyph, 15, palette.interactive_normal);
    if (close.clicked) requests.close = true;

    space(20);
    section_heading(palette, i18n::marked("Question"));
    question_field(palette, form.question, width);
    // The 300 is written out here while the field is limited by kPollQuestionLimit, so changing
    // that limit means changing this text as well.
    ui::label(std::to_string(util::utf8_count(form.question)) + " / 300", ui::default_font(12), palette.text_muted);

    space(14);
    section_heading(palette, i18n::marked("Answers"));
    const float frame_width = width - 16;
    for (std::size_t i = 0; i < form.answers.size(); ++i) {
        if (i > 0) space(8);
        poll_answer_row(palette, form.answers[i], i, requests, frame_width);
    }
    // Waits until the loop is done, as removing an answer inside it would shift the list being
    // walked. It precedes the can_add_answer test, so a place just freed brings the add button
    // back in the same frame. `requests.remove` stays set in the result although the removal is
    // done; the caller must not repeat it.
    if (requests.remove) remove_answer(form, *requests.remove);
    if (can_add_answer(form)) {
        space(10);
        add_answer_button(palette, form);
    }

    space(16);
    section_heading(palette, i18n::marked("Duration"));
    // The dropdown works on an int copy that is written back only on a change, so a duration that
    // is not among the choices is kept until the user picks another.
    int hours = static_cast<int>(form.duration_hours);
    std::vector<std::pair<int, std::string>> durations;
    for (auto h : kPollDurations) durations.emplace_back(static_cast<int>(h), std::string(i18n::tr_runtime(duration_label(h))));
    if (ui::select_dropdown(palette, "poll_duration", hours, durations, "", width - 8, ui::OptionLabels::keys, 200.0f).changed)
        form.duration_hours = static_cast<std::uint32_t>(hours);

    space(20);
    // The checkbox at the left, "Post" at the right edge.
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const ui::Response multiple = checkbox(palette, form.allow_multiselect, i18n::marked("Allow Multiple Answers"));
    ImGui::SameLine(0, 0);
    const std::string post_label(posting ? i18n::tr("Posting…") : i18n::tr("Post"));
    // Aligns the button to the right edge: with a width of 400 and a button of 80 it starts at
    // 320. If the checkbox's label ends at 330, it starts at 346 instead, so that the two never
    // overlap.
    ImGui::SetCursorScreenPos({std::max(multiple.max.x + 16, row.x + width - post_button_width(post_label)), row.y});
    if (post_button(post_label, can_post(form, posting))) requests.post = true;
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    return requests;
}

// Splits the width evenly around the gap: 400 gives two buttons of (400 - 12) / 2 = 194, the
// second starting at 206. Both are always enabled, and a flag is true only in the frame of its
// click.
ScheduleButtons schedule_buttons(const ui::Palette& palette, float width) {
    constexpr float kGap = 12;
    const float each = (width - kGap) / 2;
    ScheduleButtons clicked;
    const ImVec2 row = ImGui::GetCursorScreenPos();
    clicked.cancel = filled_button(std::string(i18n::tr("Cancel")), each,
                                   {kAddAnswerFill, kAddAnswerHoverFill, palette.text_normal}, true);
    ImGui::SetCursorScreenPos({row.x + each + kGap, row.y});
    clicked.set = filled_button(std::string(i18n::tr("Set Schedule")), each, accent_look(), true);
    return clicked;
}

namespace {

// Labels and icons are indexed by the numeric value of ComposerAction, so both arrays have to
// follow the enum's order. An action without an entry would be read past the end.
constexpr std::string_view kMenuLabels[] = {i18n::marked("Upload a File"), i18n::marked("Create Thread"),
                                            i18n::marked("Create Poll"), i18n::marked("Use Apps")};
constexpr std::string_view kMenuIcons[] = {"\uE898", "\U000F1003", "\U000F102A", "\U000F102B"};
constexpr std::string_view kScheduleLabel = i18n::marked("Schedule Message");
constexpr std::string_view kScheduleIcon = "\uE823";
// A row: the icon centred 18 in, the label 38 in, the chevron's room at the end.
constexpr float kMenuTextLeft = 38, kMenuChevronRoom = 32, kMenuMinWidth = 185;

ui::FontId menu_font() { return ui::default_font(14); }

}  // namespace

// Measures only the actions on offer, plus the schedule row, which is always there. A widest label
// of 120 gives 38 + 120 + 32 = 190; one of 100 gives 170 and so the minimum of 185. All rows keep
// the chevron's room, though only the schedule row draws one.
float composer_menu_width(std::optional<std::uint64_t> permissions, bool threads_allowed) {
    float widest = ui::measure(std::string(i18n::tr_runtime(kScheduleLabel)), menu_font()).x;
    for (const auto action : composer_menu_actions(permissions, threads_allowed))
        widest = std::max(widest, ui::measure(std::string(i18n::tr_runtime(kMenuLabels[static_cast<int>(action)])),
                                              menu_font()).x);
    return std::max(kMenuMinWidth, std::ceil(kMenuTextLeft + widest + kMenuChevronRoom));
}

// Returns an action only in the frame of its click. The schedule row never shows up in the result;
// it acts through `submenu_open`, which the caller keeps between frames.
std::optional<ComposerAction> composer_menu(const ui::Palette& palette, std::optional<std::uint64_t> permissions,
                                            bool threads_allowed, bool& submenu_open) {
    std::optional<ComposerAction> chosen;
    const float width = composer_menu_width(permissions, threads_allowed);
    const auto row = [&](std::string_view label, std::string_view icon, bool chevron) {
        const ui::Response r = ui::allocate({width, 36}, ui::Sense::click);
        ImDrawList& list = *ImGui::GetWindowDrawList();
        if (r.hovered) list.AddRectFilled(r.min, r.max, ui::imgui(palette.bg_hover), 4);
        const ui::Color32 ink = r.hovered ? palette.header_primary : palette.text_normal;
        ui::paint_icon_glyph(list, {r.min.x + 18, r.center().y}, icon, 18, r.hovered ? palette.header_primary
                                                                                      : palette.interactive_normal);
        ui::paint_text(list, {r.min.x + kMenuTextLeft, r.center().y}, ui::Align2::left_center(),
                       std::string(i18n::tr_runtime(label)), menu_font(), ink);
        if (chevron) ui::paint_icon_glyph(list, {r.max.x - 12, r.center().y}, kChevronGlyph, 10, palette.text_normal);
        ui::pointing_hand_on_hover(r);
        space(2);
        return r;
    };
    // With ImGui's own item spacing at zero, the 2 that each row adds after itself is the only gap
    // between rows.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
    for (const auto action : composer_menu_actions(permissions, threads_allowed)) {
        const auto index = static_cast<int>(action);
        ImGui::PushID(index);
        const ui::Response r = row(kMenuLabels[index], kMenuIcons[index], false);
        ImGui::PopID();
        // Only another menu row closes the submenu. A pointer that has left the rows changes
        // nothing, so it can travel into the submenu without closing it.
        if (r.hovered) submenu_open = false;
        if (r.clicked) chosen = action;
    }
    const ui::Response schedule = row(kScheduleLabel, kScheduleIcon, true);
    // Hovering is enough to open it, and a click does not toggle it shut.
    if (schedule.hovered || schedule.clicked) submenu_open = true;
    ImGui::PopStyleVar();
    return chosen;
}

}  // namespace kestrava::content
