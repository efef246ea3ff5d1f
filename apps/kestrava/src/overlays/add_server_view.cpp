/*
 * Draws the add-server dialog in ImGui's immediate mode and turns each frame's clicks into one
 * action. run_add_server_dialog fixes the height and opens the modal; screen picks the step's
 * function from state.step, which draws at absolute positions and writes what was clicked into the
 * report. Drawing changes the typed texts and the view's own bookkeeping (extra_height,
 * shown_step, the icon preview), while a change of step waits for carry_out, which the caller runs
 * with the report afterwards. When several controls answer in one frame, the last write to the
 * action wins, so the order of the calls matters.
 */
#include "overlays/add_server_view.hpp"

#include <imgui/imgui.h>
#include <imgui/imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "i18n/i18n.hpp"
#include "i18n/sentence_pieces.hpp"
#include "overlays/add_server_icons.hpp"
#include "overlays/dialog_frame.hpp"
#include "text_render/gl/imgui_bridge.hpp"
#include "ui/drawn_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/framed_field.hpp"
#include "ui/colors.hpp"
#include "ui/dialog_header.hpp"
#include "ui/image_codec.hpp"
#include "ui/image_loader.hpp"
#include "ui/modal.hpp"
#include "ui/response.hpp"
#include "ui/svg_image.hpp"
#include "ui/text.hpp"
#include "ui/text_edit.hpp"
#include "ui/theme_palette.hpp"
#include "util/utf8.hpp"

namespace kestrava::overlays {

namespace {

using ui::Color32;
using Kind = AddServerAction::Kind;

// The inner widths are written out as numbers that fit this one: the fields are 25 + 394 + 25 =
// 444. A change here has to go through those offsets too.
constexpr float kWidth = 444.0f;
// Button keys: widget identities, never shown.
constexpr std::string_view kJoinKey = "join", kCreateKey = "create";

// Asked for anew at each call, because the current window changes: between BeginChild and EndChild
// this is the child's list, which clips the rows to the scrolled area. A list kept from before
// would paint them over the header and footer.
ImDrawList& list() { return *ImGui::GetWindowDrawList(); }

// The prefix is hashed on the current window's ID stack and seeds the hash of the key, so one key
// under two prefixes gives two widgets. Within a window and prefix a key may be drawn once a
// frame: "close" and "icon" share "add_server_btn" with the keys given to button. The key must not
// be empty, since ImHashStr takes a length of zero as a null-terminated string.
ui::Id widget_id(const char* prefix, std::string_view key) {
    return ImHashStr(key.data(), key.size(), ImGui::GetID(prefix));
}

// One of the dialog's own drawings at its address, `size` points large.
void paint_icon(std::string_view key, ImVec2 min, ImVec2 size) {
    // The span below only views this text, without a copy. An unknown key leads to an empty span
    // under an address that still carries the key.
    const std::string_view svg = add_server_icon_svg(key);
    const std::string uri = "bytes://add-server-" + std::string(key) + ".svg";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(svg.data());
    ui::paint_texture(list(), ui::svg_image(uri, std::span(bytes, svg.size()), size), min, {min.x + size.x, min.y + size.y});
}

// The step's title and subtitle; how far they run past the header height the step keeps.
float step_header(ImVec2 origin, const style::Theme& theme, const char* title_key, const char* subtitle_key,
                  float subtitle_size, float wrap, float reserved) {
    // `reserved` is both the height of the box and the height the text may fill before it counts
    // as overflow. The caller has to add the result to the positions below the header.
    return ui::dialog_header(list(), theme.text_normal, theme.header_primary,
                             {origin.x, origin.y, origin.x + kWidth, origin.y + reserved}, title_key, wrap, reserved,
                             subtitle_key, ui::default_font(subtitle_size));
}

// Takes no part in the layout: the steps that call it move their lower content down by 24
// themselves while an error is set.
void error_line(const AddServerState& state, const style::Theme& theme, ImVec2 at) {
    if (state.error)
        ui::paint_text(list(), at, ui::Align2::left_top(), std::string(i18n::tr_runtime(*state.error)), ui::default_font(14),
                       theme.danger);
}

// Not held back by state.busy, unlike the steps' back links, so the dialog can be closed while a
// command is under way.
void close_glyph(ImVec2 origin, const style::Theme& theme, AddServerAction& action) {
    const ImVec2 min{origin.x + kWidth - 32, origin.y}, max{origin.x + kWidth, origin.y + 32};
    const ui::Response r = ui::interact(min, max, widget_id("add_server_btn", "close"), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ui::paint_text(list(), r.center(), ui::Align2::center_center(), "\uE711", ui::family_font("icons", 16),
                   r.hovered ? theme.header_primary : theme.header_secondary);
    // Replaces whatever the step reported in the same frame. carry_out reads neither the step nor
    // the index for this kind.
    if (r.clicked) action = {Kind::close, AddServerStep::start, 0};
}

// Step 1's "Not sure? You can skip this question for now." line; true when its link was clicked.
bool skip_line(const style::Theme& theme, float centre_x, float top) {
    const ui::FontId font = ui::default_font(14);
    // Two passes: the line is centred, so the pieces are laid out and measured first, and painted
    // once the total width is known.
    std::vector<ui::GalleyPtr> galleys;
    float total = 0, height = 0, link_from = 0, link_to = 0;
    for (const auto& piece : i18n::sentence_pieces(i18n::marked("Not sure? You can {link} for now."),
                                                   {{"link", std::string(i18n::tr("skip this question")), true}})) {
        galleys.push_back(ui::layout(piece.text, font, piece.bold ? theme.text_link : theme.text_normal));
        const ImVec2 size = ui::galley_size(*galleys.back());
        // Offsets from the start of the line, which has no position yet. With pieces 100, 120 and
        // 60 wide the link runs from 100 to 220 of 280; centred on 222 the line starts at 82 and
        // the link covers 182 to 302.
        if (piece.bold) link_from = total, link_to = total + size.x;
        total += size.x;
        height = std::max(height, size.y);
    }
    float x = centre_x - total / 2;
    const ImVec2 link_min{x + link_from, top}, link_max{x + link_to, top + height};
    // One widget covers the whole line, so its hover and click also answer on the plain words;
    // on_link narrows both down to the link.
    const ui::Response r = ui::interact({x, top}, {x + total, top + height}, ImGui::GetID("add_server_skip"), ui::Sense::click);
    // Only x is compared, as the widget already bounds the height. If no piece is bold, both edges
    // coincide and no point lies on the link.
    const auto on_link = [&](ImVec2 p) { return p.x >= link_min.x && p.x < link_max.x; };
    const bool over_link = r.hovered && on_link(ImGui::GetIO().MousePos);
    if (over_link) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    for (const auto& galley : galleys) {
        ui::paint_galley(list(), {x, top}, galley);
        x += ui::galley_size(*galley).x;
    }
    if (over_link) list().AddLine({link_min.x, link_max.y}, link_max, ui::imgui(theme.text_link), 1);
    // Where the press landed decides: the pointer may have moved on by the release.
    return r.clicked && on_link(ImGui::GetIO().MouseClickedPos[ImGuiMouseButton_Left]);
}

void start_step(AddServerState& state, const style::Theme& theme, ImVec2 origin, float height, AddServerAction& action) {
    const float overflow =
        step_header(origin, theme, i18n::marked("Create Your Server"),
                    i18n::marked("Your server is where you and your friends hang out.\nMake yours and start talking."),
                    16, 410, 128);
    // The height of this frame was settled before the step was drawn, so a changed overflow can
    // count for the dialog's height from the next frame on.
    state.extra_height = overflow;
    // The list takes what the header and the 105 points of the footer leave. At a height of 600
    // without overflow it runs from 128 to 495, so it is 367 high and scrolls when its rows need
    // more.
    const float list_top = origin.y + 128 + overflow, list_bottom = origin.y + height - 105;
    ImGui::SetCursorScreenPos({origin.x + 1, list_top});
    // The height is kept from going negative in a short dialog, because ImGui reads a negative
    // size as a distance from the window's far edge.
    ImGui::BeginChild("add_server_templates", {kWidth - 2, std::max(0.0f, list_bottom - list_top)}, false,
                      ImGuiWindowFlags_NoBackground);
    add_server::template_list(kWidth - 2, theme, action);
    // ImGui wants this call whatever BeginChild returned. From here on list() is the dialog's own
    // draw list again, which the footer needs.
    ImGui::EndChild();
    const float centre = origin.x + kWidth / 2;
    ui::paint_text(list(), {centre, list_bottom + 17}, ui::Align2{1, 0},
                   std::string(i18n::tr("Have an invite already?")), ui::family_font("bold", 20), theme.header_primary);
    const ImVec2 button_min{centre - 197, list_bottom + 49};
    // Shares its key with the join step's button; the two are never drawn in the same frame.
    if (add_server::button(button_min, {button_min.x + 394, button_min.y + 40}, kJoinKey, i18n::tr("Join a Server"), false, true))
        action = {Kind::go_to, AddServerStep::join, 0};
}

void intent_step(AddServerState& state, const style::Theme& theme, ImVec2 origin, float height, AddServerAction& action) {
    const float overflow = step_header(
        origin, theme, i18n::marked("Tell Us More About Your Server"),
        i18n::marked("In order to help you with your setup, is your new server for just a few friends or a larger community?"),
        16, 410, 129);
    state.extra_height = overflow;
    const float top = origin.y + 129 + overflow;
    // The three answers go into variables first because each call also draws its control: joined
    // directly with ||, a click on the first would leave the others undrawn for that frame.
    const bool friends = add_server::choice(theme.header_primary, {origin.x + 17, top}, "intent-friends",
                                            i18n::tr("For me and my friends"));
    const bool club = add_server::choice(theme.header_primary, {origin.x + 17, top + 62}, "intent-club",
                                         i18n::tr("For a club or community"));
    const bool skip = skip_line(theme, origin.x + kWidth / 2, top + 62 + 54 + 20);
    if (add_server::back_link(ui::family_font("medium", 14), theme.text_link, origin.x + 25, origin.y + height - 45 - 18))
        action = {Kind::go_to, AddServerStep::start, 0};
    // All three answers lead to the same step and the choice itself is not kept. The template
    // picked before stays in state.template_index.
    if (friends || club || skip) action = {Kind::go_to, AddServerStep::customize, 0};
}

bool icon_spot(AddServerState& state, const style::Theme& theme, ImVec2 min) {
    constexpr float kSide = 80.0f;
    // The address tells whether this icon has been handled already, so decoding runs once per
    // picked icon and not once per frame. An icon whose bytes are still missing is looked at again
    // in the next frame.
    if (state.icon && state.icon_preview_uri != state.icon->uri && state.icon->bytes) {
        // GIF and WebP icons are sent as they are but not previewed here.
        if (auto decoded = ui::image_codec::decode(*state.icon->bytes))
            ui::texture_from_rgba(state.icon_preview, state.icon->uri, decoded->rgba.data(), decoded->rgba.size(),
                                  decoded->width, decoded->height);
        // Set even when decoding failed; otherwise the same bytes would be decoded again in every
        // frame.
        state.icon_preview_uri = state.icon->uri;
    }
    const ImVec2 max{min.x + kSide, min.y + kSide};
    const ui::Response r = ui::interact(min, max, widget_id("add_server_btn", "icon"), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    if (state.icon && state.icon_preview.texture && state.icon_preview_uri == state.icon->uri) {
        list().AddImageRounded(ondrel_gl::imgui_bridge::to_imgui(*state.icon_preview.texture), min, max, {0, 0}, {1, 1},
                               IM_COL32_WHITE, kSide / 2);
    } else {
        const std::string_view svg = add_server_icon_svg("upload");
        ui::paint_texture(list(), ui::svg_icon("upload", svg, theme.header_secondary, {kSide, kSide}), min, max);
        ui::paint_text(list(), {min.x + kSide / 2, min.y + 44}, ui::Align2{1, 0},
                       std::string(i18n::tr("Upload")), ui::family_font("bold", 12), theme.header_secondary);
    }
    // Reports the click while busy too; customize_step decides whether it counts.
    return r.clicked;
}

// The upper part hangs from the header and moves down with its overflow, while the Create button
// and the back link are placed from the bottom edge.
void customize_step(AddServerState& state, const style::Theme& theme, ImVec2 origin, float height,
                    AddServerReport& report) {
    AddServerAction& action = report.action;
    const float overflow = step_header(
        origin, theme, i18n::marked("Customize Your Server"),
        i18n::marked("Give your new server a personality with a name and an icon. You can always change it later."),
        16, 394, 133);
    state.extra_height = overflow;
    const float base = origin.y + overflow;
    const bool icon_clicked = icon_spot(state, theme, {origin.x + (kWidth - 80) / 2, base + 133});
    ui::required_field_label(list(), theme.header_secondary, theme.danger, i18n::marked("Server Name"), origin.x + 25,
                             base + 229);
    // True only in the first frame in which this step is shown, so the name field gets the
    // keyboard once. The comparison has to come before the assignment below; asking for focus in
    // every frame would take it back from anything else.
    const bool focus = state.shown_step != static_cast<std::uint8_t>(AddServerStep::customize);
    state.shown_step = static_cast<std::uint8_t>(AddServerStep::customize);
    const ImVec2 field{origin.x + 25, base + 257};
    const bool entered = add_server::input({field.x, field.y}, {field.x + 394, field.y + 40}, "name", state.name, "", 100,
                                           focus, theme.text_normal, theme.text_muted);
    error_line(state, theme, {field.x, field.y + 48});
    // The consent line starts 52 below the field's top, which an error line at 48 would overlap;
    // with an error it moves to 76.
    const float error_shift = state.error ? 24.0f : 0.0f;
    const ImVec2 consent{field.x, field.y + 52 + error_shift};
    // The consent line: plain text around the guidelines link, in the language's order.
    const auto link_font = ui::family_font("bold", 12);
    float x = consent.x;
    // Declared outside the loop because the click is judged further down, after the buttons. It
    // keeps its default value if the sentence has no link piece.
    ui::Response link{};
    for (const auto& piece : i18n::sentence_pieces(i18n::marked("By creating a server, you agree to Discord's {link}."),
                                                   {{"link", std::string(i18n::tr("Community Guidelines")), true}})) {
        if (!piece.bold) {
            // The returned box's z is its right edge, which is where the next piece begins.
            x = ui::paint_text(list(), {x, consent.y}, ui::Align2::left_top(), piece.text, ui::default_font(12),
                               theme.text_muted)
                    .z;
            continue;
        }
        // Measured before painting, as the clickable area needs the size. The link is a widget of
        // its own here, so no test of the pointer's position is needed as in skip_line.
        const ImVec2 link_size = ui::measure(piece.text, link_font);
        link = ui::interact({x, consent.y}, {x + link_size.x, consent.y + link_size.y},
                            widget_id("add_server_text", "guidelines"), ui::Sense::click);
        ui::pointing_hand_on_hover(link);
        ui::paint_text(list(), {x, consent.y}, ui::Align2::left_top(), piece.text, link_font, theme.text_link);
        list().AddLine({x, consent.y + link_size.y}, {x + link_size.x, consent.y + link_size.y},
                       ui::imgui(theme.text_link), 1);
        x += link_size.x;
    }

    // Read after the field was drawn, so it sees this frame's typing. A name of blanks alone trims
    // to nothing and keeps Create disabled; the stored name is not trimmed here.
    const bool can_create = !util::trim_white_space(state.name).empty() && !state.busy;
    const ImVec2 create_max{origin.x + kWidth - 25, origin.y + height - 17};
    const bool create = add_server::button({create_max.x - 100, create_max.y - 40}, create_max, kCreateKey,
                                           state.busy ? "…" : i18n::tr("Create"), true, can_create);
    const bool back = add_server::back_link(ui::family_font("medium", 16), theme.text_link, origin.x + 25,
                                            origin.y + height - 47 - 20);
    // Enter has to pass can_create here, while the button checks it itself. While busy, creating,
    // going back and picking an icon do nothing, but the guidelines link still answers.
    if (create || (entered && can_create)) action = {Kind::create, state.step, 0};
    else if (back && !state.busy) action = {Kind::go_to, AddServerStep::intent, 0};
    else if (icon_clicked && !state.busy) action = {Kind::pick_icon, state.step, 0};
    else if (link.clicked) {
        action = {Kind::open_link, state.step, 0};
        report.url = std::string(kCommunityGuidelines);
    }
}

void example_chip(std::string_view text, ImVec2 at, const style::Theme& theme) {
    // The chip is fitted to its text with 8 points on the left and right and 4 above and below: a
    // text of 60 × 17 gets a chip of 76 × 25.
    const ImVec2 size = ui::measure(text, ui::default_font(14));
    list().AddRectFilled({at.x, at.y}, {at.x + size.x + 16, at.y + size.y + 8}, ui::imgui(Color32{12, 12, 11, 40}), 6);
    ui::paint_text(list(), {at.x + 8, at.y + 4}, ui::Align2::left_top(), std::string(text), ui::default_font(14),
                   theme.text_normal);
}

void join_step(AddServerState& state, const style::Theme& theme, ImVec2 origin, float height, std::string_view example,
               AddServerAction& action) {
    const float overflow = step_header(origin, theme, i18n::marked("Join a Server"),
                                       i18n::marked("Enter an invite below to join an existing server"), 14, 394, 91);
    state.extra_height = overflow;
    const float top = origin.y + 91 + overflow;
    ui::required_field_label(list(), theme.header_secondary, theme.danger, i18n::marked("Invite link"), origin.x + 25,
                             top);
    // As in the customize step: the field takes the keyboard only in the frame in which the step
    // appears.
    const bool focus = state.shown_step != static_cast<std::uint8_t>(AddServerStep::join);
    state.shown_step = static_cast<std::uint8_t>(AddServerStep::join);
    const ImVec2 field{origin.x + 25, top + 28};
    const bool entered = add_server::input(field, {field.x + 394, field.y + 40}, "invite", state.invite, example, 200, focus,
                                           theme.text_normal, theme.text_muted);
    error_line(state, theme, {field.x, field.y + 48});
    // The field's height of 40 and a gap of 16 put the examples 56 below its top, or 80 when an
    // error line needs room.
    const float below = field.y + 40 + 16 + (state.error ? 24.0f : 0.0f);
    ui::paint_text(list(), {field.x, below}, ui::Align2::left_top(), std::string(i18n::tr("Invites should look like")),
                   ui::family_font("medium", 14), theme.text_muted);
    example_chip(kExampleInviteCode, {field.x, below + 30}, theme);
    example_chip(example, {field.x, below + 66}, theme);

    const bool can_join = !util::trim_white_space(state.invite).empty() && !state.busy;
    const std::string label = state.busy ? "…" : std::string(i18n::tr("Join Server"));
    // 16 points on each side of the label, but at least 110 in all: a label 60 wide gives 110, one
    // 90 wide gives 122. The right edge is fixed, so longer translations widen the button to the
    // left.
    const float width = std::max(110.0f, ui::measure(label, ui::family_font("medium", 16)).x + 32);
    const ImVec2 join_max{origin.x + kWidth - 25, origin.y + height - 17};
    const bool join = add_server::button({join_max.x - width, join_max.y - 40}, join_max, kJoinKey, label, true, can_join);
    const bool back =
        add_server::back_link(ui::family_font("medium", 14), theme.text_link, origin.x + 25, origin.y + height - 46 - 18);
    // Back returns to the start screen, the step from which this one is reached. Enter on a blank
    // invite or while busy does nothing.
    if (join || (entered && can_join)) action = {Kind::join, state.step, 0};
    else if (back && !state.busy) action = {Kind::go_to, AddServerStep::start, 0};
}

void screen(AddServerState& state, const style::Theme& theme, float height, std::string_view example_invite,
            AddServerReport& report) {
    // The window has no padding, so its corner is the origin of all positions in the steps.
    const ImVec2 origin = ImGui::GetWindowPos();
    // The screens without a field count as shown too: coming back to a field gives it the keyboard again.
    if (state.step == AddServerStep::start || state.step == AddServerStep::intent)
        state.shown_step = static_cast<std::uint8_t>(state.step);
    switch (state.step) {
        case AddServerStep::start: start_step(state, theme, origin, height, report.action); break;
        case AddServerStep::intent: intent_step(state, theme, origin, height, report.action); break;
        case AddServerStep::customize: customize_step(state, theme, origin, height, report); break;
        case AddServerStep::join: join_step(state, theme, origin, height, example_invite, report.action); break;
    }
    // Comes after the step so that closing wins over anything the step reported.
    close_glyph(origin, theme, report.action);
    // Painted texts and shapes take no room in ImGui's layout; this one item covers the whole
    // dialog and gives the window its content size.
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy({kWidth, height});
}

}  // namespace

namespace add_server {

// The key is both the icon's name and the row's identity, so two rows in one window must not share
// it.
bool choice(Color32 text, ImVec2 min, std::string_view key, std::string_view label) {
    const ImVec2 max{min.x + 402, min.y + 54};
    const ui::Response r = ui::interact(min, max, widget_id("add_server_choice", key), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    list().AddRectFilled(min, max, ui::imgui(r.hovered ? Color32{0x19, 0x18, 0x17, 0x29} : Color32{0x0C, 0x0C, 0x0B, 0x14}), 8);
    list().AddRect(min, max, ui::imgui(Color32{0x20, 0x1E, 0x1D, 0x33}), 8, 0, 1);
    paint_icon(key, {min.x + 17, min.y + 17}, {20, 20});
    // Between the icon and the arrow: a longer label ends in "…" before the arrow.
    const ui::PaintedBox box(min, {max.x - 41, max.y});
    // The label starts at 53, after the icon (17 + 20) and a gap of 16, and has 402 - 41 - 53 =
    // 308 points. The arrow begins 37 before the right edge, so 4 points stay free.
    ui::paint_fitted_text(list(), {min.x + 53, r.center().y}, ui::Align2::left_center(), std::string(label),
                          ui::default_font(16), text, max.x - 41 - (min.x + 53));
    paint_icon("arrow", {max.x - 37, min.y + 17}, {20, 20});
    return r.clicked;
}

// Only the primary style has a disabled look; the other one changes with hovering alone.
bool button(ImVec2 min, ImVec2 max, std::string_view key, std::string_view label, bool primary, bool enabled) {
    // A disabled button still senses hovering but takes no click. The check at the return keeps
    // that true whatever the response says.
    const ui::Response r = ui::interact(min, max, widget_id("add_server_btn", key), enabled ? ui::Sense::click : ui::Sense::hover);
    if (enabled) ui::pointing_hand_on_hover(r);
    Color32 fill, border, text;
    if (primary) {
        fill = !enabled ? Color32{0x62, 0x29, 0x10, 0x80}
                        : (r.hovered ? Color32::from_rgb(0xA9, 0x45, 0x19) : Color32::from_rgb(0xC4, 0x51, 0x1F));
        border = Color32{0x14, 0x14, 0x14, 0x14};
        text = Color32::from_rgb(255, 255, 255);
    } else {
        fill = r.hovered ? Color32{0x20, 0x1E, 0x1D, 0x33} : Color32{0x13, 0x12, 0x11, 0x1F};
        border = Color32{0x19, 0x18, 0x17, 0x29};
        text = Color32::from_rgb(0xDC, 0xDC, 0xDF);
    }
    list().AddRectFilled(min, max, ui::imgui(fill), 8);
    list().AddRect(min, max, ui::imgui(border), 8, 0, 1);
    ui::paint_box_label(list(), min, max, std::string(label), ui::family_font("medium", 16), text);
    return enabled && r.clicked;
}

bool input(ImVec2 min, ImVec2 max, std::string_view key, std::string& text, std::string_view hint, std::size_t limit,
           bool request_focus, Color32 text_colour, Color32 hint_colour) {
    // Edits `text` in place, so the caller can test the new value right after the call. At the
    // height of 40 used here the padding of 9 leaves 22 for the line of text.
    ui::TextEditOptions options;
    options.font = ui::default_font(16);
    options.hint = std::string(hint);
    options.char_limit = limit;
    options.colors.text = text_colour;
    options.colors.hint = hint_colour;
    ImGui::PushID("add_server_input");
    ImGui::SetCursorScreenPos(min);
    const auto edit = ui::framed_field(key, text, options,
                                       {.width = max.x - min.x,
                                        .height = max.y - min.y,
                                        .padding = {12, 9},
                                        .fill = ui::imgui(Color32{0, 0, 0, 31}),
                                        .border = {.colour = ui::imgui(ui::current_ui_palette().controls.outline)}})
                          .edit;
    ImGui::PopID();
    // The edit's id is known only once the field has been drawn, so the focus request has to
    // follow it.
    if (request_focus) ui::focus_text_edit(edit.response.id);
    return edit.submitted;
}

bool back_link(const ui::FontId& font, Color32 colour, float x, float y) {
    const std::string word(i18n::tr("Back"));
    // The clickable area is exactly the measured word, so measuring and painting must use the same
    // text and font.
    const ImVec2 size = ui::measure(word, font);
    const ui::Response r = ui::interact({x, y}, {x + size.x, y + size.y}, widget_id("add_server_text", "back"), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ui::paint_text(list(), {x, y}, ui::Align2::left_top(), word, font, colour);
    if (r.hovered) list().AddLine({x, y + size.y}, {x + size.x, y + size.y}, ui::imgui(colour), 1);
    return r.clicked;
}

void template_list(float width, const style::Theme& theme, AddServerAction& action) {
    const ImVec2 top = ImGui::GetCursorScreenPos();
    float y = top.y + 8;
    const auto row = [&](std::size_t index) {
        const ServerTemplate shown = server_template(index);
        ImGui::SetCursorScreenPos({top.x, y});
        // choice paints at absolute positions; the Dummy reserves the row so that the child knows
        // how far it can scroll. The cursor is set anew each time because ImGui adds its own
        // spacing after an item. A row takes 62: 54 for the box and 8 of gap.
        ImGui::Dummy({width, 62});
        // carry_out uses only the index from this action and goes on to the intent step by itself.
        if (choice(theme.header_primary, {top.x + 24, y}, shown.key, i18n::tr_runtime(shown.label)))
            action = {Kind::choose_template, AddServerStep::start, index};
        y += 62;
    };
    // Entry 0 is drawn apart so that the heading falls between it and the others. Counted from the
    // top, row 0 starts at 8, the heading's band at 70 and row 1 at 112.
    row(0);
    ui::paint_text(list(), {top.x + 24, y + 16}, ui::Align2::left_top(), std::string(i18n::tr("Start from a template")),
                   ui::family_font("medium", 14), theme.text_normal);
    ImGui::SetCursorScreenPos({top.x, y});
    ImGui::Dummy({width, 42});
    y += 42;
    for (std::size_t i = 1; i < kServerTemplates; ++i) row(i);
}

}  // namespace add_server

AddServerReport run_add_server_dialog(AddServerState& state, const style::Theme& theme, const ui::Palette&,
                                      std::string_view example_invite) {
    AddServerReport report;
    // Uses the extra_height left by the previous frame, since the step that measures it runs only
    // inside the modal below.
    const float height = dialog_height(state, ImGui::GetIO().DisplaySize.y);
    const ui::ModalColours colours = ui::modal_colours(theme);
    const FrameLook look{.fill = colours.fill, .border = ui::modal_stroke(theme.light)};
    // The lambda refers to locals, `report` among them, so it is only good for the length of this
    // call.
    const auto modal = modal_dialog("add_server", look, {.width = kWidth, .padding = {0, 0}, .backdrop_alpha = 150, .height = height},
                                    [&] { screen(state, theme, height, example_invite, report); });
    report.pressed_outside = modal.pressed_outside;
    return report;
}

bool carry_out(AddServerState& state, const AddServerReport& report, bool escape,
               const std::function<void(backend::Command)>& send, std::optional<std::string> session_id,
               const IconChooser& choose_icon) {
    // Escape comes first and closes even while busy, dropping the frame's action. A press outside
    // closes only when nothing is under way; while busy it is ignored and the action is still
    // carried out.
    if (escape) return false;
    if (report.pressed_outside && !state.busy) return false;
    switch (report.action.kind) {
        case Kind::none: break;
        case Kind::pick_icon: pick_icon(state, choose_icon); break;
        case Kind::close: return false;
        case Kind::go_to:
            state.step = report.action.step;
            // Cleared so that a message about an invite does not show up under the server's name,
            // or the other way round.
            state.error.reset();
            break;
        case Kind::choose_template:
            // The error can stay here: the intent step shows none, and its ways on to another step
            // are go_to actions, which clear it.
            state.template_index = report.action.template_index;
            state.step = AddServerStep::intent;
            break;
        // Sending leaves the dialog open, as this still ends in true.
        case Kind::create: send(create_command(state)); break;
        case Kind::join:
            // Without a command nothing is sent and the dialog stays as it is. The session id can
            // be moved because this is its only use.
            if (auto command = join_command(state, std::move(session_id))) send(std::move(*command));
            break;
        case Kind::open_link: break;
    }
    return true;
}

}  // namespace kestrava::overlays
