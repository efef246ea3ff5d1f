#include "app/link_warning.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <string>

#include "app/app.hpp"
#include "app/frame_steps.hpp"
#include "i18n/i18n.hpp"
#include "app/host_dialog.hpp"
#include "ui/context.hpp"
#include "ui/keys.hpp"
#include "ui/modal.hpp"
#include "persistence/local_prefs.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/dialog_footer.hpp"
#include "ui/text.hpp"

namespace kestrava {

void App::open_link(const std::string& url) {
    const shell::LinkPolicy policy{.trusted_domains = prefs_.trusted_domains, .always_trust = plugins_.enabled_entry("AlwaysTrust") != nullptr};
    // The dialog shows without waiting for input.
    if (link_guard_.request_open(url, policy)) request_frame_soon();
}

void App::open_widget_links() {
    if (!ui::has_context()) return;
    // One pending link a frame: a later request replaces an earlier one.
    const auto links = ui::context().take_opened_links();
    if (!links.empty()) open_link(links.back());
}

namespace app {

namespace {

constexpr float kDialogWidth = 440.0f;
constexpr float kMargin = 24.0f;
// The warning's own orange, whatever accent the theme sets.
const ondrel::Color32 kAccent{0xC4, 0x51, 0x1F, 0xFF};
// Premultiplied (0x13, 0x12, 0x11, 0x1F): the warm grey at alpha 31.
const ondrel::Color32 kGoBackFill{0x13, 0x12, 0x11, 0x1F};

// The trust row: a 20-point box, then the text 32 points in; a click toggles.
void trust_row(const style::Theme& theme, shell::PendingLink& link) {
    const auto text = ui::layout(i18n::tr_args("Trust {host} links from now on", {{"host", link.host}}),
                                 ui::default_font(14.0f), theme.text_normal);
    const ImVec2 size{ui::galley_size(*text).x + 32.0f, 24.0f};
    const ImVec2 top = ImGui::GetCursorScreenPos();
    if (ImGui::InvisibleButton("##trust", size)) link.trust = !link.trust;
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    auto& list = *ImGui::GetWindowDrawList();
    const ImVec2 box{top.x + 2, top.y + 2};
    if (link.trust) {
        list.AddRectFilled(box, {box.x + 20, box.y + 20}, ui::imgui(kAccent), 4.0f);
        list.AddLine({box.x + 5, box.y + 10.5f}, {box.x + 8.5f, box.y + 14}, IM_COL32_WHITE, 2.0f);
        list.AddLine({box.x + 8.5f, box.y + 14}, {box.x + 15, box.y + 6.5f}, IM_COL32_WHITE, 2.0f);
    } else {
        list.AddRect(box, {box.x + 20, box.y + 20}, ui::imgui(theme.interactive_normal), 4.0f, 0, 1.5f);
    }
    ui::paint_galley(list, {top.x + 32, top.y + (size.y - ui::galley_size(*text).y) / 2}, text);
}

// "Visit Site" at the right edge, "Go Back" to its left.
void buttons_row(const style::Theme& theme, float width, LinkWarningChoice& choice) {
    const auto clicks = ui::footer_buttons(
        "link_warning_footer", width,
        {.label = i18n::marked("Visit Site"), .font = ui::family_font("medium", 14.0f), .text = ondrel::Color32::white(),
         .fill = kAccent, .min_size = {96, 36}},
        {.label = i18n::marked("Go Back"), .font = ui::family_font("medium", 14.0f), .text = theme.header_primary,
         .fill = kGoBackFill, .min_size = {84, 36}});
    if (clicks.first) choice = LinkWarningChoice::open;
    if (clicks.second) choice = LinkWarningChoice::close;
}

void dialog_body(const style::Theme& theme, float inner, shell::PendingLink& link, LinkWarningChoice& choice) {
    ui::label(std::string(i18n::tr("Leaving Kestrava")), ui::family_font("bold", 20.0f), theme.header_primary);
    ImGui::Dummy({0, 8});
    ui::galley_widget(ui::layout(std::string(i18n::tr("This link is taking you to the following website")),
                                 ui::default_font(14.0f), theme.text_normal, inner));
    ImGui::Dummy({0, 8});
    // The address box: the whole address, wrapped within it.
    const auto address = ui::layout(link.url, ui::family_font("medium", 14.0f), theme.header_primary, inner - 20);
    const ImVec2 box = ImGui::GetCursorScreenPos();
    const float box_height = ui::galley_size(*address).y + 20;
    ImGui::Dummy({inner, box_height});
    auto& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(box, {box.x + inner, box.y + box_height}, IM_COL32(0, 0, 0, 0x2E), 6.0f);
    ui::paint_galley(list, {box.x + 10, box.y + 10}, address);
    ImGui::Dummy({0, 12});
    if (!link.host.empty()) {
        trust_row(theme, link);
        ImGui::Dummy({0, 16});
    }
    buttons_row(theme, inner, choice);
}

}  // namespace

void settle_link_warning(App& app, LinkWarningChoice choice) {
    if (choice == LinkWarningChoice::open) {
        if (app.link_guard().proceed(app.prefs().trusted_domains)) {
            app.save_prefs_now();
            LocalPrefs::apply_globals(app.prefs());
        }
    } else if (choice == LinkWarningChoice::close) {
        app.link_guard().cancel();
    }
}

void link_warning_step(App& app, const FrameSteps& frame) {
    app.open_widget_links();
    auto* link = app.link_guard().pending();
    if (!link) return;
    auto choice = ui::escape_pressed() ? LinkWarningChoice::close : LinkWarningChoice::none;
    LinkWarningChoice clicked = LinkWarningChoice::none;
    // The panel: 24 inside, no shadow, the outline of the theme's lightness.
    const ui::ModalColours colours{.fill = shell_modal_colours().fill, .border = ui::modal_stroke(frame.theme.light)};
    const ui::ModalLayout layout{.height = std::nullopt, .padding = {kMargin, kMargin}, .backdrop_alpha = 170, .shadow = false};
    const bool backdrop = widgets_ready() &&
                          ui::modal_dialog_frame("link_warning", colours, kDialogWidth, [&](float inner) {
                              dialog_body(frame.theme, inner, *link, clicked);
                          }, layout);
    // Enter visits the site as its button does, once the dialog holds the keyboard.
    if (ui::modal_enter_pressed("link_warning")) clicked = LinkWarningChoice::open;
    // The open button wins over every way of closing.
    if (clicked != LinkWarningChoice::none) choice = clicked;
    else if (backdrop) choice = LinkWarningChoice::close;
    if (choice != LinkWarningChoice::none) ui::release_modal_keyboard("link_warning");
    settle_link_warning(app, choice);
}

}  // namespace app
}  // namespace kestrava
