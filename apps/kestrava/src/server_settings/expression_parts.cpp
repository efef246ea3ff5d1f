#include "server_settings/expression_parts.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "server_settings/dialogs.hpp"
#include "server_settings/rules.hpp"
#include "ui/buttons.hpp"
#include "ui/text_edit.hpp"
#include "ui/colors.hpp"
#include "ui/glyphs.hpp"
#include "ui/settings_rows.hpp"
#include "ui/tooltip.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "util/utf8.hpp"

namespace kestrava::server_settings {

std::string name_from_file(std::string_view file_name, std::size_t most) {
    const std::string stem = std::filesystem::path(std::string(file_name)).stem().string();
    const std::string name(util::utf8_prefix(trimmed(stem), most));
    return trimmed_length(name) < 2 ? std::string() : trimmed(name);
}

void propose_name(std::string& name, std::string proposed) {
    if (trimmed_length(name) == 0 && !proposed.empty()) name = std::move(proposed);
}

std::expected<std::shared_ptr<std::vector<std::uint8_t>>, std::string> read_upload_bytes(const std::filesystem::path& path,
                                                                                         std::size_t limit) {
    const auto too_big = [&] {
        return std::unexpected(i18n::tr_args("That file is too big (the limit is {kb} KB).", {{"kb", std::to_string(limit / 1024)}}));
    };
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (!error && size > limit) return too_big();
    std::ifstream in(path, std::ios::binary);
    if (error || !in)
        return std::unexpected(i18n::tr_args("Couldn't read the file: {e}",
                                             {{"e", error ? error.message() : std::string("cannot open")}}));
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (bytes->size() > limit) return too_big();  // grew since its size was read
    return bytes;
}

std::expected<UploadFile, std::string> read_upload_file(const std::filesystem::path& path, Sniffer sniff,
                                                        std::string_view type_error) {
    auto bytes = read_upload_bytes(path, kUploadFileLimit);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    const auto type = sniff(**bytes);
    if (!type) return std::unexpected(std::string(i18n::tr_runtime(type_error)));
    std::string name = path.filename().string();
    if (name.empty()) name = "upload." + std::string(type->extension);
    return UploadFile{.name = std::move(name), .bytes = std::move(*bytes), .media_type = std::string(type->media_type),
                      .preview_key = {}};
}

std::optional<bool> delete_expression_dialog(const PageView& view, std::string_view title, const std::string& name) {
    return confirm_dialog(view.theme, {.title = title, .confirm_label = i18n::marked("Delete"), .kind = ui::ButtonKind::danger},
                          [&](float) {
                              ui::wrapped(i18n::tr_args("Are you sure you want to delete {name}? This can't be undone.",
                                                        {{"name", name}}),
                                          ui::default_font(15), view.theme.text_normal);
                          });
}

bool expression_delete_button(const PageView& view, std::string_view id, ImVec2 centre, bool row_hovered, bool busy) {
    const ImVec2 after = ImGui::GetCursorScreenPos();
    if (busy) {
        ImGui::SetCursorScreenPos({centre.x - 7, centre.y - 7});
        ui::settings::loading_spinner(view.theme, 14, false);
        ImGui::SetCursorScreenPos(after);
        return false;
    }
    ImGui::SetCursorScreenPos({centre.x - 12, centre.y - 12});
    const ui::Response button = ui::allocate({24, 24}, ui::Sense::click, ImGui::GetID(id.data(), id.data() + id.size()));
    ImGui::SetCursorScreenPos(after);
    if (!row_hovered && !button.hovered) return false;
    auto& list = *ImGui::GetWindowDrawList();
    list.AddCircleFilled(centre, 12, button.hovered ? ui::imgui(view.theme.danger) : IM_COL32(128, 128, 128, 60), 20);
    ui::paint_icon_glyph(list, centre, "\uE711", 10, button.hovered ? ui::Color32::white() : view.theme.danger);
    ui::pointing_hand_on_hover(button);
    ui::tooltip_text_on_hover(button, std::string(i18n::tr("Delete")));
    return button.clicked;
}

void slots_header(const PageView& view, int level, std::size_t count, std::uint32_t slots) {
    const std::uint32_t free = count >= slots ? 0 : slots - static_cast<std::uint32_t>(count);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float width = std::min(view.width, ui::available_width());
    ui::allocate({width, 24}, ui::Sense::hover);
    auto& list = *ImGui::GetWindowDrawList();
    ui::paint_text(list, {at.x, at.y + 12}, ui::Align2::left_center(),
                   level == 0 ? std::string(i18n::tr("Free Slots")) : i18n::tr_args("Level {n}", {{"n", std::to_string(level)}}),
                   ui::default_font(16), view.theme.header_primary);
    ui::paint_text(list, {at.x + width, at.y + 12}, ui::Align2::right_center(),
                   i18n::tr_args("{free} of {slots} slots available",
                                 {{"free", std::to_string(free)}, {"slots", std::to_string(slots)}}),
                   ui::default_font(14), view.theme.text_muted);
}

void locked_levels(const PageView& view, int level, std::span<const LevelPerk> perks, std::string_view slot_text,
                 const std::function<std::uint32_t(int)>& slots_of) {
    const float width = std::min(view.width, ui::available_width());
    for (const auto& perk : perks) {
        if (perk.level <= level) continue;
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ui::allocate({width, 48}, ui::Sense::hover);
        auto& list = *ImGui::GetWindowDrawList();
        const float cy = at.y + 24;
        ui::paint_text(list, {at.x, cy}, ui::Align2::left_center(), "\uE72E", ui::family_font("icons", 14),
                       view.theme.interactive_muted);
        const ImVec4 level_text = ui::paint_text(list, {at.x + 24, cy}, ui::Align2::left_center(),
                                                 i18n::tr_args("Level {n}", {{"n", std::to_string(perk.level)}}),
                                                 ui::family_font("bold", 15), view.theme.header_primary);
        ui::paint_text(list, {level_text.z + 10, cy}, ui::Align2::left_center(),
                       i18n::tr_args("{n} Boosts", {{"n", std::to_string(perk.boosts)}}), ui::default_font(14),
                       view.theme.text_muted);
        ui::paint_text(list, {at.x + width, cy}, ui::Align2::right_center(),
                       i18n::tr_args(slot_text, {{"more", std::to_string(perk.more)},
                                                 {"total", std::to_string(slots_of(perk.level))}}),
                       ui::default_font(14), view.theme.text_normal);
        list.AddLine({at.x, at.y + 48}, {at.x + width, at.y + 48}, ui::imgui(view.theme.border), 1);
    }
}

}  // namespace kestrava::server_settings
