/*
 * Draws the app directory window for one frame from the stored answers and collects what the user
 * did in a report. run_app_directory opens the modal and passes it body, which draws the header
 * and then either the selected app's page or the search field above a list of apps. Only the query
 * and its edit time are written to the state here; going back, choosing an app, adding it, closing
 * and opening links are reported for the host to act on after the frame.
 */
#include "overlays/app_directory_view.hpp"

#include <imgui/imgui.h>

#include "i18n/i18n.hpp"
#include "overlays/dialog_frame.hpp"
#include "ui/fitted_text.hpp"
#include "ui/framed_field.hpp"
#include "ui/close_glyph.hpp"
#include "ui/colors.hpp"
#include "ui/image_paint.hpp"
#include "ui/modal.hpp"
#include "ui/response.hpp"
#include "ui/settings_rows.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"

namespace kestrava::overlays {

namespace {

constexpr float kMargin = 24.0f;

// Looked up anew at each call, because inside BeginChild the current window, and with it the draw
// list, is the child's. A list kept from before would paint outside the scrolled area.
ImDrawList& directory_painter() { return *ImGui::GetWindowDrawList(); }

// A frameless glyph button; true when clicked.
bool glyph_button(const char* id, std::string_view glyph, float size, const style::Theme& theme) {
    const ui::FontId font = ui::family_font("icons", size);
    const ImVec2 extent = ui::measure(glyph, font);
    const ui::Response r = ui::allocate({extent.x + 8, extent.y + 8}, ui::Sense::click, ImGui::GetID(id));
    ui::pointing_hand_on_hover(r);
    ui::paint_text(directory_painter(), r.center(), ui::Align2::center_center(), std::string(glyph), font, theme.interactive_normal);
    return r.clicked;
}

void header(const AppDirectoryState& state, const style::Theme& theme, DirectoryWindowReport& out) {
    const float right = ImGui::GetCursorScreenPos().x + ui::available_width();
    const float top = ImGui::GetCursorScreenPos().y;
    if (state.selected) {
        if (glyph_button("ad_back", "\uE72B", 16, theme)) out.deselect = true;
        ImGui::SameLine(0, 8);
    }
    ui::label(std::string(i18n::tr("App Directory")), ui::family_font("bold", 20), theme.header_primary);
    const float below = ImGui::GetCursorScreenPos().y;
    ImGui::SetCursorScreenPos({right - 23, top});
    ui::app_directory::close_button(out.close, theme.interactive_normal);
    // Drawing the close button moved the cursor back up to the title's row, so the content goes on
    // from whichever of the two ends lower.
    ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, std::max(below, ImGui::GetCursorScreenPos().y)});
}

void search_field(AppDirectoryState& state, const DirectoryWindowInput& in) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ui::TextEditOptions options;
    options.font = ui::default_font(16.0f);
    options.hint = i18n::tr("Search apps");
    options.colors.text = in.theme.header_primary;
    options.colors.hint = in.theme.text_muted;
    const std::string before = state.query;
    const auto edit = ui::framed_field("app_directory_query", state.query, options,
                                       {.height = 40, .padding = {12, 10}, .fill = ui::imgui(in.theme.input_bg)})
                          .edit;
    // Asked before the list's child window begins, so it concerns the window that holds the field.
    // Coming back from an app's page gives no focus, as the window was already open.
    if (ImGui::IsWindowAppearing()) ui::focus_text_edit(edit.response.id);
    // The pause in typing is measured from this time, so it moves only when the text really
    // changed, not when the field is merely focused or the caret moves.
    if (state.query != before) state.edited_at = in.now;
    // 40 points of field and a gap of 12, counted from where the field began, whatever the field
    // did to the cursor.
    ImGui::SetCursorScreenPos({at.x, at.y + 52});
}

void tiles(const JsonRefs& apps, const style::Theme& theme, DirectoryWindowReport& out) {
    for (const auto* app : apps) {
        // Every tile asks for the same "ad_tile" id, so the address of its JSON value tells them
        // apart. An app listed in two collections is two values and keeps two separate tiles.
        ImGui::PushID(app);
        // The app is copied into the report, which therefore stays valid if the answer it came
        // from is replaced.
        if (app_directory::app_tile(theme, *app)) out.chosen = *app;
        ImGui::PopID();
    }
}

void spinner(const style::Theme& theme) { ui::settings::loading_spinner(theme, 24, false); }

void search_list(const DirectoryWindowInput& in, DirectoryWindowReport& out) {
    // A null pointer means no answer yet, an empty outcome a failed request, and only past both
    // checks may the answer's value be read.
    if (!in.search) return spinner(in.theme);
    if (!*in.search) {
        ui::wrapped(i18n::tr_args("Couldn't search: {e}", {{"e", in.search->error().text}}), ui::default_font(14), in.theme.danger);
        return;
    }
    const JsonRefs apps = search_apps(**in.search);
    if (apps.empty()) {
        ui::wrapped(std::string(i18n::tr("No apps found. Try a different search.")), ui::default_font(14), in.theme.text_muted);
        return;
    }
    tiles(apps, in.theme, out);
}

void browse_list(const DirectoryWindowInput& in, DirectoryWindowReport& out) {
    if (!in.collections) return spinner(in.theme);
    if (!*in.collections) {
        ui::wrapped(i18n::tr_args("Couldn't load the App Directory: {e}", {{"e", in.collections->error().text}}),
                    ui::default_font(14), in.theme.danger);
        return;
    }
    JsonRefs shown = collections(**in.collections);
    // Only the references are reordered, the stored answer stays as it is. With positions 2, 0 and
    // none, the last counts as 0 and the order becomes second, third, first.
    sort_by_position(shown);
    for (const auto* collection : shown) {
        const JsonRefs apps = directory_applications(*collection);
        // A collection without a listable app is left out along with its title and spacing.
        if (apps.empty()) continue;
        ui::label(app_text(*collection, "title"), ui::family_font("bold", 16), in.theme.header_primary);
        ImGui::Dummy({1, 6});
        tiles(apps, in.theme, out);
        ImGui::Dummy({1, 18});
    }
}

void body(AppDirectoryState& state, const DirectoryWindowInput& in, DirectoryWindowReport& out) {
    header(state, in.theme, out);
    ImGui::Dummy({1, 12});
    if (state.selected) {
        // Drawn outside the child window, so the icon and the button stay in place while the
        // description scrolls.
        if (app_directory::details_header(in.theme, *state.selected, state.guild.has_value(), in.adding)) out.add = true;
        ImGui::Dummy({1, 16});
        ImGui::BeginChild("ad_details", {0, 0}, false, ImGuiWindowFlags_NoBackground);
        app_directory::details_body(in.theme, *state.selected, out.open_link);
        ImGui::EndChild();
        return;
    }
    search_field(state, in);
    ImGui::BeginChild("ad_list", {0, 0}, false, ImGuiWindowFlags_NoBackground);
    // The sent query decides, not the one being typed. With "mu" just typed and nothing sent yet,
    // the collections stay on screen until the search goes out.
    if (!state.sent_query.empty()) search_list(in, out);
    else browse_list(in, out);
    ImGui::EndChild();
}

}  // namespace

namespace app_directory {

bool app_tile(const style::Theme& theme, const boost::json::value& app) {
    const ui::Response r = ui::allocate({ui::available_width(), 64}, ui::Sense::click, ImGui::GetID("ad_tile"));
    // The space is already allocated, so the list keeps its full height and scroll position; a
    // tile out of view only skips its painting and its icon.
    if (!r.visible) return r.clicked;
    ui::pointing_hand_on_hover(r);
    if (r.hovered) directory_painter().AddRectFilled(r.min, r.max, ui::imgui(theme.bg_hover), 8);
    // The 44 point icon sits 10 points from the top and bottom of the 64 point tile. It ends 52
    // points in, which leaves 12 before the text at 64.
    const ImVec2 icon_min{r.min.x + 8, r.min.y + 10}, icon_max{icon_min.x + 44, icon_min.y + 44};
    if (const auto url = app_icon_url(app)) ui::paint_image_cover(directory_painter(), icon_min, icon_max, *url, 10);
    else directory_painter().AddRectFilled(icon_min, icon_max, ui::imgui(theme.accent), 10);
    ui::paint_text(directory_painter(), {r.min.x + 64, r.min.y + 20}, ui::Align2::left_center(), app_text(app, "name"),
                   ui::family_font("medium", 15), theme.header_primary);
    // The description is a single line that can be wider than the tile, so it is cut 8 points
    // before the right edge. Intersecting with the current clip keeps it inside the scrolled list
    // too.
    directory_painter().PushClipRect(r.min, {r.max.x - 8, r.max.y}, true);
    ui::paint_text(directory_painter(), {r.min.x + 64, r.min.y + 42}, ui::Align2::left_center(), tile_description(app),
                   ui::default_font(13), theme.text_muted);
    directory_painter().PopClipRect();
    return r.clicked;
}

void app_header_text(const style::Theme& theme, const boost::json::value& app, bool show_add, bool adding,
                     bool& clicked) {
    ui::label(app_text(app, "name"), ui::default_font(22), theme.header_primary);
    const auto* object = app.if_object();
    const auto* verified = object ? object->if_contains("is_verified") : nullptr;
    // The kind is checked first because as_bool throws on anything but a boolean; a string "true"
    // shows no mark.
    if (verified && verified->is_bool() && verified->as_bool())
        ui::label(std::string(i18n::tr("Verified app")), ui::default_font(13), theme.text_muted);
    ImGui::Dummy({1, 6});
    // Set before the early return, so the caller gets a definite answer even when no button is
    // drawn.
    clicked = false;
    if (!show_add) return;
    const std::string label(adding ? i18n::tr("Adding…") : i18n::tr("Add App"));
    const ImVec2 size = ui::measure(label, ui::default_font(14));
    // A label 60 points wide gives 92 and is raised to 110, one of 90 gives 122. While adding, the
    // button senses hovering only, so a second press sends nothing.
    const ui::Response r = ui::allocate({std::max(110.0f, size.x + 32), 36}, adding ? ui::Sense::hover : ui::Sense::click,
                                        ImGui::GetID("ad_add"));
    if (!adding) ui::pointing_hand_on_hover(r);
    ui::Color32 fill = theme.accent;
    // Alpha is halved along with the colours, rounding down: 200, 100, 50, 255 becomes 100, 50,
    // 25, 127.
    if (adding) fill = ui::Color32{static_cast<unsigned char>(fill.r / 2), static_cast<unsigned char>(fill.g / 2),
                                   static_cast<unsigned char>(fill.b / 2), static_cast<unsigned char>(fill.a / 2)};
    directory_painter().AddRectFilled(r.min, r.max, ui::imgui(fill), 8);
    ui::paint_box_label(directory_painter(), r.min, r.max, label, ui::default_font(14),
                        ui::Color32::from_rgb(255, 255, 255), 8);
    clicked = !adding && r.clicked;
}

bool details_header(const style::Theme& theme, const boost::json::value& app, bool server_set, bool adding) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Reserves the icon's square even when the app has no icon, so the text beside it starts at
    // the same place, 72 plus a gap of 16.
    ImGui::Dummy({72, 72});
    if (const auto url = app_icon_url(app)) ui::paint_image_cover(directory_painter(), at, {at.x + 72, at.y + 72}, *url, 16);
    ImGui::SetCursorScreenPos({at.x + 88, at.y});
    ImGui::BeginGroup();
    bool clicked = false;
    app_header_text(theme, app, server_set, adding, clicked);
    ImGui::EndGroup();
    // Goes on below the taller of icon and text. From a top of 100, text ending at 150 continues
    // at 172, text ending at 190 continues at 190.
    ImGui::SetCursorScreenPos({at.x, std::max(at.y + 72, ImGui::GetCursorScreenPos().y)});
    ImGui::Dummy({1, 0});
    return clicked;
}

void details_body(const style::Theme& theme, const boost::json::value& app, std::optional<std::string>& open_link) {
    ImGui::PushTextWrapPos(0);
    ui::wrapped(app_text(app, "description"), ui::default_font(14), theme.text_normal);
    ImGui::PopTextWrapPos();
    ImGui::Dummy({1, 16});
    const auto* object = app.if_object();
    const auto link = [&](const char* key, std::string_view field) {
        const auto* url = object ? object->if_contains(field) : nullptr;
        // A missing field or one that is not a string draws no link at all.
        if (!url || !url->is_string()) return;
        const ui::Response r = ui::label(std::string(i18n::tr_runtime(key)), ui::default_font(14), theme.text_link, ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        if (r.hovered) directory_painter().AddLine({r.min.x, r.max.y}, r.max, ui::imgui(theme.text_link), 1);
        if (r.clicked) open_link = std::string(url->as_string());
    };
    link(i18n::marked("Terms of Service"), "terms_of_service_url");
    link(i18n::marked("Privacy Policy"), "privacy_policy_url");
}

}  // namespace app_directory

DirectoryWindowReport run_app_directory(AppDirectoryState& state, const DirectoryWindowInput& in) {
    DirectoryWindowReport out;
    const ui::ModalColours colours = ui::modal_colours(in.theme);
    const FrameLook look{.fill = colours.fill, .border = ui::modal_stroke(in.theme.light)};
    // The body runs inside this call and fills the report by reference, so the report is complete
    // only once it returns. The fixed height gives the child windows, which take all the space
    // left, something to fill.
    const auto modal = modal_dialog("app_directory", look,
                                    {.width = in.size.x, .padding = {kMargin, kMargin}, .backdrop_alpha = 150,
                                     .height = in.size.y},
                                    [&] { body(state, in, out); });
    out.pressed_outside = modal.pressed_outside;
    return out;
}

}  // namespace kestrava::overlays
