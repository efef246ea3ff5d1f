/*
 * Draws the tile grid of a voice channel or private call and acts on the click it receives.
 * video_grid gathers people and pictures afresh from the host on each call, drops people without
 * video if the preference says so, lays out the rest, and builds tiles just for the boxes in view.
 * Drawing comes first and carrying out the click last, so a click changes focus, menu or
 * preference after this frame's tiles are painted. People are kept as one list whose leading part
 * is the participants, and later steps rely on that split. The one state held here between calls
 * is the grid hook.
 */
#include "call/video_grid.hpp"

#include <imgui/imgui.h>

#include <algorithm>

#include "call/host.hpp"
#include "call/call_menu.hpp"
#include "call/call_paint.hpp"
#include "call/stream_viewer.hpp"
#include "call/streams.hpp"
#include "i18n/digit_groups.hpp"
#include "i18n/i18n.hpp"
#include "style/theme.hpp"
#include "ui/colors.hpp"
#include "ui/drawn_text.hpp"
#include "ui/fitted_text.hpp"
#include "ui/glyphs.hpp"
#include "ui/response.hpp"
#include "ui/text.hpp"
#include "voice/session/camera_feeds.hpp"

namespace kestrava::call_ui {
namespace {

// The function-local static is built on first use, so the hook can be set at any time. An empty
// function means no hook, which is why callers test it before calling.
std::function<void(const GridResult&)>& grid_hook() {
    static std::function<void(const GridResult&)> hook;
    return hook;
}

using Picture = CameraPicture;

// Everyone who gets a tile: the participants (the own user first in the
// own call), then in a private call the rung users not yet in it.
struct People {
    // The first `participants` entries are in the call; those after them are still being rung.
    // Reordering or filtering must keep both the order and the count in step.
    std::vector<Id> ids{};
    std::size_t participants = 0;
};

// Example: the store lists 5 and 9, the own user 9 is in this call, and 9 and 12 are being rung.
// The result is 9, 5, 12 with participants 2, since 9 is already in the leading part.
People people_of(call::Host& host, Id channel, std::optional<Id> guild) {
    People people;
    const Store& store = host.store();
    if (const auto found = store.voice_channel_users.find(channel); found != store.voice_channel_users.end())
        people.ids = found->second;
    const auto me = store.my_id();
    const auto& current = host.voice_call().current;
    if (me && current && current->channel == channel) {
        // Erasing before inserting moves the own user to the front without a duplicate, and also
        // adds them when the store's list does not hold them yet.
        std::erase(people.ids, *me);
        people.ids.insert(people.ids.begin(), *me);
    }
    // Must be taken before the rung users are appended, as it marks where they begin. The search
    // below builds its iterators anew for each id because push_back may invalidate them.
    people.participants = people.ids.size();
    if (!guild)
        if (const auto ringing = host.voice_call().dm_calls.find(channel); ringing != host.voice_call().dm_calls.end())
            for (const Id id : ringing->second)
                if (std::find(people.ids.begin(), people.ids.begin() + static_cast<long>(people.participants), id) ==
                    people.ids.begin() + static_cast<long>(people.participants))
                    people.ids.push_back(id);
    return people;
}

struct Pictures {
    std::optional<Picture> own{};
    std::optional<std::uint64_t> main_stream{};  // the streamer shown in the large viewer
    // Pointers into the host's watched_streams, not copies. They hold only until that list
    // changes, so a Pictures must not be kept beyond the current pass.
    std::vector<const hosts::WatchedStream*> here{};
    bool own_call_here = false;
};

// Collects once what the tiles need. The own stream's preview goes before the own camera; the
// camera is asked for only when there is no preview texture.
Pictures pictures_of(call::Host& host, Id channel) {
    Pictures out;
    auto& hosts = host.call().hosts;
    const auto me = host.store().my_id();
    if (hosts.own_stream && hosts.own_stream->preview_texture)
        out.own = Picture{*hosts.own_stream->preview_texture};
    else if (me)
        out.own = camera_picture(host, *me);
    const auto& focus = host.voice_call().focus;
    const auto& watched = hosts.watched_streams;
    // A focused camera leaves main_stream empty. Otherwise the focused stream is taken if it is
    // still watched, else the first one: with 7 and 8 watched, focus on 8 gives 8, and a stale
    // focus on 3 gives 7.
    if (!focus.camera_focused && !watched.empty()) {
        const bool focused_watched = focus.stream && std::ranges::any_of(watched, [&](const auto& s) {
                                         return s.streamer == *focus.stream;
                                     });
        out.main_stream = focused_watched ? *focus.stream : watched.front().streamer;
    }
    // The main stream is chosen from every watched stream, but tiles may only show those of this
    // channel.
    for (const auto& stream : watched)
        if (stream.channel_id == channel.get()) out.here.push_back(&stream);
    const auto& current = host.voice_call().current;
    out.own_call_here = current && current->channel == channel;
    return out;
}

const hosts::WatchedStream* watched_of(const Pictures& pictures, Id user) {
    for (const auto* stream : pictures.here)
        if (stream->streamer == user.get()) return stream;
    return nullptr;
}

// Without building a tile: whether the person shows video (so is kept when
// people without video are hidden).
bool sends_video(call::Host& host, const Pictures& pictures, Id channel, Id user) {
    // The own stream counts as video as soon as it belongs to this channel, even before it has a
    // preview texture, so the own tile is not hidden meanwhile.
    if (host.store().my_id() == user) {
        const auto& own = host.call().hosts.own_stream;
        return pictures.own.has_value() || (own && own->channel_id == channel.get());
    }
    if (watched_of(pictures, user)) return true;
    const auto flags = host.store().voice_flags(channel, user);
    return flags.self_stream || flags.self_video;
}

// Later steps override earlier ones: a camera picture is set first, then a watched stream's
// texture replaces it. The preview address is the last resort, for a tile that still has no
// picture.
void give_picture(call::Host& host, CallTile& tile, const Pictures& pictures, const GridContext& grid) {
    if (tile.is_self) {
        if (pictures.own) {
            tile.picture = pictures.own->texture;
            tile.picture_width = pictures.own->width, tile.picture_height = pictures.own->height;
        }
    } else if (pictures.own_call_here) {
        if (const auto camera = camera_picture(host, tile.user_id)) {
            tile.picture = camera->texture;
            tile.picture_width = camera->width, tile.picture_height = camera->height;
        }
    }
    if (const auto* stream = watched_of(pictures, tile.user_id)) {
        // Clearing the flag for a watched stream also keeps the preview branch below from running
        // while its texture is not there yet.
        tile.streaming = false;
        // The stream in the large viewer is not repeated in its tile, which keeps the camera
        // picture if there is one.
        if (pictures.main_stream != stream->streamer && stream->texture) {
            tile.picture = *stream->texture;
            tile.picture_width = static_cast<float>(stream->frame_width);
            tile.picture_height = static_cast<float>(stream->frame_height);
        }
    }
    // Camera and stream pictures are decoded video, opaque throughout.
    tile.picture_opaque = tile.picture.has_value();
    if (tile.streaming && !tile.is_self && !tile.picture && host.call().interface.stream_preview) {
        const std::string key = hosts::stream_key(grid.guild.has_value(), grid.guild ? grid.guild->get() : 0,
                                                  grid.channel.get(), tile.user_id.get());
        tile.preview_url = host.call().interface.stream_preview(key);
    }
}

// A rounded button with its label (and optional icon) centred; true when clicked.
bool grid_button(const char* id, Box box, ui::Color32 fill, ui::Color32 hover, float rounding) {
    const auto r = ui::interact({box.x0, box.y0}, {box.x1, box.y1}, ImGui::GetID(id), ui::Sense::click);
    ui::pointing_hand_on_hover(r);
    ImGui::GetWindowDrawList()->AddRectFilled({box.x0, box.y0}, {box.x1, box.y1}, ui::imgui(r.hovered ? hover : fill),
                                              rounding);
    return r.clicked;
}

void empty_state(call::Host& host, const style::Theme& theme, Box area, std::size_t hidden) {
    auto& list = *ImGui::GetWindowDrawList();
    const float cx = (area.x0 + area.x1) / 2, cy = (area.y0 + area.y1) / 2;
    ui::paint_text(list, {cx, cy - 22}, ui::Align2::center_center(), std::string(i18n::tr("No one is sharing video")),
                   ui::family_font("bold", 18), theme.header_primary);
    ui::paint_text(list, {cx, cy + 4}, ui::Align2::center_center(), hidden_people_text(hidden), ui::default_font(14),
                   theme.text_muted);
    const Box button{cx - 75, cy + 44 - 18, cx + 75, cy + 44 + 18};
    const bool clicked = grid_button("call_show_everyone", button, {25, 24, 23, 41}, {38, 36, 34, 61}, 8);
    ui::paint_box_label(list, {button.x0, button.y0}, {button.x1, button.y1}, std::string(i18n::tr("Show Everyone")),
                        ui::family_font("bold", 14), theme.header_primary, 8);
    // The people were already filtered for this frame, so the full grid appears with the next call
    // of video_grid.
    if (clicked) {
        host.voice_prefs().show_non_video = true;
        host.call().interface.save_voice_prefs(host.voice_prefs());
    }
}

bool invite_button(const style::Theme& theme, Box box) {
    auto& list = *ImGui::GetWindowDrawList();
    const bool clicked = grid_button("call_invite_to_voice", box, {29, 27, 26, 46}, {44, 42, 40, 71}, 10);
    const float cy = (box.y0 + box.y1) / 2;
    ui::paint_icon_glyph(list, {box.x0 + 26, cy}, "\uE8FA", 16, theme.header_primary);
    const ui::PaintedBox painted({box.x0, box.y0}, {box.x1, box.y1});
    // The text starts 44 from the left, past the icon, and keeps 12 free on the right: a box 200
    // wide leaves 144 for the label.
    ui::paint_fitted_text(list, {box.x0 + 44, cy}, ui::Align2::left_center(), std::string(i18n::tr("Invite to Voice")),
                          ui::default_font(14), theme.header_primary, box.x1 - box.x0 - 44 - 12);
    return clicked;
}

struct Click {
    // Index into the tiles that were built, not into the people list; the two differ once
    // scrolling leaves tiles out.
    std::size_t tile = 0;
    bool secondary = false;
    ImVec2 at{};
};

struct ShownTiles {
    std::optional<Click> click;
    bool redraw = false;
};

// The tiles, their pictures copied in one run.
ShownTiles show_tiles(ui::Color32 danger, const std::vector<CallTile>& tiles, const std::vector<Box>& boxes) {
    ShownTiles shown_tiles;
    PictureRun pictures_in_one_run(*ImGui::GetWindowDrawList());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        pictures_in_one_run.next_tile();
        const auto shown = show_tile(danger, {boxes[i].x0, boxes[i].y0}, {boxes[i].x1, boxes[i].y1}, tiles[i]);
        shown_tiles.redraw |= shown.redraw;
        const auto& r = shown.response;
        // Hovered or idle tiles leave the stored click alone. Should several tiles report one, the
        // last in order wins.
        if (!r.clicked && !r.secondary_clicked) continue;
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        // A click can arrive without a valid pointer position; the tile's top left corner then
        // serves as the anchor for menu or popout.
        const bool known = ImGui::IsMousePosValid(&pointer);
        shown_tiles.click = Click{i, r.secondary_clicked, known ? pointer : ImVec2{boxes[i].x0, boxes[i].y0}};
    }
    return shown_tiles;
}

void carry_out(call::Host& host, const CallTile& tile, const Click& click, const Pictures& pictures,
               const GridContext& grid) {
    if (click.secondary) {
        // The menu takes a rectangle as anchor, so the click point is passed as a box of 1 by 1.
        call::toggle_call_menu(host, hosts::VoiceMenuKind::participant, tile.user_id.get(), grid.channel.get(),
                               {click.at.x, click.at.y, click.at.x + 1, click.at.y + 1});
        return;
    }
    auto& focus = host.voice_call().focus;
    switch (primary_click(watched_of(pictures, tile.user_id) != nullptr, tile)) {
    case TileClick::focus_stream:
        focus.stream = tile.user_id.get();
        // Stream and camera focus exclude each other here: with camera_focused still set,
        // pictures_of would pick no main stream.
        focus.camera.reset();
        focus.camera_focused = false;
        break;
    case TileClick::watch_stream:
        call::watch_stream_in_channel(host, tile.user_id.get(), grid.channel.get());
        break;
    case TileClick::toggle_camera_focus:
        if (focus.camera == tile.user_id.get()) {
            focus.camera.reset();
        } else {
            focus.camera = tile.user_id.get();
            focus.camera_focused = true;
        }
        break;
    case TileClick::open_popout:
        // Dereferences tile.user, so primary_click may choose open_popout only for a tile whose
        // user is set.
        host.open_user_popout(*tile.user, grid.guild, {click.at.x + 12, click.at.y - 60});
        break;
    case TileClick::none:
        break;
    }
}

}  // namespace

// Empty when the host offers no texture lookup or has no texture for the user. The size comes from
// the newest frame of the matching feed, own or remote; without a feed or frame the picture keeps
// its default size.
std::optional<CameraPicture> camera_picture(call::Host& host, Id user) {
    const auto& texture_of = host.call().interface.camera_texture;
    if (!texture_of) return std::nullopt;
    const bool own = host.store().my_id() == user;
    const auto texture = texture_of(user.get(), own);
    if (!texture) return std::nullopt;
    CameraPicture picture{*texture};
    const auto& video = host.call().video;
    if (const auto& feeds = own ? video.own_camera : video.feeds)
        if (const auto latest = feeds->latest(user.get()))
            picture.width = static_cast<float>(latest->width), picture.height = static_cast<float>(latest->height);
    return picture;
}

void wish_profiles(call::Host& host, const std::vector<CallTile>& tiles, std::size_t tiles_left,
                   std::optional<Id> guild) {
    // tiles_left counts everyone remaining after the video filter, including those scrolled out of
    // view, so a large call asks for no profiles even if few tiles are visible.
    if (tiles_left > kMostTilesForProfiles) return;
    for (const auto& tile : tiles)
        if (tile.user) host.queue_profile({tile.user_id, guild});
}

std::string hidden_people_text(std::size_t hidden) {
    return i18n::tr_count("{n} non-video participants hidden", "n", hidden);
}

GridResult video_grid(call::Host& host, const style::Theme& theme, Box area, Id channel, std::optional<Id> guild,
                      bool offer_invite) {
    GridResult result;
    const GridContext grid{channel, guild};
    People people = people_of(host, channel, guild);
    // Runs before pictures_of, which reads the stream textures and stores pointers to the watched
    // streams.
    update_stream_textures(host);
    const Pictures pictures = pictures_of(host, channel);
    std::size_t hidden = 0;
    // Example: ids 1, 2, 3, 4 with 3 participants, where 2 and 4 send no video. Kept are 1 and 3,
    // participants becomes 2 and hidden 2. Counting kept participants separately preserves the
    // split between participants and rung users.
    if (!host.voice_prefs().show_non_video) {
        std::vector<Id> kept;
        std::size_t kept_participants = 0;
        for (std::size_t i = 0; i < people.ids.size(); ++i) {
            if (!sends_video(host, pictures, channel, people.ids[i])) continue;
            kept.push_back(people.ids[i]);
            if (i < people.participants) ++kept_participants;
        }
        hidden = people.ids.size() - kept.size();
        people = {std::move(kept), kept_participants};
    }
    if (people.ids.empty()) {
        empty_state(host, theme, area, hidden);
        // The hook is told about the empty grid too, so both ways out of the function report a
        // result.
        if (grid_hook()) grid_hook()(result);
        return result;
    }
    const GridLayout layout = grid_layout(area, people.ids.size(), offer_invite);
    float offset = 0;  // the scrolling grid's screen shift
    Box visible = area;
    if (layout.scrolling) {
        ImGui::SetCursorScreenPos({area.x0, area.y0});
        ImGui::BeginChild("call_grid_scroll", {area.x1 - area.x0, area.y1 - area.y0}, false,
                          ImGuiWindowFlags_NoBackground);
        // The cursor's screen position moves with the scroll: scrolled down by 120, offset is -120
        // and each box shifts up by that much. The dummy item then gives the child its full
        // content height, without which there would be nothing to scroll.
        offset = ImGui::GetCursorScreenPos().y - area.y0;
        ImGui::Dummy({area.x1 - area.x0, layout.content_height});
    }
    std::vector<CallTile> tiles;
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < people.ids.size(); ++i) {
        Box box = layout.tiles[i];
        box.y0 += offset, box.y1 += offset;
        // Boxes wholly above or below the area are skipped before a tile is built, so the cost
        // follows what is visible. A box touching the edge is kept.
        if (box.y1 < visible.y0 || box.y0 > visible.y1) continue;
        CallTile tile = i < people.participants ? tile_for_participant(host, people.ids[i], grid)
                                                : tile_for_ringing(host, people.ids[i], grid);
        give_picture(host, tile, pictures, grid);
        // Reads user_id before the tile is moved into the list below. The box is in screen
        // coordinates with the scroll applied.
        result.shown.emplace_back(tile.user_id, box);
        tiles.push_back(std::move(tile));
        boxes.push_back(box);
    }
    result.tiles_built = tiles.size();
    wish_profiles(host, tiles, people.ids.size(), guild);
    const auto [click, redraw] = show_tiles(theme.danger, tiles, boxes);
    // Closes the child begun above, under the same condition, before the invite button, which thus
    // belongs to the outer window and does not scroll.
    if (layout.scrolling) ImGui::EndChild();
    if (layout.invite) result.invite = invite_button(theme, *layout.invite);
    // Comes after all drawing because it may change the focus or start a watch, and it still reads
    // the stream pointers in pictures.
    if (click) carry_out(host, tiles[click->tile], *click, pictures, grid);
    // A tile that asked for a redraw gets its next frame after 33 ms, about 30 a second; otherwise
    // no further frame is requested here.
    if (redraw) host.request_frame_after(std::chrono::milliseconds(33));
    if (grid_hook()) grid_hook()(result);
    return result;
}

void set_grid_hook(std::function<void(const GridResult&)> hook) { grid_hook() = std::move(hook); }

}  // namespace kestrava::call_ui
