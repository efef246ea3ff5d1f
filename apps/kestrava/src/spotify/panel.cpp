/*
 * Draws the Spotify player panel anew each frame and reports what the user asked for, without
 * carrying anything out itself. The entry point picks the track view or the empty view by whether
 * a player is known, then draws the playlists pop-up over either. Clicks are gathered in one
 * PanelAsks, which holds at most one command per frame; drags and open pop-ups live in PanelState,
 * since they must last from frame to frame. Positions are fixed offsets from the panel's
 * rectangle, so hit areas, clips and drawings have to be moved together.
 */
#include "spotify/panel.hpp"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "i18n/i18n.hpp"
#include "spotify/icons.hpp"
#include "ui/buttons.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/cursor.hpp"
#include "ui/fitted_text.hpp"
#include "ui/image_paint.hpp"
#include "ui/keys.hpp"
#include "ui/response.hpp"
#include "ui/svg_image.hpp"
#include "ui/text.hpp"
#include "ui/theme_palette.hpp"
#include "ui/tooltip.hpp"

namespace kestrava::spotify {
namespace {

using discord::spotify::Command;
using ui::Color32;

constexpr Color32 kGreen{29, 185, 84, 255};
// Has the same values as kButtonFill, as kTrack has the same as kButtonHover, but they are
// separate constants: changing the outline leaves the buttons as they are.
constexpr Color32 kLine{19, 18, 17, 31};
constexpr Color32 kTrack{32, 30, 29, 51};
constexpr Color32 kButtonFill{19, 18, 17, 31};
constexpr Color32 kButtonHover{32, 30, 29, 51};
constexpr Color32 kCoverFill{12, 12, 11, 20};
constexpr Color32 kRowCover{16, 15, 15, 26};
// Private-use code points that show a speaker only in the "icons" font family, so they must be
// painted with that font.
constexpr std::string_view kVolumeGlyph = "\uE767", kMutedGlyph = "\uE74F";

// The list of whichever window is current: between a pop-up's Begin and End this paints into the
// pop-up, so the reference must not be kept across those calls.
ImDrawList& draw() { return *ImGui::GetWindowDrawList(); }
// Hashes the name with the current window's ID stack. Passing both ends means the view needs no
// terminating null.
ui::Id id_of(std::string_view name) { return ImGui::GetID(name.data(), name.data() + name.size()); }

// Only the hit area, given by its centre rather than a corner; the caller paints the button. For
// example centre (100, 50) and size 28 × 28 cover (86, 36) to (114, 64).
ui::Response button_at(std::string_view id, ImVec2 centre, ImVec2 size) {
    const ui::Response r = ui::interact({centre.x - size.x / 2, centre.y - size.y / 2},
                                        {centre.x + size.x / 2, centre.y + size.y / 2}, id_of(id), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    return r;
}

void paint_icon(std::string_view name, std::string_view svg, Color32 colour, ImVec2 centre, float side) {
    const auto icon = ui::svg_icon(name, svg, colour, {side, side});
    // An icon that is not ready yet is left out for this frame; the button around it still takes
    // clicks, because its hit area is made separately.
    if (icon.state != ui::ImageState::ready) return;
    ui::paint_texture(draw(), icon, {centre.x - side / 2, centre.y - side / 2}, {centre.x + side / 2, centre.y + side / 2});
}

// A 28 × 28 button with an 18 × 18 icon; true when clicked.
bool icon_button(std::string_view svg, std::string_view name, Color32 colour, ImVec2 centre, Color32 hover,
                 std::string_view tooltip) {
    // The icon's name is also part of the button's ID, so two buttons shown at once need different
    // names even when they share a drawing.
    const auto r = button_at(std::string("spotify_btn") + std::string(name), centre, {28, 28});
    ui::tooltip_text_on_hover(r, std::string(tooltip));
    paint_icon(name, svg, r.hovered ? hover : colour, centre, 18);
    return r.clicked;
}

// Paints one line, centred vertically on `at`, and cuts it off at `right` instead of shortening
// it. The clip reaches 20 px above and below the line and is narrowed by the clip already in
// force.
void clipped_text(ImVec2 at, float right, std::string text, const ui::FontId& font, Color32 colour) {
    draw().PushClipRect({at.x, at.y - 20}, {right, at.y + 20}, true);
    ui::paint_text(draw(), at, ui::Align2::left_center(), std::move(text), font, colour);
    draw().PopClipRect();
}

// Turns a fraction of the bar into milliseconds: 0.25 of a 200,000 ms song gives 50,000. Used both
// for the command and for the time shown while dragging, so the two agree.
std::uint64_t seek_target(std::uint64_t duration, float fraction) {
    const double ms = static_cast<double>(duration) * static_cast<double>(fraction);
    // Written as a negation so that a fraction that is not a number also gives 0; `ms <= 0` would
    // let it through to the cast.
    if (!(ms > 0)) return 0;
    // Converting a double too large for the integer type is undefined, so such values are capped
    // first. The limit rounds up to 2^64 as a double, hence >= and not >.
    if (ms >= static_cast<double>(std::numeric_limits<std::uint64_t>::max()))
        return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(ms);
}

// The first command of a frame wins and later ones are dropped, so the order in which the controls
// are drawn decides between two in the same frame.
void one_command(PanelAsks& asks, Command command) {
    if (!asks.command) asks.command = backend::SpotifyAction{std::move(command)};
}

// Shown while no player is known. An error comes first, then a state that was never requested
// ("Connecting…"), and what remains is an answer with nothing playing.
void empty_panel(PanelState& state, const style::Theme& theme, const layout::Rect& rect, PanelAsks& asks) {
    const float cy = (rect.y0 + rect.y1) / 2;
    paint_icon("sp-logo", kLogoSvg, kGreen, {rect.x0 + 24, cy}, 24);
    std::string title, subtitle;
    if (state.error) {
        title = i18n::verbatim("Spotify");
        subtitle = *state.error;
    } else if (!state.requested_at) {
        title = i18n::verbatim("Spotify");
        subtitle = i18n::tr("Connecting…");
    } else {
        title = i18n::tr("Nothing playing");
        subtitle = i18n::tr("Play something in Spotify.");
    }
    // The button below covers x1 - 100 to x1 - 8, so the text stops 4 px before it. With an error
    // no button is drawn and the text may run on to 12 px from the edge.
    const float clip = state.error ? rect.x1 - 12 : rect.x1 - 104;
    clipped_text({rect.x0 + 46, cy - 9}, clip, title, ui::family_font("bold", 14), theme.header_primary);
    clipped_text({rect.x0 + 46, cy + 9}, clip, subtitle, ui::default_font(12), theme.text_muted);
    // A rough test for text that may be cut off, so the whole of it can be read in a tooltip. It
    // counts bytes: 21 Cyrillic letters already make 42.
    if (subtitle.size() > 40) {
        const ui::Response whole = ui::interact({rect.x0, rect.y0}, {rect.x1, rect.y1}, id_of("spotify_panel"),
                                                ui::Sense::hover);
        ui::tooltip_text_on_hover(whole, subtitle);
    }
    // Neither playing here nor choosing a playlist is offered while there is an error.
    if (state.error) return;
    // Null when this PC is not among the devices. That one pointer decides the label, the tooltip
    // and the click: playback moves to this PC, or the playlists are toggled instead.
    const auto* pc = this_pc(state.devices);
    const ui::Response button = button_at("spotify_main_btn", {rect.x1 - 54, cy}, {92, 28});
    draw().AddRectFilled(button.min, button.max, ui::imgui(button.hovered ? kButtonHover : kButtonFill), 6);
    ui::paint_box_label(draw(), button.min, button.max,
                        std::string(i18n::tr(pc ? i18n::marked("Use this PC") : i18n::marked("Playlists"))),
                        ui::family_font("medium", 13), theme.header_primary, 6);
    ui::tooltip_text_on_hover(button, pc ? i18n::tr_args("Play on {name}", {{"name", pc->name}})
                                         : std::string(i18n::tr("Your playlists")));
    if (!button.clicked) return;
    if (pc) one_command(asks, Command{Command::Transfer{pc->id}});
    else asks.toggle_playlists = true;
}

// Needs state.player to be set. While the bar is dragged the fraction is kept in the state and
// only the drawing follows it; one Seek is asked for when the pointer is let go.
void seek_bar(PanelState& state, const style::Theme& theme, const layout::Rect& rect, Clock::time_point now,
              PanelAsks& asks) {
    const auto& player = *state.player;
    const float y = rect.y0 + 96, left = rect.x0 + 44, right = rect.x1 - 44;
    // At least 1, so the division below stays valid when the panel is too narrow to leave room for
    // a bar between the two times.
    const float width = std::max(1.0f, right - left);
    const ui::Id id = id_of("spotify_seek");
    // The bar is 4 px high but takes the pointer over 16 px, and 4 px past either end. In those
    // margins the clamp below gives exactly 0 or 1, which makes the ends easy to hit.
    const ui::Response bar = ui::interact({left - 4, y - 8}, {right + 4, y + 8}, id, ui::Sense::click);
    ui::pointing_hand_on_hover(bar);
    const ImGuiIO& io = ImGui::GetIO();
    // ImGui reports an invalid position when there is no mouse to follow; such a position must not
    // move the drag.
    const bool pointer = ImGui::IsMousePosValid(&io.MousePos);
    const float under = std::clamp((io.MousePos.x - left) / width, 0.0f, 1.0f);
    if ((bar.held || bar.clicked) && pointer) {
        state.seek_dragging = true;
        state.seek_fraction = under;
    }
    if (bar.clicked || ui::released_after_press(id)) {
        // Without a valid pointer the last dragged fraction is sent. The drag flag is cleared only
        // after this, and from then on the bar follows the player's position again.
        one_command(asks, Command{Command::Seek{seek_target(player.duration_ms, pointer ? under : state.seek_fraction)}});
        state.seek_dragging = false;
    }
    const std::uint64_t position = position_ms(state, now);
    // The drag has priority over the real position, and a duration of 0 shows an empty bar instead
    // of dividing by zero. 50,000 of 200,000 ms gives 0.25.
    const float shown = state.seek_dragging ? state.seek_fraction
                        : player.duration_ms == 0
                            ? 0.0f
                            : static_cast<float>(static_cast<double>(position) / static_cast<double>(player.duration_ms));
    // The drag counts as well as hovering, so the green bar and its knob stay when the pointer
    // strays off the bar with the button held.
    const bool active = bar.hovered || state.seek_dragging;
    const float fx = left + width * std::clamp(shown, 0.0f, 1.0f);
    draw().AddRectFilled({left, y - 2}, {right, y + 2}, ui::imgui(kTrack), 2);
    draw().AddRectFilled({left, y - 2}, {fx, y + 2}, ui::imgui(active ? kGreen : theme.header_primary), 2);
    if (active) draw().AddCircleFilled({fx, y}, 6, ui::imgui(Color32::white()));
    // While dragging, the left time is the one a release would jump to, not the one being played.
    const std::uint64_t at = state.seek_dragging ? seek_target(player.duration_ms, state.seek_fraction) : position;
    ui::paint_text(draw(), {rect.x0 + 38, y}, ui::Align2::right_center(), clock_text(at), ui::default_font(11),
                   theme.text_muted);
    ui::paint_text(draw(), {rect.x1 - 38, y}, ui::Align2::left_center(), clock_text(player.duration_ms),
                   ui::default_font(11), theme.text_muted);
}

// The vertical slider in its 60 × 156 pop-up: the drag state, and a value once let go.
std::optional<std::uint8_t> volume_popup(const style::Theme& theme, ImVec2 min, ImVec2 max,
                                         std::optional<std::uint8_t>& drag, std::uint8_t volume) {
    // Called between the pop-up's Begin and End, so this is the pop-up's own list and the track's
    // ID belongs to that window.
    auto& list = *ImGui::GetWindowDrawList();
    const float cx = (min.x + max.x) / 2;
    list.AddRectFilled(min, max, ui::imgui(theme.bg_floating), 10);
    list.AddRect(min, max, ui::imgui(kLine), 10, 0, 1);
    // The track is 127 - 17 = 110 px long, the same 110 that turns the pointer's height into a
    // percentage below; change them together.
    const float top = min.y + 17, bottom = min.y + 127;
    list.AddRectFilled({cx - 3, top}, {cx + 3, bottom}, ui::imgui(kTrack), 3);
    const ui::Id id = id_of("spotify_volume_track");
    const ui::Response track = ui::interact({cx - 21, top - 8}, {cx + 21, bottom + 8}, id, ui::Sense::click);
    ui::pointing_hand_on_hover(track);
    const ImGuiIO& io = ImGui::GetIO();
    const bool pointer = ImGui::IsMousePosValid(&io.MousePos);
    // Measured upwards from the bottom: 55 px above it is 55 / 110 = 0.5, so 50. The clamp comes
    // before the cast, keeping the result within 0 to 100 wherever the pointer is.
    const auto under = static_cast<std::uint8_t>(std::round(std::clamp((bottom - io.MousePos.y) / 110, 0.0f, 1.0f) * 100));
    std::optional<std::uint8_t> committed;
    if ((track.held || track.clicked) && pointer) drag = under;
    if (track.clicked || ui::released_after_press(id)) {
        // If the pointer is not valid on release, the last dragged value is taken, which may be
        // none. The drag must be cleared after it has been read here.
        committed = pointer ? std::optional(under) : drag;
        drag.reset();
    }
    // A value just let go is shown first, then the drag, then the player's volume, so the knob
    // does not jump back in the frame of the release.
    const std::uint8_t shown = committed.value_or(drag.value_or(volume));
    const float fill_top = bottom - (bottom - top) * static_cast<float>(shown) / 100;
    list.AddRectFilled({cx - 3, fill_top}, {cx + 3, bottom}, ui::imgui(kGreen), 3);
    list.AddCircleFilled({cx, fill_top}, 8, ui::imgui(Color32::white()));
    ui::paint_text(list, {cx, max.y - 16}, ui::Align2::center_center(), std::to_string(shown) + "%",
                   ui::default_font(12), theme.text_normal);
    return committed;
}

void volume_control(PanelState& state, const style::Theme& theme, const layout::Rect& rect, PanelAsks& asks) {
    const auto& player = *state.player;
    const ImVec2 centre{rect.x1 - 22, rect.y0 + 68};
    const ui::Response button = button_at("spotify_volume", centre, {24, 24});
    // A device that reports no volume gets a dimmed icon with an explanation, and an open pop-up
    // is closed, since below this point *player.volume is read freely.
    if (!player.volume) {
        state.volume_open = false;
        ui::paint_text(draw(), centre, ui::Align2::center_center(), std::string(kVolumeGlyph),
                       ui::family_font("icons", 16), ui::with_alpha(theme.text_muted, theme.text_muted.a / 2));
        ui::tooltip_text_on_hover(button, std::string(i18n::tr("This device's volume can't be changed from here")));
        return;
    }
    // The icon and the tooltip follow the drag as well, so dragging down to 0 shows the muted
    // speaker before anything is sent.
    const std::uint8_t shown = state.volume_drag.value_or(*player.volume);
    const bool lit = button.hovered || state.volume_open;
    ui::paint_text(draw(), centre, ui::Align2::center_center(), std::string(shown == 0 ? kMutedGlyph : kVolumeGlyph),
                   ui::family_font("icons", 16), lit ? theme.header_primary : theme.interactive_normal);
    ui::tooltip_text_on_hover(button, i18n::tr_args("Volume: {n}%", {{"n", static_cast<int>(shown)}}));
    if (button.clicked) state.volume_open = !state.volume_open;
    if (!state.volume_open) return;
    // 60 × 156 px, centred over the button. It ends at y0 + 48 while the button starts at y0 + 56,
    // which leaves a gap of 8 px.
    const ImVec2 min{centre.x - 30, rect.y0 - 108}, max{centre.x + 30, rect.y0 + 48};
    std::optional<std::uint8_t> committed;
    ImGui::SetNextWindowPos(min);
    ImGui::SetNextWindowSize({max.x - min.x, max.y - min.y});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::Begin("##spotify-volume", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    // Begin has already taken the padding, so it can be restored here without affecting the
    // pop-up.
    ImGui::PopStyleVar();
    committed = volume_popup(theme, min, max, state.volume_drag, *player.volume);
    ImGui::End();
    const bool pressed = ImGui::IsMouseClicked(0) || ImGui::IsMouseClicked(1) || ImGui::IsMouseClicked(2);
    // A press on the speaker button is left out because its click toggles the pop-up: closing it
    // on the press would make the click that follows open it again.
    if (pressed && !button.hovered) {
        const ImVec2 p = ImGui::GetIO().MousePos;
        if (p.x < min.x || p.x > max.x || p.y < min.y || p.y > max.y) state.volume_open = false;
    }
    // Letting go at the volume already set asks for nothing.
    if (committed && *committed != *player.volume) one_command(asks, Command{Command::Volume{*committed}});
}

// Lays out the view of a known player: cover and titles on top, the playback buttons at y0 + 68,
// the seek bar at y0 + 96. Needs state.player to be set.
void track_panel(PanelState& state, const style::Theme& theme, const layout::Rect& rect, Clock::time_point now,
                 PanelAsks& asks) {
    const auto& player = *state.player;
    const float cx = (rect.x0 + rect.x1) / 2;
    const ImVec2 cover{rect.x0 + 8, rect.y0 + 8};
    if (player.image) {
        ui::paint_image_cover(draw(), cover, {cover.x + 40, cover.y + 40}, *player.image, 4);
    } else {
        draw().AddRectFilled(cover, {cover.x + 40, cover.y + 40}, ui::imgui(kCoverFill), 4);
        paint_icon("sp-logo", kLogoSvg, kGreen, {cover.x + 20, cover.y + 20}, 20);
    }
    // Long titles are cut at x1 - 40, just before the list button, which begins at x1 - 36.
    draw().PushClipRect({rect.x0 + 58, rect.y0}, {rect.x1 - 40, rect.y0 + 50}, true);
    ui::paint_text(draw(), {rect.x0 + 58, rect.y0 + 19}, ui::Align2::left_center(), player.title,
                   ui::family_font("bold", 14), theme.header_primary);
    const std::string line =
        player.device ? i18n::tr_args("{artists} · on {device}", {{"artists", player.artists}, {"device", *player.device}})
                      : player.artists;
    ui::paint_text(draw(), {rect.x0 + 58, rect.y0 + 38}, ui::Align2::left_center(), line, ui::default_font(12),
                   theme.text_muted);
    draw().PopClipRect();
    if (player.link) {
        // Covers the title's line only; the artists' line below it does not open the link.
        const ui::Response link = ui::interact({rect.x0 + 58, rect.y0 + 8}, {rect.x1 - 40, rect.y0 + 30},
                                               id_of("spotify_link"), ui::Sense::click);
        ui::pointing_hand_on_hover(link);
        ui::tooltip_text_on_hover(link, std::string(i18n::tr("Open in Spotify")));
        if (link.clicked) asks.open_link = *player.link;
    }
    const Color32 normal = theme.interactive_normal, hover = theme.header_primary;
    if (icon_button(kListSvg, "sp-list", normal, {rect.x1 - 22, rect.y0 + 28}, hover, i18n::tr("Your playlists")))
        asks.toggle_playlists = true;

    const float y = rect.y0 + 68;
    // Asks for the opposite of what the player last reported. Nothing is flipped here, so the icon
    // changes only when the player's state does.
    if (icon_button(kShuffleSvg, "sp-shuffle", player.shuffle ? kGreen : normal, {cx - 84, y},
                    player.shuffle ? kGreen : hover, i18n::tr(player.shuffle ? i18n::marked("Shuffle: on") : i18n::marked("Shuffle: off"))))
        one_command(asks, Command{Command::Shuffle{!player.shuffle}});
    if (icon_button(kPrevSvg, "sp-prev", normal, {cx - 44, y}, hover, i18n::tr("Previous")))
        one_command(asks, Command{Command::Previous{}});
    // The hit area is a 32 px square around the circle, whose radius grows from 16 to 17 on hover
    // in the drawing only.
    const ui::Response play = button_at("spotify_play", {cx, y}, {32, 32});
    draw().AddCircleFilled({cx, y}, play.hovered ? 17.0f : 16.0f, ui::imgui(Color32::white()));
    if (player.is_playing) paint_icon("sp-pause", kPauseSvg, Color32::from_rgb(0, 0, 0), {cx, y}, 16);
    else paint_icon("sp-play", kPlaySvg, Color32::from_rgb(0, 0, 0), {cx, y}, 16);
    ui::tooltip_text_on_hover(play, std::string(i18n::tr(player.is_playing ? i18n::marked("Pause") : i18n::marked("Play"))));
    if (play.clicked)
        one_command(asks, player.is_playing ? Command{Command::Pause{}} : Command{Command::Play{}});
    if (icon_button(kNextSvg, "sp-next", normal, {cx + 44, y}, hover, i18n::tr("Next")))
        one_command(asks, Command{Command::Next{}});
    // Repeat has three settings, not two: "context" and "track" are both drawn in green, and only
    // "track" adds the small "1". A click asks for whatever next_repeat gives after the current
    // one.
    const bool repeat_off = player.repeat_state == "off";
    const char* repeat_tip = player.repeat_state == "track"     ? i18n::marked("Repeat: this song")
                             : player.repeat_state == "context" ? i18n::marked("Repeat: on")
                                                                : i18n::marked("Repeat: off");
    if (icon_button(kRepeatSvg, "sp-repeat", repeat_off ? normal : kGreen, {cx + 84, y}, repeat_off ? hover : kGreen,
                    i18n::tr(repeat_tip)))
        one_command(asks, Command{Command::Repeat{next_repeat(player.repeat_state)}});
    if (player.repeat_state == "track")
        ui::paint_text(draw(), {cx + 84 + 8, y - 8}, ui::Align2::center_center(), std::string(i18n::verbatim("1")), ui::family_font("bold", 9),
                       kGreen);
    if (player.shuffle) draw().AddCircleFilled({cx - 84, y + 13}, 1.5f, ui::imgui(kGreen));
    if (!repeat_off) draw().AddCircleFilled({cx + 84, y + 13}, 1.5f, ui::imgui(kGreen));

    // These come after the buttons, so a command from a button in the same frame is kept and one
    // from the seek bar or the volume is dropped.
    seek_bar(state, theme, rect, now, asks);
    volume_control(state, theme, rect, asks);
}

void playlist_rows(const style::Theme& theme, const std::vector<discord::spotify::Playlist>& list,
                   std::optional<std::string>& chosen) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& playlist = list[i];
        // The index makes each row's ID its own even when two playlists share a name. It has to be
        // popped again before the next row.
        ImGui::PushID(static_cast<int>(i));
        const ui::Response row = ui::allocate({260, 40}, ui::Sense::click);
        ImGui::PopID();
        ui::pointing_hand_on_hover(row);
        if (row.hovered) draw().AddRectFilled(row.min, row.max, ui::imgui(kCoverFill), 4);
        const ImVec2 cover{row.min.x + 4, row.min.y + 4};
        if (playlist.image) ui::paint_image_cover(draw(), cover, {cover.x + 32, cover.y + 32}, *playlist.image, 4);
        else draw().AddRectFilled(cover, {cover.x + 32, cover.y + 32}, ui::imgui(kRowCover), 4);
        // Keeps a long name inside its row. The clip must be popped for each row, or it would go
        // on narrowing the ones that follow.
        draw().PushClipRect(row.min, row.max, true);
        ui::paint_text(draw(), {row.min.x + 44, row.center().y}, ui::Align2::left_center(), playlist.name,
                       ui::family_font("medium", 14), theme.text_normal);
        draw().PopClipRect();
        // Only noted here; the command is made after the pop-up's window has been closed.
        if (row.clicked) chosen = playlist.uri;
    }
}

// Draws the pop-up to the right of the panel with a spinner, an error, an empty notice or the
// rows, then decides whether it stays open.
void playlists_popup(PanelState& state, const style::Theme& theme, const layout::Rect& rect, PanelAsks& asks) {
    if (!state.playlists_open) return;
    const auto& playlists = state.playlists;
    const float h = playlists_height(playlists);
    // Lines the pop-up up with the panel's bottom but keeps it 40 px below the top of the
    // viewport. With y1 = 700 and h = 240 it starts at 418; with h = 680 the sum is -22, so in a
    // viewport at 0 it starts at 40.
    const float top = std::max(rect.y1 - (h + 42), ImGui::GetMainViewport()->Pos.y + 40);
    ImGui::SetNextWindowPos({rect.x1 + 12, top});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {8, 8});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 8);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ui::imgui(theme.bg_floating));
    ImGui::PushStyleColor(ImGuiCol_Border, ui::imgui(kLine));
    ImGui::Begin("##spotify-playlists", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    // Begin has already used these styles for the window. They are popped before the contents so
    // the child window and its rows do not inherit them; the counts must match the pushes above.
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(3);
    const ImVec2 min = ImGui::GetWindowPos();
    ui::label(std::string(i18n::tr("Your playlists")), ui::family_font("bold", 14), theme.header_primary);
    ImGui::Dummy({260, 6});
    std::optional<std::string> chosen;
    switch (playlists.stage) {
        case PlaylistsState::Stage::loading:
        // A list nobody has asked for yet looks the same as one on its way.
        case PlaylistsState::Stage::not_loaded: {
            const ui::Response spot = ui::allocate({260, ImGui::GetFrameHeight()}, ui::Sense::hover);
            const float r = ImGui::GetFrameHeight() / 2;
            ui::paint_image_status(draw(), {spot.min.x, spot.min.y}, {spot.min.x + 2 * r, spot.max.y}, ui::ImageState::pending);
            break;
        }
        case PlaylistsState::Stage::failed:
            ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + 260);
            ui::wrapped(playlists.error, ui::default_font(13), theme.danger);
            ImGui::PopTextWrapPos();
            break;
        case PlaylistsState::Stage::loaded:
            if (playlists.list.empty()) {
                ui::label(std::string(i18n::tr("No playlists on your Spotify.")), ui::default_font(13), theme.text_muted);
                break;
            }
            // A child of fixed height, so a list longer than h scrolls inside it while the title
            // stays in place.
            ImGui::BeginChild("##spotify-playlist-rows", {260, h}, false);
            // Without spacing the 40 px rows touch, leaving no strip between them where a click
            // would hit nothing.
            ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {0, 0});
            playlist_rows(theme, playlists.list, chosen);
            ImGui::PopStyleVar();
            ImGui::EndChild();
            break;
    }
    // The window sizes itself, so its real size is read here, before End makes another window
    // current.
    const ImVec2 max{min.x + ImGui::GetWindowWidth(), min.y + ImGui::GetWindowHeight()};
    ImGui::End();
    // Handled after End so that the early return cannot leave the window open on ImGui's stack.
    if (chosen) {
        one_command(asks, Command{Command::PlayContext{*chosen}});
        state.playlists_open = false;
        return;
    }
    const ImVec2 p = ImGui::GetIO().MousePos;
    // Clicks on the panel do not close the pop-up here. The panel's list button reports a toggle
    // of its own, and closing on the same click would work against it.
    const bool over_panel = p.x >= rect.x0 && p.x <= rect.x1 && p.y >= rect.y0 && p.y <= rect.y1;
    if (ui::escape_pressed() || (ui::clicked_outside(min, max) && !over_panel)) state.playlists_open = false;
}

}  // namespace

// Call once per frame inside the window the panel belongs to. The asks start empty each time, so
// the caller has to act on the returned value before the next frame; PushID and PopID must stay
// paired around everything drawn.
PanelAsks panel(PanelState& state, const style::Theme& theme, const layout::Rect& rect, Clock::time_point now) {
    PanelAsks asks;
    ImGui::PushID("spotify_player");
    if (state.player) track_panel(state, theme, rect, now, asks);
    else empty_panel(state, theme, rect, asks);
    playlists_popup(state, theme, rect, asks);
    ImGui::PopID();
    return asks;
}

bool play_on_spotify_menu(const style::Theme& theme) {
    // An item of no height that holds the menu at least 152 px wide, however short the translated
    // label is.
    ImGui::Dummy({152, 0});
    return ui::menu_item(ui::ui_palette(theme), std::nullopt, i18n::marked("Play on Spotify"), std::nullopt, false, true)
        .clicked;
}

}  // namespace kestrava::spotify
