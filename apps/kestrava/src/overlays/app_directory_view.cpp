#include "overlays/app_directory_view.hpp"

#include <boost/json/object.hpp>

#include "discord/model/origins.hpp"
#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/avatar.hpp"
#include "ui/buttons.hpp"
#include "ui/close_glyph.hpp"
#include "ui/colors.hpp"
#include "ui/cursor.hpp"
#include "ui/image_url.hpp"
#include "ui/response.hpp"
#include "ui/scroll_area.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::overlays {

namespace {

constexpr float kPadding = 20.0f;

std::string text_at(const boost::json::value& app, std::string_view key) {
    const auto* object = app.if_object();
    const auto* found = object ? object->if_contains(key) : nullptr;
    return found && found->is_string() ? std::string(found->as_string()) : std::string();
}

std::optional<std::string> icon_url(const boost::json::value& app) {
    const auto id = app_id(app), icon = text_at(app, "icon");
    if (id.empty() || icon.empty()) return std::nullopt;
    return ui::cdn_prefix() + "app-icons/" + id + "/" + icon + ".png?size=64";
}

// One found app; true when clicked.
bool app_card(const boost::json::value& app, float width, const style::Theme& theme) {
    const auto id = app_id(app);
    ImGui::PushID(id.c_str());
    const ui::Response r = ui::allocate({width, 72.0f}, ui::Sense::click);
    ImGui::PopID();
    ui::pointing_hand_on_hover(r);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(r.hovered ? theme.bg_hover : theme.bg_secondary), 8.0f);
    const auto name = text_at(app, "name");
    ui::avatar(list, {r.min.x + 12, r.min.y + 12}, {r.min.x + 60, r.min.y + 60}, icon_url(app), name);
    ui::paint_text(list, {r.min.x + 72, r.min.y + 14}, ui::Align2::left_top(), name, ui::family_font("bold", 16.0f),
                   theme.header_primary);
    auto description = text_at(app, "description");
    if (const auto line = description.find('\n'); line != std::string::npos) description.resize(line);
    list.PushClipRect({r.min.x + 72, r.min.y}, {r.max.x - 12, r.max.y}, true);
    ui::paint_text(list, {r.min.x + 72, r.min.y + 40}, ui::Align2::left_top(), description, ui::default_font(14.0f),
                   theme.text_muted);
    list.PopClipRect();
    ImGui::Dummy({0, 4});
    return r.clicked;
}

void search_field(AppDirectoryState& state, const DirectoryWindowInput& in, float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(at, {at.x + width, at.y + 40}, ui::imgui(in.theme.input_bg), 6.0f);
    ImGui::SetCursorScreenPos({at.x + 10, at.y + 10});
    ui::TextEditOptions options;
    options.width = width - 20;
    options.font = ui::default_font(16.0f);
    options.hint = i18n::tr("Search apps");
    options.colors.text = in.theme.header_primary;
    const std::string before = state.query;
    const auto edit = ui::text_edit("app_directory_query", state.query, options);
    if (ImGui::IsWindowAppearing()) ui::focus_text_edit(edit.response.id);
    if (state.query != before) state.last_edit = in.now;
    ImGui::SetCursorScreenPos({at.x, at.y + 52});
}

void list_view(AppDirectoryState& state, const DirectoryWindowInput& in, DirectoryWindowReport& out, float width) {
    search_field(state, in, width);
    if (in.error) {
        ui::wrapped(i18n::tr_args("Couldn't search the apps: {error}", {{"error", *in.error}}), ui::default_font(14.0f),
                    in.theme.danger);
        return;
    }
    if (in.searching) {
        ui::label(std::string(i18n::tr("Searching…")), ui::default_font(14.0f), in.theme.text_muted);
        return;
    }
    if (!in.results) {
        ui::wrapped(std::string(i18n::tr("Search for a bot or an app to add to this server.")), ui::default_font(14.0f),
                    in.theme.text_muted);
        return;
    }
    const auto apps = directory_apps(*in.results);
    if (apps.empty()) {
        ui::label(std::string(i18n::tr("No apps found.")), ui::default_font(14.0f), in.theme.text_muted);
        return;
    }
    ui::ScrollAreaOptions rows;
    rows.max_height = ImGui::GetContentRegionAvail().y - kPadding;
    ui::scroll_area("app_directory_results", rows, [&] {
        for (const auto* app : apps)
            if (app_card(*app, width, in.theme)) out.chosen = *app;
    });
}

void detail_view(const AppDirectoryState& state, const DirectoryWindowInput& in, DirectoryWindowReport& out, float width) {
    const auto& app = *state.selected;
    if (ui::button(in.palette, ui::ButtonKind::secondary, i18n::tr("Back")).clicked) out.back = true;
    ImGui::Dummy({0, 8});
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const auto name = text_at(app, "name");
    ui::avatar(*ImGui::GetWindowDrawList(), at, {at.x + 64, at.y + 64}, icon_url(app), name);
    ImGui::SetCursorScreenPos({at.x + 80, at.y + 8});
    ui::label(name, ui::family_font("bold", 22.0f), in.theme.header_primary);
    ImGui::SetCursorScreenPos({at.x + 80, ImGui::GetCursorScreenPos().y + 4});
    if (ui::button(in.palette, ui::ButtonKind::primary, i18n::tr("Add to Server"), state.guild.has_value()).clicked &&
        state.guild)
        out.add = true;
    ImGui::SetCursorScreenPos({at.x, at.y + 80});
    ImGui::PushTextWrapPos(at.x + width);
    ui::wrapped(text_at(app, "description"), ui::default_font(15.0f), in.theme.text_normal);
    ImGui::PopTextWrapPos();
}

}  // namespace

std::vector<const boost::json::value*> directory_apps(const boost::json::value& answer) {
    const boost::json::array* list = answer.if_array();
    if (const auto* object = answer.if_object())
        if (const auto* results = object->if_contains("results")) list = results->if_array();
    std::vector<const boost::json::value*> apps;
    if (!list) return apps;
    for (const auto& item : *list) {
        const auto* object = item.if_object();
        if (!object) continue;
        const auto* data = object->if_contains("data");
        apps.push_back(data && data->is_object() ? data : &item);
    }
    return apps;
}

DirectoryWindowReport run_app_directory(AppDirectoryState& state, const DirectoryWindowInput& in) {
    DirectoryWindowReport out;
    const float width = in.size.x - 2 * kPadding;
    const auto modal = modal_dialog("app_directory", floating_look(in.theme),
                                    {.width = in.size.x, .padding = {kPadding, kPadding}, .backdrop_alpha = 150,
                                     .height = in.size.y},
                                    [&] {
                                        const ImVec2 header = ImGui::GetCursorScreenPos();
                                        ui::label(std::string(i18n::tr("App Directory")), ui::family_font("bold", 20.0f),
                                                  in.theme.header_primary);
                                        const ImVec2 below = ImGui::GetCursorScreenPos();
                                        ImGui::SetCursorScreenPos({header.x + width - 28.0f, header.y});
                                        ui::app_directory::close_button(out.close, in.theme.interactive_normal);
                                        ImGui::SetCursorScreenPos(below);
                                        ImGui::Dummy({0, 8});
                                        if (state.selected) detail_view(state, in, out, width);
                                        else list_view(state, in, out, width);
                                    });
    out.pressed_outside = modal.pressed_outside;
    return out;
}

}  // namespace kestrava::overlays
