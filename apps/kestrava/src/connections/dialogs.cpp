#include "connections/dialogs.hpp"

#include <utility>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "style/controls.hpp"
#include "style/theme.hpp"
#include "ui/drawn_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/framed_field.hpp"
#include "ui/clipboard.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "util/utf8.hpp"

namespace kestrava::connections {
namespace {

using ui::Color32;

constexpr Color32 kOrange = Color32::from_rgb(0xC4, 0x51, 0x1F);
constexpr Color32 kCopied = Color32::from_rgb(0x24, 0x80, 0x46);
constexpr Color32 kCancelFill{0x13, 0x12, 0x11, 0x1F};

// A filled button's width: its label with 12 on each side, at least `min_width`.
float button_width(const std::string& label, float min_width) {
    return std::max(min_width, ui::measure(label, ui::family_font("medium", 14)).x + 24);
}

bool filled_button(std::string_view id, const std::string& label, Color32 fill, Color32 text, ImVec2 min_size,
                   bool enabled) {
    const auto font = ui::family_font("medium", 14);
    const ImVec2 size{button_width(label, min_size.x), min_size.y};
    const ui::Response r = ui::allocate(size, enabled ? ui::Sense::click : ui::Sense::hover,
                                        ImGui::GetID(id.data(), id.data() + id.size()));
    if (enabled) ui::pointing_hand_on_hover(r);
    auto& list = *ImGui::GetWindowDrawList();
    const float alpha = enabled ? 1.0f : 0.5f;
    list.AddRectFilled(r.min, r.max, ui::imgui(ui::faded(fill, alpha)), 8);
    ui::paint_box_label(list, r.min, r.max, label, font, ui::faded(text, alpha), 8);
    return enabled && r.clicked;
}

void dialog_header(const style::Theme& theme, std::string_view title, std::optional<std::string_view> subtitle) {
    ui::label(std::string(i18n::tr_runtime(title)), ui::family_font("bold", 20), theme.header_primary);
    if (!subtitle) return;
    ImGui::Dummy({1, 8});
    ui::wrapped(std::string(i18n::tr_runtime(*subtitle)), ui::default_font(16), theme.text_muted);
}

// A field's label and the space under it.
void box_label(const style::Theme& theme, std::string_view label, float label_size) {
    ui::label(std::string(i18n::tr_runtime(label)), ui::family_font("medium", label_size), theme.header_primary);
    ImGui::Dummy({1, 8});
}

// A field's label over its rounded box: the box's corners, drawn at the cursor.
std::pair<ImVec2, ImVec2> labelled_box(const style::Theme& theme, std::string_view label, float label_size,
                                       float width, float height, Color32 border) {
    box_label(theme, label, label_size);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max{min.x + width, min.y + height};
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(theme.input_bg), 8);
    list.AddRect(min, max, ui::imgui(border), 8, 0, 1);
    return {min, max};
}

// Submitted: the field lost the keyboard with Enter.
bool text_field(const style::Theme& theme, std::string_view label, std::string& text, std::string_view hint,
                const std::optional<std::string>& error, bool enabled, float width) {
    box_label(theme, label, 16);
    ui::TextEditOptions options;
    options.hint = std::string(hint);
    options.colors.text = theme.text_normal;
    options.colors.hint = theme.text_muted;
    options.colors.caret = theme.header_primary;
    const std::string salt = "conn_field" + std::string(label);
    if (enabled && text.empty()) ui::focus_text_edit(ImGui::GetID(salt.c_str()));
    ImGui::BeginDisabled(!enabled);
    const auto framed = ui::framed_field(salt, text, options,
                                         {.width = width,
                                          .height = 44,
                                          .padding = {12, 11},
                                          .fill = ui::imgui(theme.input_bg),
                                          .border = {.colour = ui::imgui(error ? theme.danger : style::control_colours(theme).outline)}});
    const auto& out = framed.edit;
    ImGui::EndDisabled();
    ImGui::SetCursorScreenPos({framed.min.x, framed.max.y});
    ImGui::Dummy({width, 0});
    if (error) {
        ImGui::Dummy({1, 8});
        ui::wrapped(*error, ui::default_font(14), theme.danger);
    }
    return enabled && out.submitted;
}

struct RowClicks {
    bool cancel = false;
    bool primary = false;
};
// Cancel, then the primary button at the right end.
RowClicks button_row(const style::Theme& theme, std::string_view cancel, std::string_view primary, bool enabled,
                     bool busy, float width) {
    RowClicks clicks;
    const std::string primary_label = busy ? std::string("…") : std::string(i18n::tr_runtime(primary));
    const std::string cancel_label(i18n::tr_runtime(cancel));
    const float primary_width = button_width(primary_label, 96);
    const float cancel_width = button_width(cancel_label, 96);
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGui::SetCursorScreenPos({start.x + width - primary_width - 8 - cancel_width, start.y});
    clicks.cancel = filled_button("conn_cancel", cancel_label, kCancelFill, theme.header_primary, {96, 38}, true);
    ImGui::SetCursorScreenPos({start.x + width - primary_width, start.y});
    clicks.primary = filled_button("conn_primary", primary_label, kOrange, Color32::white(), {96, 38}, enabled && !busy);
    ImGui::SetCursorScreenPos({start.x, start.y + 38});
    ImGui::Dummy({width, 0});
    return clicks;
}

void copy_field(const style::Theme& theme, std::string_view label, const std::string& value, float width) {
    const auto [min, max] = labelled_box(theme, label, 14, width, 40, theme.border);
    auto& list = *ImGui::GetWindowDrawList();
    const std::string key = "conn_copied" + value;
    const ImGuiID id = ImGui::GetID(key.c_str());
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const float stored = storage.GetFloat(id, -1000.0f);
    const double now = ImGui::GetTime();
    const bool copied = still_copied(stored < 0 ? std::nullopt : std::optional<double>(stored), now);
    const std::string button_label(copied ? i18n::tr("Copied") : i18n::tr("Copy"));
    const auto font = ui::family_font("medium", 14);
    const float button_width = std::max(64.0f, ui::measure(button_label, font).x + 20);
    const ImVec2 button_min{max.x - 12 - button_width, min.y + 4};
    const ui::Response button = ui::interact(button_min, {max.x - 12, max.y - 4}, id, ui::Sense::click);
    ui::pointing_hand_on_hover(button);
    list.AddRectFilled(button.min, button.max, ui::imgui(copied ? kCopied : kOrange), 8);
    ui::paint_box_label(list, button.min, button.max, button_label, font, Color32::white(), 6);
    if (button.clicked) {
        ui::clipboard::set_text(value);
        storage.SetFloat(id, static_cast<float>(now));
    }
    const auto shown = ui::layout_one_row(value, ui::default_font(16), theme.text_normal, button_min.x - min.x - 20);
    const ui::PaintedBox field(min, {button_min.x, max.y});
    const ImVec4 at = ui::paint_galley_at(list, {min.x + 12, min.y + 20}, ui::Align2::left_center(), shown);
    ui::whole_text_tooltip_if_cut(shown, at);
    ImGui::Dummy({width, 40});
}

void note(const style::Theme& theme, const std::string& text, bool error, float width) {
    const auto galley = ui::layout(text, ui::default_font(14), theme.text_normal, width - 24);
    const ImVec2 min = ImGui::GetCursorScreenPos();
    const ImVec2 max{min.x + width, min.y + ui::galley_size(*galley).y + 20};
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(min, max, ui::imgui(error ? Color32{0x16, 0x06, 0x07, 0x1A} : Color32{0x14, 0x08, 0x03, 0x1A}), 8);
    list.AddRect(min, max, ui::imgui(error ? theme.danger : kOrange), 8, 0, 1);
    ui::paint_galley(list, {min.x + 12, min.y + 10}, galley);
    ImGui::Dummy({width, max.y - min.y});
}

}  // namespace

bool still_copied(std::optional<double> copied_at, double now) { return copied_at && now - *copied_at < 2.0; }

UnlinkReport unlink_dialog(const style::Theme& theme, std::string_view platform, float width) {
    ui::label(i18n::tr_args("Unlink {platform}", {{"platform", std::string(platform)}}), ui::family_font("bold", 20),
              theme.header_primary);
    ImGui::Dummy({1, 8});
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ui::wrapped(i18n::tr_args("You will no longer be able to access features of the \"{platform}\" connection on your "
                              "Discord account. You will also be removed from servers that require it.",
                              {{"platform", std::string(platform)}}),
                ui::default_font(16), theme.text_muted);
    ImGui::PopTextWrapPos();
    ImGui::Dummy({1, 24});
    const auto clicks = button_row(theme, i18n::marked("Cancel"), i18n::marked("Unlink"), true, false, width);
    return {clicks.cancel, clicks.primary};
}

HandleReport handle_dialog(const style::Theme& theme, std::string& handle, const std::optional<std::string>& error,
                           bool busy, bool valid, float width) {
    dialog_header(theme, i18n::marked("Connect your Bluesky Account"),
                  i18n::marked("Verify your Bluesky account and show it off on your profile!"));
    ImGui::Dummy({1, 20});
    const bool entered = text_field(theme, i18n::marked("Handle"), handle, "name.bsky.social", error, !busy, width);
    ImGui::Dummy({1, 24});
    const auto clicks = button_row(theme, i18n::marked("Cancel"), i18n::marked("Next"), valid, busy, width);
    return {clicks.cancel, valid && !busy && (entered || clicks.primary)};
}

DomainReport domain_dialog(const style::Theme& theme, std::string& domain, const std::optional<std::string>& proof,
                           bool use_https, const std::optional<std::string>& error, bool busy, float width) {
    DomainReport report;
    if (!proof) {
        dialog_header(theme, i18n::marked("Connect your Domain"),
                      i18n::marked("Verify ownership of your domain and show it off on your profile!"));
        ImGui::Dummy({1, 20});
        const bool entered = text_field(theme, i18n::marked("Domain"), domain, "example.com", error, !busy, width);
        ImGui::Dummy({1, 24});
        const auto clicks = button_row(theme, i18n::marked("Cancel"), i18n::marked("Next"), true, busy, width);
        report.cancel = clicks.cancel;
        report.submit = !busy && (entered || clicks.primary);
        return report;
    }
    const std::string d(util::trim_white_space(domain));
    dialog_header(theme, i18n::marked("Connect your Domain"), std::nullopt);
    if (error) {
        ImGui::Dummy({1, 12});
        note(theme, *error, true, width);
    }
    ImGui::Dummy({1, 20});
    const auto line = [&](std::string_view text) {
        ui::wrapped(std::string(i18n::tr_runtime(text)), ui::default_font(16), theme.text_normal);
    };
    if (!use_https) {
        line(i18n::marked("1.  Sign in to your domain name provider"));
        ImGui::Dummy({1, 8});
        line(i18n::marked("2.  Create a new DNS record:"));
        ImGui::Dummy({1, 12});
        copy_field(theme, i18n::marked("Name"), "_discord." + d, width);
        ImGui::Dummy({1, 12});
        copy_field(theme, i18n::marked("Type"), "TXT", width);
        ImGui::Dummy({1, 12});
        copy_field(theme, i18n::marked("Content"), *proof, width);
        ImGui::Dummy({1, 16});
        note(theme, std::string(i18n::tr("It may take a few minutes for the DNS record to propagate.")), false, width);
    } else {
        line(i18n::marked("Create a new file on your website:"));
        ImGui::Dummy({1, 12});
        copy_field(theme, i18n::marked("Name"), "https://" + d + "/.well-known/discord", width);
        ImGui::Dummy({1, 12});
        copy_field(theme, i18n::marked("Content"), *proof, width);
    }
    ImGui::Dummy({1, 24});
    const ImVec2 row = ImGui::GetCursorScreenPos();
    const std::string switch_label(use_https ? i18n::tr("Verify using DNS") : i18n::tr("Verify using HTTPS"));
    const ui::Response link = ui::allocate(ui::measure(switch_label, ui::family_font("medium", 14)), ui::Sense::click,
                                           ImGui::GetID("conn_method"));
    ui::pointing_hand_on_hover(link);
    ui::paint_text(*ImGui::GetWindowDrawList(), link.min, ui::Align2::left_top(), switch_label,
                   ui::family_font("medium", 14), theme.text_link);
    report.switch_method = link.clicked;
    // The button ends at the right edge however long the language's word is.
    const std::string verify_label = busy ? std::string("…") : std::string(i18n::tr("Verify"));
    ImGui::SetCursorScreenPos({row.x + width - button_width(verify_label, 96), row.y});
    report.submit = filled_button("conn_verify", verify_label, kOrange, Color32::white(), {96, 38}, !busy);
    return report;
}

}  // namespace kestrava::connections
