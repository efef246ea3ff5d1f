#pragma once
// The call views' small painters: the ringing ripple, the two icon buttons
// of the control bar, the "LIVE" badge and one participant tile. They keep
// nothing between frames; a painter that animates returns true when it
// wants another frame in 33 ms.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui/imgui.h>

#include "call/call_tiles.hpp"
#include "text_render/paint/mesh.hpp"
#include "ui/response.hpp"

namespace kestrava::call_ui {

inline constexpr ui::Color32 kSpeakingGreen{76, 181, 155, 255};

// One ring of the ripple: its radius and its grey (premultiplied, so also its alpha).
struct Ring {
    float radius = 0;
    std::uint8_t alpha = 0;
};
// The rings around an avatar of radius r at GUI time t (seconds).
std::vector<Ring> ripple_rings(double t, float r, bool reduced_motion);
bool paint_ringing_ripple(ImDrawList& list, ImVec2 centre, float radius);

// The ringing tile's pulse at phase q (0..1): its growth and brightness, none between beats.
struct Pulse {
    float growth = 0;
    float brightness = 0;
};
std::optional<Pulse> ringing_pulse(double q);

ui::Response icon_button(ImVec2 min, ImVec2 max, ui::Color32 fill, ui::Color32 hover_fill, std::string_view glyph,
                         float glyph_size, ui::Color32 glyph_colour, std::string_view tooltip);
ui::Response icon_button_compact(ImVec2 min, ImVec2 max, ui::Color32 fill, ui::Color32 hover_fill,
                                 std::string_view glyph, ui::Color32 glyph_colour, std::string_view tooltip);

// The red "LIVE" badge, left edge at at.x, centred on at.y; returns its width.
float live_badge(ImDrawList& list, ImVec2 at, float text_size);

// The name plate's icon: deafened wins over muted; empty for neither.
std::string_view voice_icon(const CallTile& tile);
// The name plate icon's colour: the theme's danger colour when the server muted or deafened them.
ui::Color32 voice_icon_colour(const CallTile& tile, ui::Color32 danger);
// The avatar's diameter on a tile of w × h.
float tile_avatar_diameter(float w, float h);
// Whether the "Watch" pill shows, and its short form on low tiles.
struct WatchPill {
    bool shown = false;
    bool short_form = false;
};
WatchPill watch_pill(const CallTile& tile, float h, bool hovered);

struct TileResult {
    ui::Response response{};
    bool redraw = false;
};
// A camera or stream picture's video texture over [min, max], its corners
// rounded by `rounding`; the texture is uploaded at the size drawn here (the
// largest, where it is drawn twice).
void paint_video(ImDrawList& list, ondrel::TextureId texture, ImVec2 min, ImVec2 max, float rounding);

// While one lives, the pictures painted into its list are copied in one run
// after every tile's background and before every tile's overlays: a software
// renderer finishes what is drawn before each run of copies, so one run a
// frame costs the least. The overlays follow kind by kind (every picture's
// rounded corners, the tiles' other overlays, their name plates' texts), so
// the tiles' parts of one kind are drawn together. Only for tiles that do
// not overlap; next_tile() before each tile.
class PictureRun {
public:
    explicit PictureRun(ImDrawList& list);
    ~PictureRun();
    PictureRun(const PictureRun&) = delete;
    PictureRun& operator=(const PictureRun&) = delete;
    void next_tile();

private:
    ImDrawList& list_;
    ImDrawList* outer_;
};

// One tile; with ringing set it is dimmed to 30 % and pulses.
TileResult show_tile(ui::Color32 danger, ImVec2 min, ImVec2 max, const CallTile& tile);
TileResult participant_tile(ui::Color32 danger, ImVec2 min, ImVec2 max, const CallTile& tile);

}  // namespace kestrava::call_ui
