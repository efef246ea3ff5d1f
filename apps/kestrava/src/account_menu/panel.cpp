/*
 * Draws the account panel in immediate mode and reports what was pressed in the same frame; acting
 * on it is left to the caller. The layout is measured from the right edge: the button strip takes
 * a fixed width and the person area gets the rest. The voice functions are pure and take the state
 * before the press, so a caller must work out the cue before replacing that state.
 */
#include "account_menu/panel.hpp"

#include <algorithm>

#include "i18n/i18n.hpp"
#include "ui/avatar.hpp"
#include "ui/glyphs.hpp"
#include "ui/nameplate.hpp"
#include "ui/colors.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::account_menu {
namespace {

constexpr float kAvatar = 32.0f;
constexpr float kButton = 32.0f;
constexpr float kArrow = 14.0f;  // the options arrow beside mute and deafen
constexpr float kInset = 6.0f;
constexpr std::string_view kMicGlyph = "\uE720";
constexpr std::string_view kMicOffGlyph = "\uF781";
constexpr std::string_view kHeadsetGlyph = "\uE7F6";
constexpr std::string_view kSettingsGlyph = "\uE713";
constexpr std::string_view kActivityGlyph = "\uE7FC";

ImDrawList& panel_list() { return *ImGui::GetWindowDrawList(); }

// One round-cornered icon button; `crossed` strikes the glyph through.
ui::Response icon_button(const char* id, ImVec2 min, std::string_view glyph, bool crossed, const style::Theme& theme,
                         const std::string& tooltip) {
    const ImVec2 max{min.x + kButton, min.y + kButton};
    const ui::Response r = ui::interact(min, max, ImGui::GetID(id), ui::Sense::click);
    ImDrawList& list = panel_list();
    if (r.hovered) {
        ui::pointing_hand_on_hover(r);
        list.AddRectFilled(min, max, ui::imgui(theme.bg_hover), 6.0f);
    }
    // Crossed wins over hover, so a muted button stays in the danger colour under the pointer.
    const ui::Color32 colour = crossed ? theme.danger : r.hovered ? theme.interactive_hover : theme.interactive_normal;
    const ImVec2 centre = r.center();
    ui::paint_text(list, centre, ui::Align2::center_center(), std::string(glyph), ui::family_font("icons", 20.0f),
                   colour);
    if (crossed)
        list.AddLine({centre.x - 9, centre.y - 9}, {centre.x + 9, centre.y + 9}, ui::imgui(colour), 2.0f);
    ui::tooltip_text_on_hover(r, tooltip);
    return r;
}

// The small arrow that opens a switch's options menu; its rectangle when pressed.
std::optional<ImVec4> options_arrow(const char* id, ImVec2 min, const style::Theme& theme) {
    // As tall as the button it stands beside, so the hover fills of both line up.
    const ImVec2 max{min.x + kArrow, min.y + kButton};
    const ui::Response r = ui::interact(min, max, ImGui::GetID(id), ui::Sense::click);
    if (r.hovered) {
        ui::pointing_hand_on_hover(r);
        panel_list().AddRectFilled(min, max, ui::imgui(theme.bg_hover), 4.0f);
    }
    ui::paint_icon_glyph(panel_list(), r.center(), ui::kChevronDown, 12.0f,
                         r.hovered ? theme.interactive_hover : theme.interactive_normal);
    if (!r.clicked) return std::nullopt;
    return ImVec4{min.x, min.y, max.x, max.y};
}

}  // namespace

// Paint order matters: the nameplate goes first, then the hover fill, then avatar and texts, since
// later shapes in a draw list cover earlier ones.
PanelClicks account_panel(const PanelView& view, ImVec2 min, ImVec2 max) {
    PanelClicks clicks;
    clicks.anchor = min;
    ImDrawList& list = panel_list();
    const float middle = (min.y + max.y) / 2;

    const float toggle_width = view.sharing_activity ? kButton : 0.0f;
    // The 6-point inset, three 32-point buttons and two 14-point arrows take 130 points, or 162
    // with the activity toggle. In a panel ending at x = 300 without the toggle, the buttons start
    // at 170 and the person area ends at 166.
    const float buttons_left = max.x - kInset - 3 * kButton - 2 * kArrow - toggle_width;
    const ImVec2 person_min{min.x + kInset, min.y + kInset}, person_max{buttons_left - 4, max.y - kInset};
    // Must come before the nameplate is painted, because the nameplate takes this hover state.
    const ui::Response person = ui::interact(person_min, person_max, ImGui::GetID("##account_person"), ui::Sense::click);
    if (view.me)
        ui::add_shapes(list, ui::paint_nameplate({.min = min,
                                                  .max = max,
                                                  .kind = ui::NameplateRow::account_panel,
                                                  .hovered = person.hovered,
                                                  .corner_radius = 8.0f},
                                                 *view.me,
                                                 {list.GetClipRectMin().x, list.GetClipRectMin().y,
                                                  list.GetClipRectMax().x, list.GetClipRectMax().y}));
    if (person.hovered) {
        ui::pointing_hand_on_hover(person);
        list.AddRectFilled(person_min, person_max, ui::imgui(view.theme.bg_hover), 6.0f);
    }
    // On the press: the menu takes a press outside it as a close, so a toggle on
    // the release would open it again.
    clicks.person = person.hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);

    const ImVec2 avatar_min{person_min.x + 4, middle - kAvatar / 2};
    ui::avatar(list, avatar_min, {avatar_min.x + kAvatar, avatar_min.y + kAvatar}, view.avatar_url,
               view.name.empty() ? std::string_view("?") : view.name);
    // Invisible gets the offline dot. Its centre sits 4 points in from the avatar's lower right
    // corner.
    ui::paint_status_dot(list, view.status == "invisible" ? "offline" : view.status, view.theme.bg_secondary_alt,
                         {avatar_min.x + kAvatar - 4, avatar_min.y + kAvatar - 4}, 5.0f);

    const float text_left = avatar_min.x + kAvatar + 8;
    // Kept at 1 or more, so a very narrow panel never hands the text layout a zero or negative
    // width.
    const float text_width = std::max(person_max.x - text_left - 4, 1.0f);
    const std::string status_line = view.status_line ? *view.status_line : ui::status_text(view.status);
    const auto name = ui::layout_one_row(std::string(view.name), ui::family_font("bold", 14.0f),
                                         view.theme.header_primary, text_width);
    const auto line = ui::layout_one_row(status_line, ui::default_font(12.0f), view.theme.text_muted, text_width);
    const float name_height = ui::galley_size(*name).y, line_height = ui::galley_size(*line).y;
    // Centres both rows as one block: heights of 17 and 15 around a middle of 40 put the name at
    // 24 and the status line at 41.
    const float top = middle - (name_height + line_height) / 2;
    ui::paint_galley(list, {text_left, top}, name);
    ui::paint_galley(list, {text_left, top + name_height}, line);

    const float button_top = middle - kButton / 2;
    // x moves right by the width of each control drawn. These steps must add up to what
    // buttons_left subtracted, or the strip no longer ends at the inset.
    float x = buttons_left;
    if (view.sharing_activity) {
        const bool sharing = *view.sharing_activity;
        clicks.activity = icon_button("##account_activity", {x, button_top}, kActivityGlyph, !sharing, view.theme,
                                      std::string(sharing ? i18n::tr("Sharing your activity (click to stop)")
                                                          : i18n::tr("Not sharing your activity (click to share)")))
                              .clicked;
        x += kButton;
    }
    // A muted microphone changes its glyph and is struck through as well; the headset keeps one
    // glyph and relies on the stroke alone.
    clicks.mute = icon_button("##account_mute", {x, button_top}, view.muted ? kMicOffGlyph : kMicGlyph, view.muted,
                              view.theme, std::string(view.muted ? i18n::tr("Unmute") : i18n::tr("Mute")))
                      .clicked;
    x += kButton;
    // Both arrows write the same options_anchor, so input_options and output_options tell the
    // caller which menu it belongs to.
    if (const auto arrow = options_arrow("##account_input_options", {x, button_top}, view.theme)) {
        clicks.input_options = true;
        clicks.options_anchor = *arrow;
    }
    x += kArrow;
    clicks.deafen = icon_button("##account_deafen", {x, button_top}, kHeadsetGlyph, view.deafened, view.theme,
                                std::string(view.deafened ? i18n::tr("Undeafen") : i18n::tr("Deafen")))
                        .clicked;
    x += kButton;
    if (const auto arrow = options_arrow("##account_output_options", {x, button_top}, view.theme)) {
        clicks.output_options = true;
        clicks.options_anchor = *arrow;
    }
    x += kArrow;
    clicks.settings = icon_button("##account_settings", {x, button_top}, kSettingsGlyph, false, view.theme,
                                  std::string(i18n::tr("User Settings")))
                          .clicked;
    return clicks;
}

// While deafened, this clears both flags even if mute was set on its own: {mute, deaf} of {true,
// true} becomes {false, false}.
SelfVoice after_mute_toggle(SelfVoice voice) {
    if (voice.deaf) return {};
    return {.mute = !voice.mute, .deaf = false};
}

// Leaves mute untouched, so someone muted who deafens and undeafens is still muted afterwards.
SelfVoice after_deafen_toggle(SelfVoice voice) { return {.mute = voice.mute, .deaf = !voice.deaf}; }

// Follows the same branches as after_mute_toggle; change the two together, or the sound no longer
// matches the new state.
VoiceCue mute_toggle_cue(SelfVoice before) {
    if (before.deaf) return VoiceCue::undeafen;
    return before.mute ? VoiceCue::unmute : VoiceCue::mute;
}

VoiceCue deafen_toggle_cue(SelfVoice before) { return before.deaf ? VoiceCue::undeafen : VoiceCue::deafen; }

}  // namespace kestrava::account_menu
