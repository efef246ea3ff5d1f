// Embeds drawn: music cards, framed cards with their text column, media and
// footer, bare media, spoiler covers and the remove button.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include <imgui/imgui_internal.h>

#include "content/embed_fields.hpp"
#include "content/embed_measure.hpp"
#include "content/gallery_layout.hpp"
#include "content/markup_text.hpp"
#include "content/inline_spans.hpp"
#include "content/message_view.hpp"
#include "content/player_slot.hpp"
#include "i18n/dates.hpp"
#include "i18n/i18n.hpp"
#include "login/embed_urls.hpp"
#include "persistence/prefs_globals.hpp"
#include "ui/chips.hpp"
#include "ui/colors.hpp"
#include "ui/context.hpp"
#include "ui/cursor.hpp"
#include "ui/emoji_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/image_loader.hpp"
#include "ui/image_paint.hpp"
#include "ui/image_url.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "ui/tooltip.hpp"
#include "util/utf8.hpp"
#include "ui/flow.hpp"

namespace kestrava::content {
namespace {

using ondrel::Color32;

// The vertical gap before each part of a card's text column and before its footer.
constexpr float kLineGap = 8;
constexpr float kCardRounding = 4;
constexpr float kMediaRounding = 4;
constexpr float kBareRounding = 8;
// Both the box the side thumbnail is fitted into and the distance it starts from the right edge in
// body_row.
constexpr float kSideThumbnail = 80;
constexpr float kAuthorIcon = 24;
constexpr float kFooterIcon = 20;
constexpr std::string_view kPlayGlyph = "\uE768";
constexpr std::string_view kRemoveGlyph = "\uE711";

// The width an embed may take: what is left of the line, inside the message's column.
float room(const MessageView& view) { return std::min(ui::available_width(), view.column_width); }

ImVec2 cursor() { return ImGui::GetCursorScreenPos(); }
using ui::space;

// Builds an id from the widget's kind, the message and the embed index, so that equal widgets of
// different embeds stay apart. ImGui hashes it onto the current id stack, so the same call gives
// another id inside another PushID.
ui::Id widget_id(std::string_view what, Id message_id, std::size_t index) {
    ImGui::PushID(what.data(), what.data() + what.size());
    // PushID takes an int, so both halves of the 64-bit id are folded into the low one:
    // 0x0000000500000003 gives 3 ^ 5 = 6. Cutting off the high half alone would ignore part of the
    // id.
    ImGui::PushID(static_cast<int>(message_id.value ^ (message_id.value >> 32)));
    ImGui::PushID(static_cast<int>(index));
    const ui::Id id = ImGui::GetID("w");
    ImGui::PopID();
    ImGui::PopID();
    ImGui::PopID();
    return id;
}

// A right-click on a picture keeps it and its link for the message menu's
// image rows (the picture as the proxy serves it, the link as sent).
void remember_picture_click(const ui::Response& r, const EmbedMedia& media, std::string link) {
    ui::remember_secondary_click(r.min, r.max, media.proxy_url && !media.proxy_url->empty() ? *media.proxy_url : media.url,
                                 std::move(link));
}

// A picture fitted into `box`: its tint until it loads; a click opens the
// viewer at the picture's own size, a missing side counting as `unknown`.
void embed_image(MessageView& view, const EmbedMedia& media, Size box, float rounding,
                 std::optional<Size> drawn_size = std::nullopt, Size unknown = {400, 300}) {
    // A given `drawn_size` is used as it stands; otherwise the box is first narrowed to the room
    // on the line.
    const Size drawn = drawn_size ? *drawn_size : fit_media(media, {std::min(box.width, room(view)), box.height});
    // The size is asked for in framebuffer pixels: a picture drawn 400 wide at scale 2 requests
    // 800.
    const std::string request =
        ui::still_image_url(sized_media_url(media, drawn.width, drawn.height, ImGui::GetIO().DisplayFramebufferScale.x));
    const ui::Response r = ui::placeholder_image({request, drawn.width, drawn.height}, media.placeholder,
                                                 {drawn.width, drawn.height}, rounding);
    remember_picture_click(r, media, media.url);
    // Each side falls back by itself: a picture 1000 wide with no height opens as 1000 × 300.
    const Size natural{media.width ? static_cast<float>(*media.width) : unknown.width,
                       media.height ? static_cast<float>(*media.height) : unknown.height};
    if (r.clicked) {
        // An empty proxy address counts as missing, here as in the right-click handling.
        const std::string open = media.proxy_url && !media.proxy_url->empty() ? *media.proxy_url : media.url;
        view.actions.push_back({ChatAction::OpenMedia{{open, media.url, std::nullopt, true, natural.width, natural.height}}});
    }
}

void paint_play_icon(ImDrawList& list, Color32 colour, ImVec2 centre, float size) {
    for (const auto& [x, y] : play_icon_points({centre.x, centre.y}, size)) list.PathLineTo({x, y});
    list.PathFillConvex(ui::imgui(colour));
}

// Two bars, 5/24 of `size` wide and 16/24 high, 4/24 apart.
void paint_pause_icon(ImDrawList& list, Color32 colour, ImVec2 centre, float size) {
    const float k = size / 24.0f;
    // The bars cover -7 to -2 and 2 to 7 in units of 1/24, so the icon is symmetric about its
    // centre.
    for (const float left : {-7.0f, 2.0f})
        list.AddRectFilled({centre.x + left * k, centre.y - 8 * k}, {centre.x + (left + 5) * k, centre.y + 8 * k},
                           ui::imgui(colour), k);
}

// Four corner brackets of a square reaching 9/24 of `size` from the centre, arms 6/24 long.
void paint_full_window_icon(ImDrawList& list, Color32 colour, ImVec2 centre, float size) {
    const float k = size / 24.0f, reach = 9 * k, arm = 6 * k;
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f}) {
            const ImVec2 corner{centre.x + sx * reach, centre.y + sy * reach};
            // The path runs from the end of the vertical arm through the corner to the end of the
            // horizontal one. Subtracting the sign turns both arms back towards the middle.
            list.PathLineTo({corner.x, corner.y - sy * arm});
            list.PathLineTo(corner);
            list.PathLineTo({corner.x - sx * arm, corner.y});
            // PathStroke also clears the path, so each bracket is a stroke of its own and is not
            // joined to the next.
            list.PathStroke(ui::imgui(colour), 0, 2 * k);
        }
}

// Dark over a poster; without one (or before it loads) a light grey that shows on the black tile.
void play_circle(ImDrawList& list, ImVec2 centre, bool hovered, bool no_poster) {
    const Color32 fill = no_poster ? (hovered ? Color32{46, 46, 46, 46} : Color32{31, 31, 31, 31})
                                   : Color32{0, 0, 0, static_cast<std::uint8_t>(hovered ? 200 : 153)};
    list.AddCircleFilled(centre, 24, ui::imgui(fill));
    paint_play_icon(list, Color32::white(), centre, 24);
}

// The inline player's picture as a texture, uploaded once per new picture
// (one player plays at a time, so one slot serves every tile). A picture is
// known by its video, its number and the window's textures it went to: a
// new player numbers its pictures from 1 again.
void paint_player_frame(ImDrawList& list, const PlayerStatus& player, ImVec2 min, ImVec2 max, float rounding) {
    struct Uploaded {
        const void* textures = nullptr;
        std::string url;
        std::uint64_t serial = 0;
        bool operator==(const Uploaded&) const = default;
    };
    // Both statics outlive the frame: the slot holds the texture, and `uploaded` says which
    // picture it was filled with.
    static ui::TextureSlot slot;
    static Uploaded uploaded;
    // The caller must have checked that the player has a frame, as video_tile does.
    const auto& image = *player.frame;
    const Uploaded wanted{&ui::context().textures(), player.url, player.frame_serial};
    // A redraw of the same picture goes straight to painting. An empty slot forces another upload
    // even when the key matches.
    if (!slot.texture || uploaded != wanted) {
        // A slot filled for another window's textures is dropped before the upload; within the
        // same textures it is reused for the next picture.
        if (uploaded.textures != wanted.textures) slot = {};
        ui::texture_from_rgba(slot, "inline-video-frame", image.rgba.data(), image.rgba.size(), image.width(), image.height());
        // Noted even when the upload left no texture; the empty slot then makes the next pass try
        // again.
        uploaded = wanted;
    }
    if (!slot.texture) return;
    const auto w = static_cast<float>(image.width()), h = static_cast<float>(image.height());
    const FittedFrame at = fit_frame(min.x, min.y, max.x, max.y, w, h);
    const ui::ImageResult picture{ui::ImageState::ready, *slot.texture, {w, h}};
    ui::paint_texture(list, picture, {at.left, at.top}, {at.right, at.bottom}, rounding, {0, 0}, {1, 1});
}

}  // namespace

// Draws one video in one of three states. With no player for this url it shows the poster, and a
// click asks to play; with a failed player it shows the error, and a click opens the url;
// otherwise it shows the picture with a control bar. Its widget ids are fixed strings, so callers
// put it inside a PushID of their own, as embed_video and full_window_video do.
void video_tile(MessageView& view, const std::string& url, const std::optional<std::string>& poster, Size size,
                float rounding) {
    // The space first, the bar's controls next, the tile's own click last, so
    // that a click in the bar reaches only the bar.
    const ImVec2 min = cursor();
    // Reserves the layout space once. The widgets below are placed over it by explicit rectangles.
    ImGui::Dummy({size.width, size.height});
    struct {
        ImVec2 min, max;
        bool hovered;
        ImVec2 center() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
    } tile{min, {min.x + size.width, min.y + size.height}, false};
    // Hovering is asked of ImGui directly because the tile's own interaction is made last, and the
    // drawing before it already depends on the answer.
    tile.hovered = ImGui::IsMouseHoveringRect(tile.min, tile.max);
    // Kept as a function so that each path can register the tile's interaction after its other
    // widgets. Every path through the tile calls it once per pass.
    const auto tile_clicked = [&] {
        const ui::Response r = ui::interact(tile.min, tile.max, ImGui::GetID("tile"), ui::Sense::click);
        ui::pointing_hand_on_hover(r);
        return r.clicked;
    };
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(tile.min, tile.max, ui::imgui(Color32::from_rgb(0, 0, 0)), rounding);
    // The player belongs to this tile only when the urls match; every other tile stays on its
    // poster.
    const PlayerStatus* player = view.player && view.player->url == url ? view.player : nullptr;
    // The playing video's picture once it has one, else the poster.
    bool no_poster = false;
    if (player && player->frame) {
        paint_player_frame(list, *player, tile.min, tile.max, rounding);
    } else {
        // Every state but ready counts as no poster, so a picture still loading or failed also
        // gets the lighter circle.
        no_poster = !poster || ui::load_image(*poster, {size.width, size.height}).state != ui::ImageState::ready;
        if (!no_poster) ui::paint_image_cover(list, tile.min, tile.max, *poster, rounding);
    }
    if (!player) {
        play_circle(list, tile.center(), tile.hovered, no_poster);
        if (tile_clicked()) view.actions.push_back({ChatAction::ToggleVideo{url}});
        return;
    }
    // The error replaces the controls altogether, and the click changes its meaning from playing
    // to opening the address.
    if (player->error) {
        list.AddRectFilled(tile.min, tile.max, ui::imgui(Color32{0, 0, 0, 170}), rounding);
        // The two labels stand around the middle: the error in the 20 above it, the hint in a band
        // of 20 that starts 2 below.
        const float cy = tile.center().y;
        ui::paint_box_label(list, {tile.min.x, cy - 20}, {tile.max.x, cy}, *player->error, ui::default_font(13),
                            Color32::white());
        ui::paint_box_label(list, {tile.min.x, cy + 2}, {tile.max.x, cy + 22},
                            std::string(i18n::tr("Click to open it in your browser")), ui::default_font(12),
                            Color32{170, 170, 170, 170});
        if (tile_clicked()) view.actions.push_back({ChatAction::OpenUrl{url}});
        return;
    }
    // There is no return here: the control bar is still drawn while the video loads.
    if (player->loading) {
        constexpr float kSpinner = 32;
        const ImVec2 c = tile.center();
        ui::paint_image_status(list, {c.x - kSpinner / 2, c.y - kSpinner / 2}, {c.x + kSpinner / 2, c.y + kSpinner / 2},
                               ui::ImageState::pending);
    } else if (!player->playing) {
        // Paused and not loading. The hovered look is left out, as the whole tile reacts to the
        // click.
        play_circle(list, tile.center(), false, no_poster);
    }
    const ImVec2 bar_min{tile.min.x, tile.max.y - kControlBarHeight};
    // A drag of the seek bar keeps the bar while the pointer wanders off the tile.
    const bool seeking = ImGui::GetActiveID() == ImGui::GetID("seek");
    const bool bar_shown = tile.hovered || seeking || !player->playing;
    // Gathers the clicks of the buttons and the track, so that the tile's handler at the end can
    // leave them alone.
    bool clicked_in_bar = false;
    if (bar_shown) {
        list.AddRectFilled(bar_min, tile.max, ui::imgui(Color32{0, 0, 0, 153}), rounding, ImDrawFlags_RoundCornersBottom);
        // Each button's icon, white, around its centre.
        const auto bar_button = [&](float x, const char* id, const std::function<void(ImVec2)>& icon,
                                    std::string_view tooltip) {
            // A button is 32 wide and as high as the bar, so `x` is its left edge and the icon
            // sits in the middle.
            const ui::Response r = ui::interact({x, bar_min.y}, {x + 32, tile.max.y}, ImGui::GetID(id), ui::Sense::click);
            ui::pointing_hand_on_hover(r);
            ui::tooltip_text_on_hover(r, std::string(i18n::tr_contextual(tooltip)));
            icon(r.center());
            clicked_in_bar |= r.clicked;
            return r.clicked;
        };
        // Adapts a paint function to the one-argument icon bar_button expects, fixing colour and
        // size. It borrows the draw list, which is fine because the icon is painted before
        // bar_button returns.
        const auto painted = [&list](void (*paint)(ImDrawList&, Color32, ImVec2, float)) {
            return [&list, paint](ImVec2 centre) { paint(list, Color32::white(), centre, 24); };
        };
        // The id stays "play" while icon and tooltip switch, so the button keeps its identity when
        // playback starts or stops.
        if (bar_button(tile.min.x, "play", painted(player->playing ? paint_pause_icon : paint_play_icon),
                       player->playing ? i18n::marked("Pause") : i18n::marked("Play"))) {
            view.actions.push_back({ChatAction::ToggleVideo{url}});
        }
        // The right-hand buttons are laid out from the tile's edge in steps of 32: full window in
        // the last 32, mute in the 32 before it.
        if (bar_button(tile.max.x - 32, "full", painted(paint_full_window_icon),
                       player->full_window ? i18n::marked("Exit Full Screen") : i18n::marked("Full Screen"))) {
            view.actions.push_back({ChatAction::ToggleVideoFullWindow{}});
        }
        const auto mute_glyph = [&list, muted = player->muted](ImVec2 centre) {
            ui::paint_icon_glyph(list, centre, muted ? "\uE74F" : "\uE767", 18, Color32::white());
        };
        // The words before \x04 describe where the text is used and are not shown; they are part
        // of the key given to tr_contextual.
        if (bar_button(tile.max.x - 64, "mute", mute_glyph,
                       player->muted
                           ? i18n::marked("a media player's button that turns the sound of what it plays back on\x04"
                                          "Unmute")
                           : i18n::marked("a media player's button that silences what it plays\x04" "Mute"))) {
            view.actions.push_back({ChatAction::ToggleVideoMute{}});
        }
        // Measured before the bar is laid out, since control_bar needs the text's width to place
        // the time and the track.
        const std::string time = video_time(player->position) + " / " + duration_text(player->duration);
        const ui::FontId font = ui::family_font("medium", 12);
        const ControlBar bar = control_bar(tile.min.x, tile.max.x, ui::measure(time, font).x);
        const float mid = bar_min.y + kControlBarHeight / 2;
        if (bar.show_time) ui::paint_text(list, {bar.time_left, mid}, ui::Align2::left_center(), time, font, Color32::white());
        // A bar without room for a track offers no seeking; the buttons and the tile's click still
        // work.
        if (bar.show_track) {
            // The area that takes the pointer is 18 high, three times the painted track, which
            // makes the thin line easier to hit.
            const ui::Response track = ui::interact({bar.track_left, mid - 9}, {bar.track_right, mid + 9}, ImGui::GetID("seek"),
                                                    ui::Sense::click);
            ui::pointing_hand_on_hover(track);
            // While the track is held, the filled part follows the pointer. The player's position
            // is shown again after release, so the bar does not jump back during a drag.
            const float played = track.held ? seek_fraction(ImGui::GetIO().MousePos.x, bar.track_left, bar.track_right)
                                            : played_fraction(player->position, player->duration);
            list.AddRectFilled({bar.track_left, mid - 3}, {bar.track_right, mid + 3}, ui::imgui(Color32{61, 61, 62, 77}), 3);
            // On a track from 100 to 300 a fraction of 0.25 puts the end at 150.
            const float end = bar.track_left + played * (bar.track_right - bar.track_left);
            list.AddRectFilled({bar.track_left, mid - 3}, {end, mid + 3}, ui::imgui(Color32::from_rgb(196, 81, 31)), 3);
            if (track.hovered || track.held) list.AddCircleFilled({end, mid}, 6, ui::imgui(Color32::white()));
            // A drag seeks where it ends, on the track or past one of its ends.
            if (track.clicked || ui::released_after_press(track.id)) {
                // A drag can end above the bar, where the position test below would not catch it,
                // so the release is marked by hand.
                clicked_in_bar = true;
                view.actions.push_back(
                    {ChatAction::SeekVideo{url, seek_fraction(ImGui::GetIO().MousePos.x, bar.track_left, bar.track_right)}});
            }
        }
    }
    // Covers the parts of the bar between its controls, where no button reports a click. A hidden
    // bar blocks nothing.
    const bool pointer_in_bar = bar_shown && ImGui::GetIO().MousePos.y >= bar_min.y;
    // tile_clicked comes first so that its interaction is registered in each pass; behind the
    // other tests it would be skipped while the pointer is in the bar.
    if (tile_clicked() && !clicked_in_bar && !pointer_in_bar) view.actions.push_back({ChatAction::ToggleVideo{url}});
}

namespace {

// One of the overlay's round buttons, 24 wide, its top-left at (x, y + 12).
bool icon_button(ImVec2 at, ui::Id parent, std::string_view glyph, std::string_view part, std::string_view tooltip,
                 float size) {
    // Scopes the short part names to one pill, so the "play" of one embed is not the "play" of the
    // next.
    ImGui::PushID(static_cast<int>(parent));
    const ui::Response r = ui::interact({at.x, at.y + 12}, {at.x + 24, at.y + 36},
                                        ImGui::GetID(part.data(), part.data() + part.size()), ui::Sense::click);
    ImGui::PopID();
    const Color32 colour = r.hovered ? Color32::white() : Color32{153, 153, 153, 153};
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // Play is drawn as a shape and ignores `glyph`. Its hover is also reported, in the same way as
    // a hovered music card's.
    if (part == "play") {
        if (r.hovered) mark_play_hover();
        paint_play_icon(list, colour, r.center(), size);
    } else {
        ui::paint_icon_glyph(list, r.center(), glyph, size, colour);
    }
    ui::pointing_hand_on_hover(r);
    ui::tooltip_text_on_hover(r, std::string(i18n::tr(tooltip)));
    return r.clicked;
}

// The pill of Play and Open in Browser centred on `centre`.
OverlayClicks overlay_buttons(ui::Id parent, bool show_play, bool show_open, ImVec2 centre) {
    // The width depends on which buttons are shown, and the positions below must add up to it.
    const float width = pill_width(show_play, show_open);
    const ImVec2 min{centre.x - width / 2, centre.y - 24}, max{centre.x + width / 2, centre.y + 24};
    ImGui::GetWindowDrawList()->AddRectFilled(min, max, ui::imgui(Color32{0, 0, 0, 153}), 24);
    OverlayClicks clicks;
    float x = min.x + 12;
    if (show_play) {
        clicks.play = icon_button({x, min.y}, parent, kPlayGlyph, "play", i18n::marked("Play"), 24);
        // The button's 24 plus a gap of 2. With Play shown, Open starts at 12 + 26 = 38 from the
        // left edge; without it, at 12.
        x += 26;
    }
    if (show_open) clicks.open = icon_button({x, min.y}, parent, kOpenGlyph, "open", i18n::marked("Open in Browser"), 18);
    return clicks;
}

// A video: the inline tile for proxied files; else the web player's slot while
// it plays here, or the still with Play and Open.
void embed_video(MessageView& view, const discord::model::Message& message, std::size_t index, const Embed& embed,
                 const EmbedLayout& layout, Size box, float rounding) {
    // The size is settled once for all three forms, so the embed keeps its place when playback
    // starts or stops.
    const Size drawn = video_size(*layout.video, box, room(view));
    if (layout.video->proxy_url && !layout.video->proxy_url->empty()) {
        // video_tile uses fixed widget names; the index keeps two videos of one message apart.
        ImGui::PushID(static_cast<int>(index));
        video_tile(view, *layout.video->proxy_url, layout.still, drawn, rounding);
        ImGui::PopID();
        return;
    }
    const ui::Response r = ui::allocate({drawn.width, drawn.height}, ui::Sense::hover);
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(r.min, r.max, ui::imgui(Color32::from_rgb(0, 0, 0)), rounding);
    // The web player is told the tile's rectangle in each pass it is drawn. Returning here leaves
    // out the still and the buttons, so just the black tile lies beneath it.
    if (web_player_active(view.state, message.id.value, index)) return register_player_slot(message.id.value, index, r.min, r.max);
    if (layout.still) ui::paint_image_cover(list, r.min, r.max, *layout.still, rounding);
    const auto provider = embed.provider ? std::optional<std::string_view>(embed.provider->name) : std::nullopt;
    // With no player address for this provider the pill has no Play button, and with no embed url
    // it has no Open button.
    const auto player = embed_view::player_url(provider, layout.video->url);
    const OverlayClicks clicks =
        overlay_buttons(widget_id("embed_play", message.id, index), player.has_value(), embed.url.has_value(), r.center());
    if (clicks.play && player) {
        view.actions.push_back({ChatAction::PlayInWebPlayer{*player, message.id, static_cast<std::uint32_t>(index),
                                                            message.channel_id, 0xFF000000}});
    } else if (clicks.open && embed.url) {
        view.actions.push_back({ChatAction::OpenUrl{*embed.url}});
    }
}

// The provider's name; with a link it opens it, lit and underlined while
// hovered (the hover of the previous pass picks the colour, as the label is
// painted before its own hover is known).
void provider_line(MessageView& view, const discord::model::Message& message, const discord::model::EmbedNamed& provider) {
    const ui::FontId font = ui::default_font(12);
    if (!provider.url) {
        ui::label(provider.name, font, view.palette.text_normal);
        return;
    }
    // The hover is remembered under this key between passes. It combines the message id with the
    // length of the name.
    const std::string key = "embed_provider" + message.id.to_string() + std::to_string(provider.name.size());
    const ImGuiID hover_key = ImGui::GetID(key.c_str());
    ImGuiStorage& memory = *ImGui::GetStateStorage();
    // On the first pass nothing is stored and GetBool gives false, so the name starts in the
    // normal colour and changes one pass after the pointer arrives.
    const Color32 color = memory.GetBool(hover_key) ? view.palette.interactive_hover : view.palette.interactive_normal;
    const ui::Response r = ui::label(provider.name, font, color, ui::Sense::click);
    memory.SetBool(hover_key, r.hovered);
    ui::pointing_hand_on_hover(r);
    if (r.hovered) ImGui::GetWindowDrawList()->AddLine({r.min.x, r.max.y - 1}, {r.max.x, r.max.y - 1}, ui::imgui(color));
    if (r.clicked) view.actions.push_back({ChatAction::OpenUrl{*provider.url}});
}

// The author's round icon and name; only the name itself opens the author's link.
void author_row(MessageView& view, const discord::model::EmbedNamed& author, float max_width) {
    const ui::FontId font = ui::family_font("bold", 14);
    const std::optional<std::string>& icon = author.proxy_icon_url ? author.proxy_icon_url : author.icon_url;
    // With an icon the name starts 24 + 8 = 32 from the left, else at the edge.
    const float name_left = icon ? kAuthorIcon + 8 : 0;
    // Rounded up so that a fraction of a point does not make the row narrower than the name.
    const float name_width = std::ceil(text_width(author.name, font));
    const ui::Response row = ui::allocate({std::min(name_width + name_left, max_width), icon ? kAuthorIcon : 22.0f},
                                          ui::Sense::click);
    // The row's space is already taken at this point, so leaving out the painting does not shift
    // what follows.
    if (!row.visible) return;
    ImDrawList& list = *ImGui::GetWindowDrawList();
    if (icon) {
        ui::paint_image_cover(list, row.min, {row.min.x + kAuthorIcon, row.min.y + kAuthorIcon}, *icon,
                              kAuthorIcon / 2);
    }
    const Color32 colour = view.palette.header_primary;
    // The returned rectangle is the painted name's: x and z are its left and right edges, w its
    // bottom. The hover test and the underline use it.
    const ImVec4 name = ui::paint_text_with_emoji(list, author.name, font, colour, row.min.x + name_left, row.center().y);
    if (!author.url) return;
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    // The row's interaction also covers the icon, so the pointer's x is compared with the name's
    // own extent.
    const bool over_name = row.hovered && pointer.x >= name.x && pointer.x <= name.z;
    if (!over_name) return;
    list.AddLine({name.x, name.w - 1}, {name.z, name.w - 1}, ui::imgui(colour));
    ui::set_cursor(ui::CursorIcon::pointing_hand);
    if (row.clicked) view.actions.push_back({ChatAction::OpenUrl{*author.url}});
}

// bold_text wraps the result in "**", and a marker left inside would close that bold early.
// Searching again after each removal clears longer runs: "a****b" becomes "ab", and "a***b" keeps
// one star.
std::string without_bold_markers(std::string text) {
    for (auto at = text.find("**"); at != std::string::npos; at = text.find("**")) text.erase(at, 2);
    return text;
}

// How bold_text draws its text. The title sets `keep_color` when it is a link, so that it is
// passed on together with the link colour.
struct BoldLook {
    float size;
    Color32 color;
    bool keep_color = false;
};

// A title or a field name: the whole text bold through the message text
// painter, its bold in the "bold" family rather than the emphasis one.
void bold_text(MessageView& view, const discord::model::Message& message, std::string_view text, const BoldLook& look,
               float width) {
    // The size goes to both the inline context and the style, which must agree for the text and
    // what stands inside it to fit together.
    InlineContext spans = view_inline_context(view, message, look.size);
    spans.force_bold_text = true;
    MarkupStyle style = view_text_style(view, message, look.size);
    style.color = look.color;
    style.keep_color = look.keep_color;
    view_markup_text(view, "**" + without_bold_markers(std::string(text)) + "**", style, width, spans);
}

// Stacks provider, author, title, description and fields in this order. Each part adds its gap
// only when it has something to show, so absent parts leave no hole. All of it is one ImGui group,
// whose rectangle body_row reads afterwards to find the column's bottom.
void text_column(MessageView& view, const discord::model::Message& message, const Embed& embed,
                 const EmbedLayout& layout, float width) {
    const ui::Palette& p = view.palette;
    ImGui::BeginGroup();
    ImGui::PushItemWidth(width);
    if (embed.provider && !embed.provider->name.empty()) {
        space(kLineGap);
        provider_line(view, message, *embed.provider);
    }
    if (embed.author && !embed.author->name.empty()) {
        space(kLineGap);
        author_row(view, *embed.author, width);
    }
    if (embed.title && !embed.title->empty()) {
        space(kLineGap);
        const Color32 color = embed.url ? p.text_link : p.header_primary;
        // The group gives the title one rectangle, however many lines it wraps to. It has to be
        // read right after EndGroup, because the next item submitted would replace it.
        ImGui::BeginGroup();
        bold_text(view, message, *embed.title, {.size = 16, .color = color, .keep_color = embed.url.has_value()}, width);
        ImGui::EndGroup();
        if (embed.url) {
            // The title is painted first and made clickable afterwards by laying one interaction
            // over its rectangle.
            const std::string id = "embed_title" + message.id.to_string() + std::to_string(embed.title->size());
            const ui::Response r = ui::interact(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), ImGui::GetID(id.c_str()),
                                                ui::Sense::click);
            ui::pointing_hand_on_hover(r);
            if (r.hovered) ImGui::GetWindowDrawList()->AddLine({r.min.x, r.max.y - 1}, {r.max.x, r.max.y - 1}, ui::imgui(color));
            if (r.clicked) view.actions.push_back({ChatAction::OpenUrl{*embed.url}});
        }
    }
    // For these kinds the description is left out and the media speak for themselves; title,
    // author and fields are still drawn.
    const bool media_kind = layout.kind == "gifv" || layout.kind == "image" || layout.kind == "video";
    if (embed.description && !embed.description->empty() && !media_kind) {
        space(kLineGap);
        InlineContext spans = view_inline_context(view, message, 14);
        view_markup_text(view, *embed.description, view_text_style(view, message, 14), width, spans);
    }
    const auto rows = field_rows(embed.fields);
    const MentionContext context{message.guild_id, message.channel_id};
    // A cell has to hold both its bold name and its plain value, so the wider of the two counts.
    // The flags match the way each is painted below.
    const float row_width = fields_width(embed.fields, rows, width, width, [&](const auto& f) {
        return std::max(rich_text_width(view.store, context, f.name, true),
                        rich_text_width(view.store, context, f.value, false));
    });
    for (const auto& row : rows) {
        space(kLineGap);
        const float n = static_cast<float>(row.size());
        // The gaps are taken off before sharing out: a width of 316 with three cells gives (316 -
        // 16) / 3 = 100 each.
        const float cell = (row_width - kFieldGap * (n - 1)) / n;
        const ImVec2 start = cursor();
        float bottom = start.y;
        for (std::size_t k = 0; k < row.size(); ++k) {
            const auto& field = embed.fields[row[k]];
            // Every cell is placed from the row's start, not from the cell before it, so wrapped
            // text in one cell cannot push the next one down.
            ImGui::SetCursorScreenPos({start.x + static_cast<float>(k) * (cell + kFieldGap), start.y});
            ImGui::BeginGroup();
            // A name of nothing but white space is left out together with the gap of 2 under it,
            // so the value moves up.
            if (!util::trim_white_space(field.name).empty()) {
                bold_text(view, message, util::trim_white_space(field.name), {.size = 14, .color = p.header_primary}, cell);
                space(2);
            }
            if (!util::trim_white_space(field.value).empty()) {
                InlineContext spans = view_inline_context(view, message, 14);
                view_markup_text(view, field.value, view_text_style(view, message, 14), cell, spans);
            }
            ImGui::EndGroup();
            // The tallest cell decides where the next row starts.
            bottom = std::max(bottom, ImGui::GetItemRectMax().y);
        }
        // The last cell left the cursor under itself, which may be higher than its neighbours and
        // further right. In ImGui a cursor move alone does not extend the enclosing group, so a
        // space of zero follows.
        ImGui::SetCursorScreenPos({start.x, bottom});
        space(0);
    }
    ImGui::PopItemWidth();
    ImGui::EndGroup();
}

// Gives the footer's text, the time, or both joined by a bullet. The result is empty when there is
// neither, and card_body then draws no footer.
std::string footer_line(const Embed& embed) {
    std::string line = embed.footer ? embed.footer->text : std::string();
    if (embed.timestamp) {
        const std::string when = i18n::embed_timestamp(*embed.timestamp);
        line = line.empty() ? when : line + " • " + when;
    }
    return line;
}

// The footer's round icon, when the footer has text of its own and an icon.
std::optional<std::string> footer_icon(const Embed& embed) {
    if (!embed.footer || embed.footer->text.empty()) return std::nullopt;
    const auto& proxy = embed.footer->proxy_icon_url;
    // An empty proxy address counts as missing; the icon's own address may itself be absent, and
    // then there is no icon.
    return proxy && !proxy->empty() ? proxy : embed.footer->icon_url;
}

// The footer after its icon: on one line when it fits, with its emoji; else wrapped.
void footer_text(MessageView& view, const Embed& embed, const std::string& footer) {
    const ui::FontId font = ui::family_font("medium", 12);
    const auto icon = footer_icon(embed);
    ImGui::BeginGroup();
    if (icon) {
        const ui::Response r = ui::allocate({kFooterIcon, kFooterIcon}, ui::Sense::hover);
        if (r.visible) ui::paint_image_cover(*ImGui::GetWindowDrawList(), r.min, r.max, *icon, kFooterIcon / 2);
        // Puts the text 8 to the right of the icon on the same line.
        ImGui::SameLine(0, 8);
    }
    const float width = std::ceil(text_width(footer, font));
    // Two limits apply: what is left of the line after the icon, and the message's column less the
    // icon's 20 + 8 = 28.
    if (width > std::min(ui::available_width(), view.column_width - (icon ? kFooterIcon + 8 : 0.0f))) {
        ui::wrapped(footer, font, view.palette.text_normal);
        ImGui::EndGroup();
        return;
    }
    // The row is as high as the icon when there is one, so centring the text in it also centres it
    // on the icon.
    const ui::Response row = ui::allocate({width, icon ? kFooterIcon : 16.0f}, ui::Sense::hover);
    if (row.visible)
        ui::paint_text_with_emoji(*ImGui::GetWindowDrawList(), footer, font, view.palette.text_normal, row.min.x,
                                  row.center().y);
    ImGui::EndGroup();
}

// The text column and, 16 to its right, the side thumbnail; returns the lower of their bottoms.
float body_row(MessageView& view, const discord::model::Message& message, const Embed& embed, const EmbedLayout& layout,
               float content, const EmbedMedia* side) {
    const ImVec2 top = cursor();
    const float text_width = embed_text_width(content, side != nullptr);
    text_column(view, message, embed, layout, text_width);
    // text_column ends with its group, so the last item's rectangle is the whole column. It must
    // be read before the thumbnail becomes the last item.
    float bottom = ImGui::GetItemRectMax().y;
    if (side) {
        // Aligned to the right: with a content width of 400 and a text width of 304 the thumbnail
        // starts at 400 - 80 = 320, which is 16 after the text. The sum with 16 keeps that measure
        // when the text takes more room than the content allows.
        ImGui::SetCursorScreenPos({top.x + std::max(content, text_width + 16) - kSideThumbnail, top.y + kLineGap});
        embed_image(view, *side, {kSideThumbnail, kSideThumbnail}, kMediaRounding, thumbnail_tile_size(*side),
                    {kSideThumbnail, kSideThumbnail});
        bottom = std::max(bottom, ImGui::GetItemRectMax().y);
    }
    return bottom;
}

// Draws what lies inside the frame from top to bottom: text with its side thumbnail, then a video
// or picture, then the footer. embed_card has already moved the cursor to the inner corner and
// wraps this in a group to learn the height.
void card_body(MessageView& view, const discord::model::Message& message, const EmbedGroup& group,
               const EmbedLayout& layout, float width, Size box, bool gallery, const EmbedMedia* side) {
    // The 33 are the 16 by which embed_card moves the content in on the left, plus 17 on the
    // right.
    const float content = width - 33;
    const Embed& embed = *group.embed;
    const float left = cursor().x;
    const float bottom = body_row(view, message, embed, layout, content, side);
    // The thumbnail may have left the cursor at the right edge, so it goes back to the left, below
    // the taller of the two.
    ImGui::SetCursorScreenPos({left, bottom});
    const Size media_box{std::min(box.width, content), box.height};
    // A video wins over a picture: with both present the picture is not drawn.
    if (layout.video) {
        space(16);
        embed_video(view, message, group.index, embed, layout, media_box, kMediaRounding);
    } else if (layout.large) {
        space(16);
        if (gallery) {
            std::vector<MediaTile> tiles;
            const auto add = [&](const EmbedMedia& m) { tiles.push_back({m.url, m.proxy_url, m.placeholder, m.width, m.height}); };
            // The group's own picture comes first and the images of the later embeds follow in
            // message order, which is the order of the tiles.
            add(*layout.large);
            for (const EmbedMedia* m : group.extra_images) add(*m);
            gallery_grid(view, tiles, content, box.height);
        } else {
            embed_image(view, *layout.large, media_box, kMediaRounding);
        }
    }
    const std::string footer = footer_line(embed);
    if (!footer.empty()) {
        space(kLineGap);
        footer_text(view, embed, footer);
    }
}

// A message's menu or one of its pop-ups is open: the remove button keeps out of its way.
bool message_popup_open(const MessageActions& state) {
    return state.message_menu || state.reaction_picker || state.sticker_popup;
}

// The pointer lies inside the card or the remove button beside it, within the view's clip.
bool pointer_over_card_or_button(ImVec2 card_min, ImVec2 card_max, ImVec2 button_min, ImVec2 button_max) {
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    const ImDrawList& list = *ImGui::GetWindowDrawList();
    const ImVec2 clip_min = list.GetClipRectMin(), clip_max = list.GetClipRectMax();
    // The part of the card that is scrolled out of view does not count, even though its rectangle
    // still reaches there.
    if (mouse.x < clip_min.x || mouse.x >= clip_max.x || mouse.y < clip_min.y || mouse.y >= clip_max.y) return false;
    const auto inside = [&](ImVec2 min, ImVec2 max) {
        return mouse.x >= min.x && mouse.x < max.x && mouse.y >= min.y && mouse.y < max.y;
    };
    return inside(card_min, card_max) || inside(button_min, button_max);
}

// Draws a card in two passes over one area. The height is known only once the body is laid out, so
// the body goes into the upper channel and the background is painted beneath it afterwards. The
// whole card is then allocated as a single item, covered by the spoiler or finished with its
// stripe and remove button.
void embed_card(MessageView& view, const discord::model::Message& message, const EmbedGroup& group,
                const EmbedLayout& layout, bool covered, bool may_remove) {
    const Embed& embed = *group.embed;
    const Size box = player_box(layout, embed);
    // A video rules out the gallery, as does the lack of further images.
    const bool gallery = !layout.video && layout.large && !group.extra_images.empty();
    const EmbedMedia* side = nullptr;
    // Without large media the side thumbnail is shown for every kind; next to a large picture only
    // for "rich" and "audio"; next to a video not at all.
    if ((!layout.large && !layout.video) || (!layout.video && (layout.kind == "rich" || layout.kind == "audio"))) {
        side = layout.side;
    }
    const float width = std::min(card_width(layout, box, gallery), room(view));
    const ImVec2 top = cursor();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    // A splitter of its own: frames nest (a file card inside a container).
    ImDrawListSplitter splitter;
    // Channel 0 ends up below channel 1, whatever order they are filled in.
    splitter.Split(&list, 2);
    splitter.SetCurrentChannel(&list, 1);
    // Marks where this card's own actions begin, so that a covered card can drop just those and
    // keep what earlier embeds queued.
    const std::size_t first_action = view.actions.size();
    ImGui::SetCursorScreenPos({top.x + 16, top.y + 3});
    ImGui::BeginGroup();
    card_body(view, message, group, layout, width, box, gallery, side);
    ImGui::EndGroup();
    const ImVec2 max{top.x + width, ImGui::GetItemRectMax().y + 17};
    // Back to the lower channel, now that the body's bottom gives the card its height.
    splitter.SetCurrentChannel(&list, 0);
    // A custom tint shows through the card; without one the theme's card fill does.
    const Color32 fill = view.palette.custom_tint ? view.palette.bg_hover : view.palette.card_fill;
    list.AddRectFilled(top, max, ui::imgui(fill), kCardRounding);
    list.AddRect(top, max, ui::imgui(kCardBorder), kCardRounding);
    // The channels must be merged before anything further is drawn: cover, stripe and button
    // belong on top of both.
    splitter.Merge(&list);
    // The cursor returns to the top so that the card can be allocated again as one item of its
    // full outer size, padding included.
    ImGui::SetCursorScreenPos(top);
    if (covered) {
        // The body's clicks of this frame do nothing while it is covered.
        view.actions.erase(view.actions.begin() + static_cast<std::ptrdiff_t>(first_action), view.actions.end());
        const ui::Response r = ui::allocate({max.x - top.x, max.y - top.y}, ui::Sense::click,
                                            widget_id("embed_spoiler", message.id, group.index));
        ui::pointing_hand_on_hover(r);
        list.AddRectFilled(r.min, r.max, ui::imgui(spoiler_cover_color(r.hovered, view.palette.custom_tint)), kCardRounding);
        ui::spoiler_badge(list, r.min, r.max, r.hovered);
        if (r.clicked) {
            // The key is the embed's index in the message plus an offset, and show_embeds looks it
            // up in the same form; the two must change together.
            view.actions.push_back({ChatAction::RevealSpoiler{message.id.value, group.index + kEmbedSpoilerKeyOffset}});
        }
        return;
    }
    ui::allocate({max.x - top.x, max.y - top.y}, ui::Sense::hover);
    const Color32 stripe = stripe_color(embed.color);
    // Painted after the merge, so the stripe lies over the card's fill and border along the left
    // 4.
    list.AddRectFilled(top, {top.x + 4, max.y}, ui::imgui(stripe), kCardRounding, ImDrawFlags_RoundCornersLeft);
    // The remaining lines deal with the remove button alone.
    if (!may_remove || message_popup_open(view.state)) return;
    // The button stands outside the card, 20 wide to its right, and starts 2 above its top. That
    // is why the pointer test takes both rectangles: the button would otherwise disappear on the
    // way to it.
    const ImVec2 button_min{max.x, top.y - 2};
    const ImVec2 button_max{max.x + 20, top.y + 24};
    if (!pointer_over_card_or_button(top, max, button_min, button_max)) return;
    const ui::Response r = ui::interact(button_min, button_max, widget_id("embed_suppress", message.id, group.index), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ui::paint_icon_glyph(list, r.center(), kRemoveGlyph, 11, r.hovered ? view.palette.interactive_hover : view.palette.interactive_normal);
    if (r.hovered) ui::tooltip_text(i18n::tr("Remove all embeds (hold Shift to skip the confirmation)"));
    if (r.clicked) view.actions.push_back({ChatAction::SuppressEmbeds{message.channel_id, message.id}});
}

// Draws an embed that is only its media, without a frame. There are three cases: a covered medium
// shows just a tinted box to click, a "gifv" shows its animated picture, and the others go to
// embed_video or embed_image.
void bare_media(MessageView& view, const discord::model::Message& message, const EmbedGroup& group,
                const EmbedLayout& layout, bool covered) {
    const Embed& embed = *group.embed;
    Size box = player_box(layout, embed);
    box.width = std::min(box.width, room(view));
    if (covered) {
        // The same preference as uncovered drawing, video before large picture, so the cover is
        // sized by the medium that will appear. The side thumbnail comes last.
        const EmbedMedia* m = layout.video ? layout.video : layout.large ? layout.large : layout.side;
        if (!m) return;
        const Size size = fit_media(*m, box);
        const ui::Response r = ui::allocate({size.width, size.height}, ui::Sense::click,
                                            widget_id("embed_spoiler", message.id, group.index));
        ui::pointing_hand_on_hover(r);
        ImDrawList& list = *ImGui::GetWindowDrawList();
        list.AddRectFilled(r.min, r.max, ui::imgui(spoiler_cover_color(false, view.palette.custom_tint)), kBareRounding);
        // Stretched, the tiny preview is a blur of what the cover hides.
        if (const auto preview = spoiler_preview_url(layout)) {
            // Until the preview is ready the plain cover colour painted before it stays visible.
            const ui::ImageResult image = ui::load_image(*preview, r.size());
            if (image.state == ui::ImageState::ready) ui::paint_texture(list, image, r.min, r.max, kBareRounding);
        }
        ui::spoiler_badge(list, r.min, r.max, r.hovered);
        if (r.clicked) view.actions.push_back({ChatAction::RevealSpoiler{message.id.value, group.index + kEmbedSpoilerKeyOffset}});
        return;
    }
    if (layout.kind != "gifv") {
        if (layout.video) {
            embed_video(view, message, group.index, embed, layout, box, kBareRounding);
        } else if (layout.large) {
            embed_image(view, *layout.large, box, kBareRounding);
        }
        return;
    }
    // Read from the embed, not from the layout. The first medium present gives the size and the
    // placeholder, even where the picture shown comes from gif_url.
    const EmbedMedia* m = embed.thumbnail ? &*embed.thumbnail : embed.image ? &*embed.image : embed.video ? &*embed.video : nullptr;
    if (!m) return;
    const Size size = fit_media(*m, box);
    const std::string still = sized_media_url(*m, size.width, size.height, 1);
    // The embed's gif address is preferred, and the still stands in for it when there is none.
    const ui::Response r = ui::placeholder_image({embed.gif_url().value_or(still), size.width, size.height},
                                                 m->placeholder, {size.width, size.height}, kBareRounding);
    // The link kept for the menu is the embed's own url, the one that was sent, before the
    // medium's address.
    remember_picture_click(r, *m, embed.url.value_or(m->url));
    if (r.clicked) {
        std::optional<std::string> video;
        // Handed to the viewer together with the picture; the proxied address is used when it is
        // not empty.
        if (embed.video) video = embed.video->proxy_url && !embed.video->proxy_url->empty() ? *embed.video->proxy_url : embed.video->url;
        view.actions.push_back({ChatAction::OpenMedia{{embed.gif_url().value_or(still), embed.url.value_or(m->url), video, true,
                                                       m->width ? static_cast<float>(*m->width) : 400.0f,
                                                       m->height ? static_cast<float>(*m->height) : 300.0f}}});
    }
}

// Draws a music embed as a card that starts the service's web player. Returning false means
// nothing was drawn, and show_embeds then goes on to the ordinary views. The embed must have a url
// and a provider, which are read directly here.
bool music_card(MessageView& view, const discord::model::Message& message, const EmbedGroup& group,
                const EmbedLayout& layout, MusicService service) {
    const Embed& embed = *group.embed;
    const auto address = service == MusicService::spotify ? embed_view::spotify_embed_url(*embed.url)
                                                          : embed_view::apple_music_embed_url(*embed.url);
    // Without a player address there is nothing to start, and with embeds turned off the ordinary
    // view has to decide.
    if (!address || !view.render_embeds) return false;
    const bool spotify = service == MusicService::spotify;
    const Color32 fill = spotify ? Color32::from_rgb(40, 40, 40) : Color32::from_rgb(28, 28, 30);
    const float height = address->height;
    const ImVec2 size{std::min(room(view), spotify ? 400.0f : 660.0f), height};
    // While the player plays this card, the card is its slot.
    if (web_player_active(view.state, message.id.value, group.index)) {
        // The slot has exactly the card's size, so the layout does not move when the player takes
        // its place. It is registered again in each pass.
        const ui::Response slot = ui::allocate(size, ui::Sense::hover);
        register_player_slot(message.id.value, group.index, slot.min, slot.max);
        return true;
    }
    const ui::Response card = ui::allocate(size, ui::Sense::click, widget_id("music_card", message.id, group.index));
    ui::pointing_hand_on_hover(card);
    // A hovered card readies the web player ahead of the click.
    if (card.hovered) mark_play_hover();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(card.min, card.max, ui::imgui(fill), spotify ? 12 : 10);
    // Two designs by height. A card 80 high has a cover of 80 - 16 = 64 with 8 around it; one
    // above 100 has a cover of 120 with 16 around it and a line of help below.
    const bool small = height <= 100;
    const float cover = small ? height - 16 : 120;
    const float inset = small ? 8 : 16;
    const ImVec2 cover_min{card.min.x + inset, card.min.y + inset};
    const ImVec2 cover_max{cover_min.x + cover, cover_min.y + cover};
    // Most of the time the cover is the side thumbnail; the large picture serves when the layout
    // has none.
    const EmbedMedia* picture = layout.side ? layout.side : layout.large;
    if (picture) {
        ui::paint_image_cover(list, cover_min, cover_max, sized_media_url(*picture, cover, cover, 1), small ? 6 : 8);
    } else {
        list.AddRectFilled(cover_min, cover_max, ui::imgui(Color32{20, 20, 20, 20}), 6);
    }
    const float x = cover_max.x + 12;
    // The line the text is arranged around: the card's middle when small, else 36 below the
    // cover's top. Provider, title and description stand at -22, -4 and +15 from it.
    const float y0 = small ? card.center().y : cover_min.y + 36;
    const ImVec2 play{card.max.x - 32, small ? card.center().y : (cover_min.y + cover_max.y) / 2};
    // The text column stops short of the play button.
    const float text_width = std::max(0.0f, play.x - 24 - x);
    const auto line = [&](float y, std::string_view text, const ui::FontId& font, Color32 colour) {
        ui::paint_text(list, {x, y}, ui::Align2::left_center(), ui::truncate_to_width(text, font, text_width), font, colour);
    };
    line(y0 - 22, embed.provider->name, ui::default_font(11), Color32{150, 150, 150, 150});
    if (embed.title) line(y0 - 4, *embed.title, ui::family_font("bold", 14), Color32::white());
    if (embed.description) {
        // Only the first line fits. Without a line break find gives npos and substr takes the
        // whole text; a '\r' left over from "\r\n" is removed next.
        std::string first = embed.description->substr(0, embed.description->find('\n'));
        if (first.ends_with('\r')) first.pop_back();
        line(y0 + 15, first, ui::default_font(12), Color32{170, 170, 170, 170});
    }
    if (!small) {
        ui::paint_text(list, {cover_min.x, cover_max.y + 24}, ui::Align2::left_center(),
                       i18n::tr_args("Press play to load the {provider} player", {{"provider", embed.provider->name}}),
                       ui::default_font(13), Color32{120, 120, 120, 120});
    }
    list.AddCircleFilled(play, card.hovered ? 17 : 16, ui::imgui(Color32::white()));
    ui::paint_icon_glyph(list, {play.x + 1, play.y}, kPlayGlyph, 14, Color32::from_rgb(0, 0, 0));
    const ImVec2 open{card.max.x - 14, card.min.y + 14};
    // Laid over the card after the card's own interaction, in the top right corner.
    const ui::Response open_button = ui::interact({open.x - 10, open.y - 10}, {open.x + 10, open.y + 10},
                                                  widget_id("music_open", message.id, group.index), ui::Sense::click);
    ui::paint_icon_glyph(list, open, kOpenGlyph, 12, open_button.hovered ? Color32::white() : Color32{140, 140, 140, 140});
    ui::pointing_hand_on_hover(open_button);
    if (open_button.hovered) ui::tooltip_text(i18n::tr("Open in Browser"));
    // The small button is tested first, so a click that reached both it and the card opens the
    // browser and does not start the player as well.
    if (open_button.clicked && embed.url) {
        view.actions.push_back({ChatAction::OpenUrl{*embed.url}});
    } else if (card.clicked) {
        // Packs the card's fill as opaque alpha, red, green, blue: 40, 40, 40 becomes 0xFF282828.
        // The web player is given it together with the address.
        const std::uint32_t colour = 0xFF000000u | (fill.r << 16) | (fill.g << 8) | fill.b;
        view.actions.push_back({ChatAction::PlayInWebPlayer{address->url, message.id, static_cast<std::uint32_t>(group.index),
                                                            message.channel_id, colour}});
    }
    return true;
}

}  // namespace

// Fills an area of the given size with up to kGalleryMaxTiles pictures; any beyond that are left
// out. Each tile loads its picture at the size it is cropped from, shows a tint meanwhile, and
// opens the viewer when clicked.
void gallery_grid(MessageView& view, std::span<const MediaTile> pictures, float width, float height) {
    const ui::Response area = ui::allocate({width, height}, ui::Sense::hover);
    const auto tiles = gallery_tiles({{area.min.x, area.min.y}, {area.max.x, area.max.y}},
                                     std::min(pictures.size(), kGalleryMaxTiles));
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float pixels_per_point = ImGui::GetIO().DisplayFramebufferScale.x;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const MediaTile& m = pictures[i];
        const Rect& rect = tiles[i].rect;
        const ImVec2 min{rect.min.x, rect.min.y}, max{rect.max.x, rect.max.y};
        const CoverSize cover = cover_size(m, max.x - min.x, max.y - min.y);
        // A temporary medium, built just so that sized_media_url can apply its rules to a tile.
        const EmbedMedia media{m.url, m.proxy_url, m.width, m.height, std::nullopt};
        // Asks for the whole scaled picture, not the tile's size: covering a tile cuts off what
        // sticks out, so a request at the tile's size would come out too small along that side.
        const std::string request = ui::still_image_url(sized_media_url(
            media, cover.natural_width * cover.scale, cover.natural_height * cover.scale, pixels_per_point));
        ImGui::PushID("gallery");
        // The index is part of the id, so the same picture twice in one gallery still gives two
        // separate tiles.
        ImGui::PushID(static_cast<int>(i));
        const ui::Id id = ImGui::GetID(m.url.data(), m.url.data() + m.url.size());
        ImGui::PopID();
        ImGui::PopID();
        const ui::Response r = ui::interact(min, max, id, ui::Sense::click);
        const ImDrawFlags corners = rounded_corners(tiles[i]);
        const ui::ImageState state = ui::load_image(request, {max.x - min.x, max.y - min.y}).state;
        if (state == ui::ImageState::ready) {
            ui::paint_image_cover(list, min, max, request, kGalleryCornerRadius, corners);
        } else {  // a tint with the loading or failure mark until the picture is there
            list.AddRectFilled(min, max, ui::imgui(ui::warm_gray(15)), kGalleryCornerRadius, corners);
            ui::paint_image_status(list, min, max, state);
        }
        // The viewer and the right-click both use the address shown, while the link kept for the
        // menu is the picture's own.
        const MediaView opened = tile_media_view(m);
        ui::remember_secondary_click(r.min, r.max, opened.shown_url, m.url);
        ui::pointing_hand_on_hover(r);
        if (r.clicked) view.actions.push_back({ChatAction::OpenMedia{opened}});
    }
    // Continues below the area, wherever the tiles left the cursor.
    ImGui::SetCursorScreenPos({area.min.x, area.max.y});
    space(0);
}

void view_markup_text(MessageView& view, std::string_view text, const MarkupStyle& style, float width,
                      InlineContext& spans) {
    // A set line height already holds the distance between lines, so ImGui's own vertical spacing
    // is switched off to keep it from being added on top. The push and the pop depend on the same
    // flag and must stay paired.
    const bool packed = style.line_height.has_value();
    if (packed) ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
    markup_text(text, view.palette, style, width, &spans);
    if (packed) ImGui::PopStyleVar();
}

// Passes the player's own url, so video_tile always finds the player to be its own and shows the
// controls. There is no poster, so the tile stays black until the first picture arrives.
void full_window_video(MessageView& view, float width, float height) {
    if (!view.player) return;
    ImGui::PushID("full_window_video");
    video_tile(view, view.player->url, std::nullopt, {width, height}, 0);
    ImGui::PopID();
}

// The larger of the text size and the chat size is handed on: a text of 16 in a chat of 14 gives
// 16, a text of 14 in a chat of 16 also gives 16.
InlineContext view_inline_context(MessageView& view, const discord::model::Message& message, float text_size) {
    // A text smaller than the chat's packs its pills as its lines (below).
    return InlineContext{.store = view.store,
                         .message = message,
                         .revealed_spoilers = view.state.revealed_spoilers,
                         .actions = view.actions,
                         .spoiler_mode = view.spoiler_mode,
                         .clock = view.clock,
                         .chat_font_size = std::max(text_size, prefs::CHAT_FONT_SIZE.load())};
}

// Gives the base style for text of this size. A text of 14 in a chat of 16 gets lines of 14 × 9 /
// 7 = 18; in a chat of 14 or less no line height is set, and view_markup_text then keeps the
// normal spacing.
MarkupStyle view_text_style(const MessageView& view, const discord::model::Message& message, float text_size) {
    MarkupStyle style{text_size, view.palette.text_normal, std::nullopt};
    // Smaller than the chat's text, as the message text packs it: lines at 9/7 of the size.
    if (prefs::CHAT_FONT_SIZE.load() > text_size) style.line_height = std::round(text_size * 9 / 7);
    // The guild and channel are copied into the callback but the store is borrowed, so the style
    // must not outlive the store.
    style.mention_name = [&store = view.store, context = MentionContext{message.guild_id, message.channel_id}](
                             char kind, discord::model::Id id) { return mention_name(store, context, kind, id); };
    return style;
}

// Draws the embeds of one message, group by group. Each embed is turned into a layout, then tried
// as a music card and, failing that, drawn as a card, as bare media or not at all. Clicks end up
// as actions in the view, to be carried out after drawing.
void show_embeds(MessageView& view, const discord::model::Message& message) {
    if (message.embeds.empty()) return;
    // A player already set on the view is kept; otherwise the inline video of the state is used,
    // and video_tile matches it to its tile by url.
    if (!view.player && view.state.inline_video) view.player = &*view.state.inline_video;
    const bool may_remove = may_remove_embeds(view.store, message);
    std::size_t drawn = 0;
    for (const auto& group : group_embeds(message.embeds)) {
        const Embed& embed = *group.embed;
        // Left out before anything is drawn or counted, so it adds no gap. An embed without a type
        // does not match and goes on.
        if (embed.type == "poll_result") continue;
        // Both layouts are needed: the full one decides whether this is a music embed, while the
        // one drawn has lost its media when inline media are turned off.
        const EmbedLayout full = embed_layout(embed);
        const EmbedLayout layout = view.inline_embed_media ? full : without_media(full);
        // The index is the embed's place in the message, not the number of the group, so skipped
        // or merged embeds do not shift the keys of the others.
        const bool revealed = view.state.revealed_spoilers.contains({message.id.value, group.index + kEmbedSpoilerKeyOffset});
        const bool covered = url_in_spoiler(message.content, embed) &&
                             embed_covered(view.store, message, revealed, view.spoiler_mode);
        const float gap = drawn > 0 || !message.attachments.empty() || !message.sticker_items.empty() ? 4
                          : message.poll                                                                ? 4
                                                                                                        : 2;
        // Remembered before the gap, so that an embed that draws nothing can take the gap back.
        const ImVec2 before = cursor();
        space(gap);
        ImGui::PushID(static_cast<int>(group.index));
        bool shown = false;
        // A music card that declines leaves `shown` false, and the ordinary views get their turn.
        if (auto service = music_service(embed, full)) shown = music_card(view, message, group, layout, *service);
        if (!shown) {
            switch (choose_view(embed, layout, view.render_embeds)) {
                case EmbedView::card: embed_card(view, message, group, layout, covered, may_remove); shown = true; break;
                case EmbedView::bare: bare_media(view, message, group, layout, covered); shown = true; break;
                case EmbedView::nothing: break;
            }
        }
        ImGui::PopID();
        if (shown) {
            ++drawn;
        } else {
            // Undoes the gap, so the next embed starts where this one would have.
            ImGui::SetCursorScreenPos(before);
        }
    }
    // Closes the message with a little room, but only when neither components nor reactions
    // follow.
    if (drawn > 0 && message.components.empty() && message.reactions.empty()) space(2);
}

}  // namespace kestrava::content
