#include "content/modal_view.hpp"

#include <algorithm>

#include <imgui/imgui_internal.h>

#include "content/component_rules.hpp"
#include "i18n/i18n.hpp"
#include "ui/buttons.hpp"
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
    const auto out = ui::text_edit("bot_modal_field", value, options);
    const ImVec2 pad{6, 4};
    ImGui::GetWindowDrawList()->AddRect({out.response.min.x - pad.x, out.response.min.y - pad.y},
                                        {out.response.max.x + pad.x, out.response.max.y + pad.y},
                                        ui::imgui(out.response.has_focus ? kModalAccent : p.border), 6);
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

// True when the drop area was clicked to browse for files.
bool file_field(const ui::Palette& p, FileUploadField& f, bool highlighted, bool disabled) {
    header(p, f.header);
    space(24);
    const bool room = f.files.size() < f.max_files && !disabled;
    const ui::Response area = ui::allocate({ui::available_width(), 72}, room ? ui::Sense::click : ui::Sense::hover);
    if (room) ui::pointing_hand_on_hover(area);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRect(area.min, area.max, ui::imgui(highlighted ? kModalAccent : p.border), 8, 0, highlighted ? 2.0f : 1.0f);
    std::string line;
    if (highlighted) {
        line = i18n::tr("Drop here to upload");
    } else if (f.files.size() < f.max_files) {
        line = i18n::tr_args("Drop {what} here or browse",
                             {{"what", f.max_files == 1 ? i18n::tr("file") : i18n::tr("files")}});
    } else {
        line = i18n::tr("File upload limit reached");
    }
    ui::paint_text(list, area.center(), ui::Align2::center_center(), line, ui::default_font(16), p.text_normal);
    space(4);
    ui::wrapped(upload_hint(f), ui::default_font(12), p.text_muted);
    for (std::size_t i = 0; i < f.files.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        ui::label(file_name(f.files[i]), ui::default_font(14), p.text_normal);
        ImGui::SameLine();
        if (ui::button(p, ui::ButtonKind::secondary, i18n::tr("Remove")).clicked) {
            f.files.erase(f.files.begin() + static_cast<std::ptrdiff_t>(i));
            f.error.reset();
            ImGui::PopID();
            break;
        }
        ImGui::PopID();
    }
    if (f.error) {
        space(8);
        ui::wrapped(*f.error, ui::default_font(14), p.danger);
    }
    return room && area.clicked;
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
    piece(i18n::tr("This form will be submitted to "), ui::default_font(14));
    piece(application_name, ui::family_font("bold", 14));
    piece(i18n::tr(". Do not share passwords or other sensitive information."), ui::default_font(14));
    return job;
}

void form_warning_text(const ui::Palette& palette, std::string_view application_name, float width) {
    ui::galley_widget(ui::layout_job(form_warning_job(application_name, palette.header_primary, width)));
}

ModalChoice modal_window(const ui::Palette& palette, ApplicationModal& modal, float width) {
    ModalChoice choice;
    // Every field takes the form's width, whatever the window around it.
    ImGuiWindow& window = *ImGui::GetCurrentWindow();
    const float content_right = window.ContentRegionRect.Max.x;
    window.ContentRegionRect.Max.x = std::min(content_right, window.DC.CursorPos.x + width);
    ImGui::BeginGroup();
    ImGui::PushItemWidth(width);
    ui::label(modal.title, ui::family_font("bold", 20), palette.header_primary);
    space(4);
    ui::label(modal.application_name, ui::default_font(14), palette.text_muted);
    space(16);
    const bool disabled = modal.submission_nonce.has_value();
    bool submit = false;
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
    space(20);
    form_warning_text(palette, modal.application_name, width);
    space(16);
    choice.cancel = ui::button(palette, ui::ButtonKind::secondary, i18n::tr("Cancel")).clicked;
    ImGui::SameLine();
    const bool ready = modal_complete(modal) && !disabled;
    const ui::Response send = ui::button(palette, ui::ButtonKind::primary, disabled ? "   " : i18n::tr("Submit"), ready);
    if (disabled) loading_dots(send.center(), Color32::white());
    choice.submit = ready && (send.clicked || submit);
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    window.ContentRegionRect.Max.x = content_right;
    return choice;
}

}  // namespace kestrava::content
