#pragma once
// The people of a call as tiles: the record each tile is painted from, how
// one is built for a participant or a rung user, and the colour and banner
// rules that need nothing but the profile.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "discord/model/id.hpp"
#include "discord/model/user.hpp"
#include "text_render/paint/mesh.hpp"
#include "ui/colors.hpp"

namespace discord::model {
struct UserProfile;
}

namespace kestrava::call {
class Host;
}

namespace kestrava::call_ui {

using discord::model::Id;

struct CallTile {
    std::optional<ondrel::TextureId> picture{};
    float picture_width = 16, picture_height = 9;  // the picture's pixels, for its aspect
    bool picture_opaque = false;                   // a decoded video picture: nothing under it shows through
    Id user_id{};
    std::optional<discord::model::User> user{};
    std::string name{};
    std::optional<std::string> banner_url{};
    std::optional<std::string> preview_url{};
    ui::Color32 colour{};
    bool muted = false;
    bool deafened = false;
    bool server_muted = false;
    bool speaking = false;
    bool streaming = false;
    bool is_self = false;
    bool ringing = false;
};

// Where the grid draws: the call's channel and the server of a voice page.
struct GridContext {
    Id channel{};
    std::optional<Id> guild{};
};

CallTile tile_for_participant(call::Host& host, Id user, const GridContext& grid);
CallTile tile_for_ringing(call::Host& host, Id user, const GridContext& grid);

// The tile's opaque colour: the profile's theme colour, its accent colour
// (the server profile's first), the user's accent colour, else the palette
// entry picked by the id's timestamp bits.
ui::Color32 tile_colour(const discord::model::UserProfile* profile, const discord::model::User* user, Id id);
// The banner as a still image (an animated ".gif" is asked for as ".png").
std::string still_banner(std::string_view url);

}  // namespace kestrava::call_ui
