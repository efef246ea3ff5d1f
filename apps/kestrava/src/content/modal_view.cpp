#include "content/modal_view.hpp"

#include <algorithm>
#include <cmath>

#include <imgui/imgui_internal.h>

#include "content/component_rules.hpp"
#include "i18n/i18n.hpp"
#include "i18n/sentence_pieces.hpp"
#include "ui/fitted_text.hpp"
#include "ui/framed_field.hpp"
#include "ui/buttons.hpp"
#include "ui/card.hpp"
#include "ui/cursor.hpp"
#include "ui/emoji_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/svg_image.hpp"
#include "ui/scroll_area.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "util/overloaded.hpp"
#include "ui/flow.hpp"

namespace kestrava::content {
namespace {

using ondrel::Color32;

constexpr Color32 kModalAccent = Color32::from_rgb(196, 81, 31);
constexpr std::string_view kChevronDownGlyph = "\uE70D";

using ui::space;

void header(const ui::Palette& p, const FieldHeader& h) {
    ui::label(h.label + (h.required ? " *" : ""), ui::family_font("medium", 16), p.header_primary);
    if (h.description && !h.description->empty()) {
        space(4);
        ui::wrapped(*h.description, ui::default_font(14), p.text_muted);
    }
    space(8);
}

bool text_input(const ui::Palette& p, std::size_t index, TextInputField& f, bool& focus_request, bool disabled) {
    header(p, f.header);
    ui::TextEditOptions options;
    options.multiline = f.paragraph;
    options.min_rows = f.paragraph ? 4 : 1;
    options.hint = f.placeholder;
    options.char_limit = f.max_length;
    options.colors.text = disabled ? p.text_muted : p.text_normal;
    options.colors.hint = p.text_muted;
    options.colors.caret = p.header_primary;
    ImGui::PushID(static_cast<int>(index));
    std::string value = f.value;
    // The outline stands 6 and 4 points outside the text.
    const ImVec2 pad{6, 4};
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = ui::available_width();
    ImGui::SetCursorScreenPos({at.x - pad.x, at.y - pad.y});
    const auto out = ui::framed_field("bot_modal_field", value, options,
                                      {.width = width + 2 * pad.x,
                                       .padding = pad,
                                       .rounding = 6,
                                       .border = {.colour = ui::imgui(p.controls.outline)},
                                       .focus = {.colour = ui::imgui(kModalAccent), .over = false}})
                         .edit;
    ImGui::SetCursorScreenPos({at.x, out.response.max.y});
    ImGui::Dummy({out.response.width(), 0});
    if (!disabled) f.value = std::move(value);
    if (focus_request) {
        ui::focus_text_edit(out.response.id);
        focus_request = false;
    }
    ImGui::PopID();
    return out.submitted && !f.paragraph && !disabled;
}

void string_select(const ui::Palette& p, std::size_t index, StringSelectField& f, bool disabled) {
    header(p, f.header);
    ImGui::PushID(static_cast<int>(index));
    const ui::Response box = ui::allocate({ui::available_width(), 40}, disabled ? ui::Sense::hover : ui::Sense::click);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(box.min, box.max, ui::imgui(Color32{0, 0, 0, 31}), 8);
    list.AddRect(box.min, box.max, ui::imgui(f.open ? kModalAccent : Color32{32, 30, 29, 51}), 8);
    const bool nothing = f.selected.empty();
    ui::paint_text(list, {box.min.x + 12, box.center().y}, ui::Align2::left_center(), select_box_text(f),
                   ui::family_font("medium", 16), nothing ? p.text_muted : p.text_normal);
    ui::paint_icon_glyph(list, {box.max.x - 17, box.center().y}, kChevronDownGlyph, 11, p.interactive_normal);
    ui::pointing_hand_on_hover(box);
    if (box.clicked) f.open = !f.open;
    if (f.open) {
        const float rows = std::min(200.0f, static_cast<float>(f.options.size()) * 44.0f);
        ImGui::BeginChild("bot_modal_options", {ui::available_width(), rows});
        for (const auto& option : f.options) {
            ImGui::PushID(option.value.c_str());
            const ui::Response row = ui::allocate({ui::available_width(), option.description ? 44.0f : 32.0f}, ui::Sense::click);
            ImGui::PopID();
            ImDrawList& rows_list = *ImGui::GetWindowDrawList();
            if (row.hovered) rows_list.AddRectFilled(row.min, row.max, ui::imgui(p.bg_hover), 4);
            ui::pointing_hand_on_hover(row);
            ui::paint_text(rows_list, {row.min.x + 8, row.min.y + 16}, ui::Align2::left_center(), option.label,
                           ui::default_font(14), p.header_primary);
            if (option.description) {
                ui::paint_text(rows_list, {row.min.x + 8, row.min.y + 34}, ui::Align2::left_center(), *option.description,
                               ui::default_font(12), p.text_muted);
            }
            const bool chosen = std::find(f.selected.begin(), f.selected.end(), option.value) != f.selected.end();
            if (chosen) ui::paint_check_mark(rows_list, {row.max.x - 16, row.center().y}, kModalAccent);
            if (row.clicked && !disabled) click_option(f, option.value);
        }
        ImGui::EndChild();
    }
    ImGui::PopID();
}

constexpr std::string_view kChosenFileGlyph = "\uE8A5";
constexpr float kDropAreaHeight = 96, kDropIconSize = 20;

// One chosen file: its glyph, its name and "Remove"; true when "Remove" was clicked.
bool file_row(const ui::Palette& p, std::string_view path, bool large) {
    const float height = large ? 32 : 24, name_size = large ? 16 : 12;
    const ui::Response row = ui::allocate({ui::available_width(), height}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    ui::paint_icon_glyph(list, {row.min.x + height / 2, row.center().y}, kChosenFileGlyph, name_size, p.interactive_normal);
    const std::string remove(i18n::tr("Remove"));
    const ui::FontId remove_font = ui::family_font("medium", large ? 14 : 12);
    const ImVec2 remove_size = ui::measure(remove, remove_font);
    const ImVec2 remove_min{row.max.x - remove_size.x - 12, row.min.y + 2};
    const ui::Response button = ui::interact(remove_min, {row.max.x, row.max.y - 2}, ImGui::GetID("file_remove"),
                                             ui::Sense::click);
    if (button.hovered) list.AddRectFilled(button.min, button.max, ui::imgui(p.bg_hover), 4);
    ui::paint_box_label(list, button.min, button.max, remove, remove_font, button.hovered ? p.danger : p.text_muted, 4);
    ui::pointing_hand_on_hover(button);
    const float name_left = row.min.x + height + 4;
    ImGui::PushClipRect({name_left, row.min.y}, {remove_min.x - 8, row.max.y}, true);
    ui::paint_text(list, {name_left, row.center().y}, ui::Align2::left_center(), file_name(path),
                   ui::default_font(name_size), p.text_normal);
    ImGui::PopClipRect();
    return button.clicked;
}

// "Drop files here or browse" centred on `centre`, "browse" a link; true when it was clicked.
bool browse_line(const ui::Palette& p, ImVec2 centre, const FileUploadField& f) {
    const ui::FontId font = ui::default_font(16);
    const auto pieces = i18n::sentence_pieces(
        f.max_files == 1 ? i18n::marked("Drop file here or {browse}") : i18n::marked("Drop files here or {browse}"),
        {{"browse", std::string(i18n::tr("browse")), true}});
    float width = 0;
    for (const auto& piece : pieces) width += ui::measure(piece.text, font).x;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    float x = centre.x - width / 2;
    bool clicked = false;
    for (const auto& piece : pieces) {
        const ImVec2 size = ui::measure(piece.text, font);
        if (!piece.bold) {
            ui::paint_text(list, {x, centre.y}, ui::Align2::left_center(), piece.text, font, p.text_normal);
            x += size.x;
            continue;
        }
        const ui::Response link = ui::interact({x, centre.y - size.y / 2}, {x + size.x, centre.y + size.y / 2},
                                               ImGui::GetID("bot_modal_browse"), ui::Sense::click);
        ui::paint_text(list, {x, centre.y}, ui::Align2::left_center(), piece.text, font, p.text_link);
        if (link.hovered) list.AddLine({link.min.x, link.max.y}, {link.max.x, link.max.y}, ui::imgui(p.text_link), 1);
        ui::pointing_hand_on_hover(link);
        clicked = link.clicked;
        x += size.x;
    }
    return clicked;
}

// The framed area files are dropped on or browsed from; true when "browse" was clicked.
bool drop_area(const ui::Palette& p, const FileUploadField& f, bool highlighted, bool disabled) {
    const ui::Response area = ui::allocate({ui::available_width(), kDropAreaHeight}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRect(area.min, area.max, ui::imgui(highlighted ? kModalAccent : p.border), 8, 0, highlighted ? 2.0f : 1.0f);
    const bool full = f.files.size() >= f.max_files;
    const bool two_lines = full && !highlighted;
    const float content = kDropIconSize + 8 + 20 + (two_lines ? 20 : 0);
    const float top = area.center().y - content / 2;
    const float cx = area.center().x;
    ui::paint_tinted_icon(list, full && !highlighted ? "circle-check" : "file-up", p.interactive_normal,
                          {cx - kDropIconSize / 2, top}, {cx + kDropIconSize / 2, top + kDropIconSize});
    const ImVec2 line{cx, top + kDropIconSize + 8 + 10};
    // A line of the area centred at `y`, cut to the area's width.
    const auto area_line = [&](std::string_view text, float y, float size, ui::Color32 colour) {
        ui::paint_box_label(list, {area.min.x, y - 10}, {area.max.x, y + 10}, std::string(text), ui::default_font(size),
                            colour);
    };
    if (highlighted) {
        area_line(i18n::tr("Drop here to upload"), line.y, 16, p.header_primary);
        return false;
    }
    if (!full) return browse_line(p, line, f) && !disabled;
    area_line(i18n::tr("File upload limit reached"), line.y, 16, p.header_primary);
    area_line(i18n::tr("Remove some files to upload new ones."), line.y + 20, 14, p.text_muted);
    return false;
}

// Lists the chosen files, each with its "Remove"; a removal clears the error.
void chosen_files(const ui::Palette& p, FileUploadField& f, bool large, bool disabled) {
    for (std::size_t i = 0; i < f.files.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        const bool removed = file_row(p, f.files[i], large) && !disabled;
        ImGui::PopID();
        if (removed) {
            f.files.erase(f.files.begin() + static_cast<std::ptrdiff_t>(i));
            f.error.reset();
            return;
        }
    }
}

// True when "browse" was clicked to choose files.
bool file_field(const ui::Palette& p, FileUploadField& f, bool highlighted, bool disabled) {
    header(p, f.header);
    space(24);
    // A field for one file that holds it shows that file in place of the area.
    const bool single_chosen = f.max_files == 1 && f.files.size() == 1 && !highlighted;
    bool browse = false;
    if (single_chosen)
        chosen_files(p, f, true, disabled);
    else
        browse = drop_area(p, f, highlighted, disabled);
    space(4);
    ui::wrapped(upload_hint(f), ui::default_font(12), p.text_muted);
    if (!single_chosen) chosen_files(p, f, false, disabled);
    if (f.error) {
        space(8);
        ui::wrapped(*f.error, ui::default_font(14), p.danger);
    }
    return browse;
}

}  // namespace

FieldOutcome modal_field(const ui::Palette& palette, std::size_t index, ModalField& field, bool& focus_request,
                         bool disabled, bool highlighted) {
    return std::visit(util::Overloaded{
                          [&](TextInputField& f) {
                              return FieldOutcome{.submit = text_input(palette, index, f, focus_request, disabled)};
                          },
                          [&](StringSelectField& f) {
                              string_select(palette, index, f, disabled);
                              return FieldOutcome{};
                          },
                          [&](FileUploadField& f) {
                              return FieldOutcome{.browse = file_field(palette, f, highlighted, disabled)};
                          },
                          [&](TextDisplayField& f) {
                              ui::wrapped(f.text, ui::default_font(16), palette.text_normal);
                              return FieldOutcome{};
                          },
                      },
                      field);
}

ui::LayoutJob form_warning_job(std::string_view application_name, Color32 colour, float width) {
    ui::LayoutJob job;
    job.wrap.max_width = width;
    const auto piece = [&](std::string_view text, const ui::FontId& font) {
        if (text.empty()) return;
        auto format = ondrel::text::text_layout_types::TextFormat::simple(font, colour);
        format.line_height = 18.0f;
        job.append(text, 0.0f, format);
    };
    for (const auto& part : i18n::sentence_pieces(
             i18n::marked("This form will be submitted to {name}. Do not share passwords or other sensitive information."),
             {{"name", std::string(application_name), true}}))
        piece(part.text, part.bold ? ui::family_font("bold", 14) : ui::default_font(14));
    return job;
}

void form_warning_text(const ui::Palette& palette, std::string_view application_name, float width) {
    ui::galley_widget(ui::layout_job(form_warning_job(application_name, palette.header_primary, width)));
}

void form_warning_icon() {
    const ui::Response cell = ui::allocate({24, 18}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 c{cell.min.x + 8, cell.center().y};
    list.AddTriangleFilled({c.x, c.y - 7}, {c.x + 8, c.y + 6.5f}, {c.x - 8, c.y + 6.5f},
                           ui::imgui(Color32::from_rgb(240, 178, 50)));
    ui::paint_text(list, {c.x, c.y + 1.5f}, ui::Align2::center_center(), std::string(i18n::verbatim("!")),
                   ui::family_font("bold", 10), Color32::from_rgb(40, 30, 0));
}

void form_warning_row(const ui::Palette& palette, std::string_view application_name, float width) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, ImGui::GetStyle().ItemSpacing.y});
    form_warning_icon();
    ImGui::SameLine();
    form_warning_text(palette, application_name, width - 24);
    ImGui::PopStyleVar();
}

namespace {

constexpr float kTitleBar = 32.0f;
constexpr std::string_view kModalCloseGlyph = "\uE711";

// The title bar: the application's icon, the title and the close button
// reaching into the frame's margin; whether the close button was clicked.
bool title_bar(const ui::Palette& palette, const ApplicationModal& modal, float width) {
    const ui::Response bar = ui::allocate({width, kTitleBar}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float middle = bar.center().y;
    float title_x = bar.min.x;
    if (modal.icon_url) {
        ui::paint_image_cover(list, {bar.min.x, middle - 12}, {bar.min.x + 24, middle + 12}, *modal.icon_url, 12.0f);
        title_x += 36;
    }
    list.PushClipRect({title_x, bar.min.y}, {bar.max.x - 44, bar.max.y}, true);
    ui::paint_text_with_emoji(list, modal.title, ui::family_font("bold", 24), palette.header_primary, title_x, middle);
    list.PopClipRect();
    const ImVec2 centre{bar.max.x - 4, bar.min.y + 4};
    const ImRect clip(list.GetClipRectMin(), list.GetClipRectMax());
    ImRect square({centre.x - 20, centre.y - 20}, {centre.x + 20, centre.y + 20});
    square.ClipWithFull(clip);
    const ui::Response close = ui::interact(square.Min, square.Max, ImGui::GetID("bot_modal_close"), ui::Sense::click);
    if (close.hovered) list.AddRectFilled(square.Min, square.Max, ui::imgui(palette.bg_hover), 8.0f);
    ui::pointing_hand_on_hover(close);
    ui::paint_icon_glyph(list, centre, kModalCloseGlyph, 16, close.hovered ? palette.header_primary : palette.interactive_normal);
    return close.clicked;
}

}  // namespace

ModalButtons app_modal_buttons(bool valid, bool busy, float width) {
    ModalButtons clicks;
    const float button = (width - 8) / 2;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ui::Response cancel = ui::interact(at, {at.x + button, at.y + 40}, ImGui::GetID("bot_modal_cancel"), ui::Sense::click);
    const Color32 grey = ui::with_alpha(Color32::from_rgb(143, 150, 158), cancel.hovered ? 51 : 31);
    list.AddRectFilled(cancel.min, cancel.max, ui::imgui(grey), 8.0f);
    list.AddRect(cancel.min, cancel.max, ui::imgui(Color32{0x06, 0x06, 0x06, 0x0A}), 8.0f);
    ui::paint_box_label(list, cancel.min, cancel.max, std::string(i18n::tr("Cancel")), ui::family_font("medium", 16),
                        Color32{0xFB, 0xFB, 0xFB, 0xFF});
    ui::pointing_hand_on_hover(cancel);
    clicks.cancel = cancel.clicked;

    const bool enabled = valid && !busy;
    const ImVec2 submit_at{at.x + button + 8, at.y};
    const ui::Response submit = ui::interact(submit_at, {submit_at.x + button, at.y + 40}, ImGui::GetID("bot_modal_submit"),
                                             enabled ? ui::Sense::click : ui::Sense::hover);
    Color32 fill = enabled && submit.hovered ? Color32::from_rgb(169, 69, 25) : kModalAccent;
    if (!enabled && !busy) fill = ui::faded(fill, 0.5f);
    list.AddRectFilled(submit.min, submit.max, ui::imgui(fill), 8.0f);
    list.AddRect(submit.min, submit.max, ui::imgui(Color32{0x14, 0x14, 0x14, 0x14}), 8.0f);
    if (busy) loading_dots(submit.center(), Color32::white());
    else
        ui::paint_box_label(list, submit.min, submit.max, std::string(i18n::tr("Submit")), ui::family_font("medium", 16),
                            enabled ? Color32::white() : ui::with_alpha(Color32::white(), 0x99));
    if (submit.hovered) ui::set_cursor(enabled ? ui::CursorIcon::pointing_hand : ui::CursorIcon::not_allowed);
    clicks.submit = enabled && submit.clicked;
    ImGui::Dummy({width, 40});
    return clicks;
}

float modal_fields_height(float screen_height) { return std::max(screen_height - 280.0f, 160.0f); }

ModalChoice app_modal(const ui::Palette& palette, ApplicationModal& modal, float width, float fields_height) {
    ModalChoice choice;
    // Every field takes the form's width, whatever the window around it.
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    const float content_right = window.ContentRegionRect.Max.x;
    window.ContentRegionRect.Max.x = std::min(content_right, window.DC.CursorPos.x + width);
    ImGui::BeginGroup();
    choice.cancel = title_bar(palette, modal, width);
    space(24);
    const bool disabled = modal.submission_nonce.has_value();
    bool submit = false;
    const auto fields = [&](float fields_width) {
        ImGui::PushItemWidth(fields_width);
        // The notice of where the form goes comes first, in its own frame.
        ui::framed_card({.fill = Color32{0, 0, 0, 0}, .margin_x = 12, .margin_y = 12, .rounding = 8}, fields_width,
                        [&](float inner) { form_warning_row(palette, modal.application_name, inner); });
        space(16);
        for (std::size_t i = 0; i < modal.fields.size(); ++i) {
            if (i > 0) space(24);
            ImGui::PushID(static_cast<int>(i));
            const FieldOutcome field =
                modal_field(palette, i, modal.fields[i], modal.focus_request, disabled, modal.highlighted_field == i);
            ImGui::PopID();
            submit |= field.submit;
            if (field.browse) choice.browse = i;
        }
        if (modal.error) {
            space(12);
            ui::wrapped(*modal.error, ui::default_font(14), palette.danger);
        }
        ImGui::PopItemWidth();
    };
    if (std::isinf(fields_height)) {
        fields(width);
    } else {
        ui::ScrollAreaOptions scrolled;
        scrolled.max_height = fields_height;
        scrolled.width = width;
        ui::scroll_area("bot_modal_fields", scrolled, [&] {
            fields(std::min(width, ImGui::GetCurrentWindow()->ContentRegionRect.GetWidth()));
        });
    }
    space(24);
    const bool valid = modal_complete(modal);
    const ModalButtons buttons = app_modal_buttons(valid, disabled, width);
    choice.cancel = choice.cancel || buttons.cancel;
    choice.submit = valid && !disabled && (buttons.submit || submit);
    ImGui::EndGroup();
    window.ContentRegionRect.Max.x = content_right;
    return choice;
}

}  // namespace kestrava::content
